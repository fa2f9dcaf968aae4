#pragma once

/// The headless game step as the GameFrameHeadless benchmark plays it (six climbers on the
/// board, a tap every tenth frame, restarts untimed), runnable in the browser and natively so
/// one script compares the two in the same run (tests/web/bench.mjs).
#include "engine/Runtime.h"

class Autoplayer;

namespace StepProbe {
struct Result {
    bool ok = false;
    int frames = 0;        ///< timed frames
    double medianMs = 0.0;  ///< milliseconds per frame step
    double meanMs = 0.0;
};
/// How the probes boot the game: headless, seed 7, a store in memory.
Engine::Runtime::Options HeadlessOptions();
/// Registers the game's scenes and loads the first one.
void LoadGame(Engine::Runtime& runtime);
/// True while an attempt is being climbed.
bool Playing();
/// Fills the board of the loaded game with six climbers, lets them tire only far up, presses
/// play and steps past the first chunks; false when the scene has no such level.
bool StartSixClimbers(Engine::Runtime& runtime, Autoplayer& player);
/// Boots the game headless (seed 7, a store in memory) and times `frames` steps.
Result Run(int frames);
}  // namespace StepProbe
