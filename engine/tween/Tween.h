#pragma once
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/EngineObject.h"
#include "engine/tween/Ease.h"
#include "engine/tween/EaseCurve.h"
#include "engine/tween/TweenTypes.h"

namespace Engine {

class Transform;
class TweenModule;

/// A small value handle to a tween of the current runtime's TweenModule (8 bytes, cheap to
/// copy, safe to keep as a field). The tween itself is owned by the module.
///
/// A new tween plays by itself; its start value is read from the getter when it starts (after
/// its delay) unless From(...) gave one, which is applied at once. Once the tween finishes or
/// is killed, the handle reads inactive: every query returns false or 0 and every call is a
/// no-op, so a stale handle is always safe. A tween linked to a target (all creators below
/// link to the object they animate) is killed silently when that object is destroyed and
/// never touches it afterwards.
///
/// Setters return the handle so that calls chain:
///   _scale = Tween::Scale(t, 1.2f, 0.3f).From(1.0f).SetLoops(-1, LoopType::Yoyo);
class Tween {
public:
    /// An empty handle (reads inactive).
    Tween() = default;

    // Creators -------------------------------------------------------------------------------
    // `target` links the tween to an object's lifetime (may be empty for no link); durations
    // and delays are in seconds; angles in degrees.

    /// Tweens a float property from its value at start to `end`.
    static Tween To(Ref<EngineObject> target, std::function<float()> getter, std::function<void(float)> setter,
                    float end, float duration);
    static Tween To(Ref<EngineObject> target, std::function<glm::vec2()> getter,
                    std::function<void(glm::vec2)> setter, glm::vec2 end, float duration);
    static Tween To(Ref<EngineObject> target, std::function<glm::vec3()> getter,
                    std::function<void(glm::vec3)> setter, glm::vec3 end, float duration);
    /// Tweens a 4-component property, typically an RGBA colour.
    static Tween To(Ref<EngineObject> target, std::function<glm::vec4()> getter,
                    std::function<void(glm::vec4)> setter, glm::vec4 end, float duration);
    /// Tweens a rotation to an orientation the shortest way.
    static Tween To(Ref<EngineObject> target, std::function<glm::quat()> getter,
                    std::function<void(glm::quat)> setter, glm::quat end, float duration);
    /// Tweens a rotation towards Euler angles (degrees, applied z, x, y) in the given mode.
    static Tween Rotate(Ref<EngineObject> target, std::function<glm::quat()> getter,
                        std::function<void(glm::quat)> setter, glm::vec3 endEuler, float duration,
                        RotateMode mode = RotateMode::ShortestPath);
    /// Tweens only the alpha of an RGBA colour property; the other channels are re-read every
    /// step, so other code may change them meanwhile.
    static Tween ToAlpha(Ref<EngineObject> target, std::function<glm::vec4()> getter,
                         std::function<void(glm::vec4)> setter, float endAlpha, float duration);
    /// Tweens a value with no getter, from `from` to `to`, handing each step to `setter`.
    static Tween Value(Ref<EngineObject> target, float from, float to, float duration,
                       std::function<void(float)> setter);

    // Transforms (linked to the transform's scene object).
    static Tween Move(Transform& transform, glm::vec3 end, float duration);
    static Tween LocalMove(Transform& transform, glm::vec3 end, float duration);
    /// World rotation towards Euler angles.
    static Tween Rotate(Transform& transform, glm::vec3 endEuler, float duration,
                        RotateMode mode = RotateMode::ShortestPath);
    static Tween LocalRotate(Transform& transform, glm::vec3 endEuler, float duration,
                             RotateMode mode = RotateMode::ShortestPath);
    static Tween RotateQuaternion(Transform& transform, glm::quat end, float duration);
    static Tween LocalRotateQuaternion(Transform& transform, glm::quat end, float duration);
    /// Local scale; the float form scales all three axes alike.
    static Tween Scale(Transform& transform, glm::vec3 end, float duration);
    static Tween Scale(Transform& transform, float end, float duration);
    /// Turns the transform's +z towards a world point, with +y as close to `up` as possible.
    /// The end orientation is worked out when the tween starts, from the position then.
    static Tween LookAt(Transform& transform, glm::vec3 worldPoint, float duration,
                        glm::vec3 up = glm::vec3(0, 1, 0));
    /// Shakes the local rotation by up to `strength` degrees per axis; ends exactly on the
    /// rotation it started from. `vibrato`: kicks per second; `randomness`: 0..180 degrees of
    /// change of direction between kicks; `fadeOut`: the kicks shrink towards the end.
    static Tween ShakeRotation(Transform& transform, float duration, glm::vec3 strength, int vibrato = 10,
                               float randomness = 90.0f, bool fadeOut = true,
                               ShakeRandomness mode = ShakeRandomness::Full);
    static Tween ShakeRotation(Transform& transform, float duration, float strength, int vibrato = 10,
                               float randomness = 90.0f, bool fadeOut = true,
                               ShakeRandomness mode = ShakeRandomness::Full);
    /// Kicks the local rotation by `punch` degrees and springs back, oscillating `vibrato`
    /// times per second; `elasticity` 0..1 is how far it swings past the start. Ends exactly
    /// on the rotation it started from.
    static Tween PunchRotation(Transform& transform, glm::vec3 punch, float duration, int vibrato = 10,
                               float elasticity = 1.0f);

