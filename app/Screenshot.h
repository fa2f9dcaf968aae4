#pragma once
#include <functional>
#include <string>

#include "engine/Runtime.h"

/// Size of a screenshot in pixels: the portrait window's.
constexpr int kScreenshotWidth = 540;
constexpr int kScreenshotHeight = 960;

/// Steps the loaded game `frames` frames of 1/60 s, draws the last one into an offscreen
/// framebuffer of the screenshot size and saves it as a PNG at path. Returns the process exit
/// code: 0 when saved, 1 (with a message on stderr) when no GL context can be made or the file
/// cannot be written.
int TakeScreenshot(Engine::Runtime& runtime, const std::string& path, long long frames);

/// As above, but `play` steps the game to the moment of the picture (the GL context exists by
/// then) and returns false when that moment never came (then nothing is saved, exit code 1).
/// `what` names the moment in the message ("frame 60", "attempt 2 at 8.0 s").
int TakeScreenshot(Engine::Runtime& runtime, const std::string& path, const std::function<bool()>& play,
                   const std::function<std::string()>& what);
