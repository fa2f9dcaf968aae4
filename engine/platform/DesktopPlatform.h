#pragma once
#include <string>

#include "engine/render/Screen.h"

struct SDL_Window;

namespace Engine {

class Input;

/// The desktop back end: a portrait SDL2 window with an OpenGL context, feeding the runtime's
/// input (mouse button = touch, keys) and presenting frames. Headless runs never create one.
class DesktopPlatform {
public:
    DesktopPlatform() = default;
    ~DesktopPlatform() { Shutdown(); }
    DesktopPlatform(const DesktopPlatform&) = delete;
    DesktopPlatform& operator=(const DesktopPlatform&) = delete;

    /// Opens the window (pixels). False, with a log line, when there is no display.
    bool Init(const std::string& title, int width = 540, int height = 960);
    /// A GL context behind a hidden window, for drawing offscreen (screenshots, pixel tests).
    /// False, with a log line naming the reason, when no GL context can be made.
    bool InitOffscreen(int width, int height);
    /// Pumps window events into input; false once the window was closed.
    bool NewFrame(Input& input);
    /// Shows the frame drawn since the last call.
    void Present();
    /// Shows the renderer's newest frame when it drew one since the last call that showed one
    /// (framesDrawn: SceneRenderer::FramesDrawn()); otherwise the window keeps the last frame
    /// shown, so an undrawn buffer never reaches the screen. True when it showed one.
    bool PresentIfDrawn(long long framesDrawn);
    void Shutdown();

    /// The window's drawable size, pixels.
    int Width() const { return _width; }
    int Height() const { return _height; }
    /// Where the game's portrait view sits in the window (Screen::PortraitView of the drawable
    /// size): the pointer reaches the game in view pixels, and a press on the bars beside the
    /// view is not a touch.
    ViewRect View() const { return Screen::PortraitView(_width, _height); }
    /// Seconds since Init, from the monotonic clock.
    double Now() const;
    void SleepSeconds(double seconds) const;

private:
    bool Open(const std::string& title, int width, int height, bool visible);
    void ProcessEvent(const void* sdlEvent, Input& input, bool& running);

    SDL_Window* _window = nullptr;
    void* _gl = nullptr;
    int _width = 0, _height = 0;
    bool _sdlStarted = false;
    bool _leakCheckPaused = false;
    long long _presentedFrames = 0;
};

}  // namespace Engine
