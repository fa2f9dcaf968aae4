#pragma once
#include <functional>

#include "engine/tween/Tween.h"

namespace Engine {

/// A handle to one timeline of tweens and callbacks. Tweens placed in it are driven by the
/// sequence's time (not by the module) and follow its pausing and killing; their own delays
/// and loops count towards their length. The sequence plays by itself, like any tween, and is
/// itself a Tween, so it may be placed in another sequence. Its length includes its loops.
///
/// It steps with its own update type and time-scale independence. Until they are set on it
/// (SetUpdate, SetIndependentUpdate), it takes those of the first tween placed in it that had
/// them set; tweens placed later, with other settings, follow the sequence's.
///
/// A track's span is fixed when it is placed: SetLoops or SetDelay on a placed tween, and
/// anything added to a sequence once it is placed in another, are refused with a warning
/// (rather than silently leaving a track that never completes). Set them up first.
class Sequence : public Tween {
public:
    Sequence() = default;
    /// A new, empty sequence that starts playing with the next step. Fill it before then: an
    /// empty sequence completes at its first step.
    static Sequence Create();

    /// Adds a tween after everything already in the timeline. The tween is taken over: it
    /// leaves the module's own stepping. An inactive tween or one already in a sequence is
    /// ignored with a warning.
    Sequence& Append(Tween tween);
    /// Places a tween at `atTime` seconds from the start of the timeline.
    Sequence& Insert(float atTime, Tween tween);
    /// Places a tween at the start of the last appended one.
    Sequence& Join(Tween tween);
    /// Adds an empty gap after everything in the timeline.
    Sequence& AppendInterval(float seconds);
    /// Calls `callback` when the timeline reaches its current end.
    Sequence& AppendCallback(std::function<void()> callback);
    /// Calls `callback` when the timeline reaches `atTime`.
    Sequence& InsertCallback(float atTime, std::function<void()> callback);

private:
    friend class TweenModule;
    Sequence(std::uint32_t index, std::uint32_t serial) : Tween(index, serial) {}
};

}  // namespace Engine
