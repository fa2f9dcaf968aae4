/*
 * Stops a running tween by killing it through a local copy of the caller's const handle.
 */
#include "toolkit/TweenExtensions.h"

namespace QuickPrototyping {

void TweenExtensions::KillIfActiveAndPlaying(const Engine::Tween& tween, bool complete) {
    if (!tween.IsActive() || !tween.IsPlaying()) return;
    Engine::Tween handle = tween;
    handle.Kill(complete);
}

}  // namespace QuickPrototyping