    // Settings (chainable) --------------------------------------------------------------------

    /// Sets the start value now and applies it to the target at once. A float sets every
    /// component of a vector tween; for an alpha tween it is the alpha; for a rotation tween
    /// a vec3 is Euler angles.
    Tween& From(float value);
    Tween& From(glm::vec2 value);
    Tween& From(glm::vec3 value);
    Tween& From(glm::vec4 value);
    Tween& From(glm::quat value);
    /// The end value is an offset from the start value.
    Tween& SetRelative(bool relative = true);
    /// Seconds to wait before starting (and before reading the start value). Refused with a
    /// warning once the tween is in a sequence: its place in the timeline is fixed then.
    Tween& SetDelay(float seconds);
    /// `loops` plays in all; -1 loops forever; 0 counts as 1. Refused with a warning once the
    /// tween is in a sequence, like SetDelay: set loops and delay before placing it.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetEase(Ease ease);
    /// Eases with a custom curve (copied).
    Tween& SetEase(const EaseCurve& curve);
    /// When the tween advances, and whether it ignores the time scale (real time).
    Tween& SetUpdate(UpdateType type, bool independentUpdate = false);
    Tween& SetIndependentUpdate(bool independentUpdate);
    /// Links the tween to an object: it is killed without callbacks when that object dies,
    /// paused or not.
    Tween& SetTarget(Ref<EngineObject> target);
    /// With `autoKill` false a finished tween is kept: it stays active (not playing) on its
    /// end value until Restart() or Kill(), so one tween can be replayed without making a new
    /// one. On by default. Ignored for a tween inside a sequence (the sequence owns it).
    Tween& SetAutoKill(bool autoKill = true);

    // Callbacks (stored once; called on the main loop) ---------------------------------------
    // An exception escaping a callback is logged with the target's name and the kind of
    // callback; the tween and the frame go on.

    /// When the tween starts, after its delay.
    Tween& OnStart(std::function<void()> callback);
    /// After every step that moved the tween.
    Tween& OnUpdate(std::function<void()> callback);
    /// Each time a loop ends.
    Tween& OnLoopComplete(std::function<void()> callback);
    /// When the tween completes; several callbacks run in the order they were added, all of
    /// them even if one kills the tween. Inside a looping sequence they run once per loop.
    Tween& OnComplete(std::function<void()> callback);
    /// When the tween is killed or completes (after the completion callbacks).
    Tween& OnKill(std::function<void()> callback);

    // Control ---------------------------------------------------------------------------------

    /// Ends the tween where it stands; with `complete` it first jumps to its end state and
    /// runs its completion callbacks.
    void Kill(bool complete = false);
    /// Jumps to the end state and completes (an endless tween ends its current loop). Safe from
    /// the tween's own callbacks: a tween that is completing is not completed again.
    void Complete();
    /// Plays again from the start: back to the start value at once, the delay waited again,
    /// loops counted from 0, callbacks run again (OnStart not, and the start value is the one
    /// read or given the first time). Works on a playing, paused or kept finished tween and on
    /// sequences; a tween inside a sequence is refused with a warning.
    void Restart();
    void Pause();
    void Play();
    void TogglePause();

    // Queries ---------------------------------------------------------------------------------

    /// Alive: neither finished nor killed.
    bool IsActive() const;
    /// Active and not paused (a tween waiting out its delay is playing).
    bool IsPlaying() const;
    /// Length in seconds without the delay; with loops unless `includeLoops` is false
    /// (an endless tween reports -1 with loops). 0 for an inactive handle.
    float Duration(bool includeLoops = true) const;
    /// Seconds played since the start, without the delay.
    float Elapsed() const;
    /// Completed loops so far.
    int CompletedLoops() const;
    /// Same as IsActive().
    explicit operator bool() const { return IsActive(); }
    /// Clears the handle (the tween itself goes on).
    void Reset() { _index = 0; _serial = 0; }
    bool operator==(const Tween&) const = default;

protected:
    friend class TweenModule;
    Tween(std::uint32_t index, std::uint32_t serial) : _index(index), _serial(serial) {}

    std::uint32_t _index = 0;
    std::uint32_t _serial = 0;
};

}  // namespace Engine
