#pragma once
#include "engine/tween/Tween.h"

namespace QuickPrototyping {

/// Helpers on tweens shared by the game's components.
class TweenExtensions {
public:
    /// When `tween` exists, is active and is playing, kills it; with `complete` it first
    /// jumps to its end state so that its completion callbacks run. A paused, finished or
    /// absent tween is left alone. Works on sequences too.
    static void KillIfActiveAndPlaying(const Engine::Tween& tween, bool complete);
};

}  // namespace QuickPrototyping
