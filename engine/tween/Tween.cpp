/*
 * Creates tweens and changes them through light handles, while their state lives in slots of
 * TweenModule. A creator asks the module for a slot of some kind and value type, then fills in the
 * getter, setter and end value; the Transform versions wrap a property in lambdas and mostly go
 * through To or Rotate. Settings, callbacks, controls and queries look the slot up on each call,
 * so a handle whose tween is gone does nothing or reports zero or false. Some settings are refused
 * once the tween has started or sits in a sequence.
 */
#include "engine/tween/Tween.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/tween/TweenModule.h"

namespace Engine {
namespace {
// The owning object becomes the tween's target. The lambdas made below keep a bare Transform
// pointer, so they may run only while that object exists.
Ref<EngineObject> OwnerOf(Transform& t) { return Ref<EngineObject>(&t.Object()); }
}  // namespace

// Creators -----------------------------------------------------------------------------------

Tween Tween::To(Ref<EngineObject> target, std::function<float()> getter, std::function<void(float)> setter, float end,
                float duration) {
    // The handle is fresh from Create, so Resolve is dereferenced without a null test. The other
    // creators follow the same steps: create, resolve, fill, return the handle.
    TweenModule& m = TweenModule::Get();
    Tween t = m.Create(TweenModule::Kind::Value, TweenModule::ValueType::Float, target, duration);
    auto& s = *m.Resolve(t);
    s.getter = std::move(getter);
    s.setter = std::move(setter);
    // End values of the numeric overloads share one vec4; a single float is spread over its four
    // components.
    s.end = glm::vec4(end);
    return t;
}

Tween Tween::To(Ref<EngineObject> target, std::function<glm::vec2()> getter, std::function<void(glm::vec2)> setter,
                glm::vec2 end, float duration) {
    TweenModule& m = TweenModule::Get();
    // The value type must match the getter and setter, because the functions of every overload go
    // into the same two slot fields.
    Tween t = m.Create(TweenModule::Kind::Value, TweenModule::ValueType::Vec2, target, duration);
    auto& s = *m.Resolve(t);
    s.getter = std::move(getter);
    s.setter = std::move(setter);
    // Components that a vec2 does not have are padded with zeros.
    s.end = glm::vec4(end, 0.0f, 0.0f);
    return t;
}

Tween Tween::To(Ref<EngineObject> target, std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter,
                glm::vec3 end, float duration) {
    TweenModule& m = TweenModule::Get();
    Tween t = m.Create(TweenModule::Kind::Value, TweenModule::ValueType::Vec3, target, duration);
    auto& s = *m.Resolve(t);
    s.getter = std::move(getter);
    s.setter = std::move(setter);
    s.end = glm::vec4(end, 0.0f);
    return t;
}

Tween Tween::To(Ref<EngineObject> target, std::function<glm::vec4()> getter, std::function<void(glm::vec4)> setter,
                glm::vec4 end, float duration) {
    TweenModule& m = TweenModule::Get();
    Tween t = m.Create(TweenModule::Kind::Value, TweenModule::ValueType::Vec4, target, duration);
    auto& s = *m.Resolve(t);
    s.getter = std::move(getter);
    s.setter = std::move(setter);
    s.end = end;
    return t;
}

Tween Tween::To(Ref<EngineObject> target, std::function<glm::quat()> getter, std::function<void(glm::quat)> setter,
                glm::quat end, float duration) {
    TweenModule& m = TweenModule::Get();
    // Rotations get a kind of their own, since they are interpolated as quaternions and not
    // component by component; the end goes into endQ instead of end.
    Tween t = m.Create(TweenModule::Kind::QuatSlerp, TweenModule::ValueType::Quat, target, duration);
    auto& s = *m.Resolve(t);
    s.getter = std::move(getter);
    s.setter = std::move(setter);
    // Interpolation between rotations expects unit length, which a quaternion from the caller may
    // not have.
    s.endQ = glm::normalize(end);
    return t;
}

Tween Tween::Rotate(Ref<EngineObject> target, std::function<glm::quat()> getter, std::function<void(glm::quat)> setter,
                    glm::vec3 endEuler, float duration, RotateMode mode) {
    // Starts as the slerp kind, so a mode value outside the enum still gives a usable tween.
    TweenModule::Kind kind = TweenModule::Kind::QuatSlerp;
    switch (mode) {
        case RotateMode::ShortestPath: kind = TweenModule::Kind::QuatSlerp; break;
        case RotateMode::Beyond360: kind = TweenModule::Kind::EulerLinear; break;
        case RotateMode::AddWorldAxes: kind = TweenModule::Kind::EulerAddWorld; break;
        case RotateMode::AddLocalAxes: kind = TweenModule::Kind::EulerAddLocal; break;
    }
    TweenModule& m = TweenModule::Get();
    Tween t = m.Create(kind, TweenModule::ValueType::Quat, target, duration);
    auto& s = *m.Resolve(t);
    s.rotateMode = mode;
    s.getter = std::move(getter);
    s.setter = std::move(setter);
    // Both forms of the end are stored whatever the mode. The angles must be kept because a
    // quaternion cannot tell two full turns from none, and the modes that go beyond 360 or add
    // rotation depend on that difference.
    s.end = glm::vec4(endEuler, 0.0f);
    s.endQ = EulerToQuat(endEuler);
    return t;
}

Tween Tween::ToAlpha(Ref<EngineObject> target, std::function<glm::vec4()> getter, std::function<void(glm::vec4)> setter,
                     float endAlpha, float duration) {
    TweenModule& m = TweenModule::Get();
    Tween t = m.Create(TweenModule::Kind::Alpha, TweenModule::ValueType::Vec4, target, duration);
    auto& s = *m.Resolve(t);
    s.getter = std::move(getter);
    s.setter = std::move(setter);
    // The target alpha travels in w. The zeros in x, y and z are filler and not a colour the
    // caller asked for, which is why this tween has the Alpha kind and not the plain Value kind.
    s.end = glm::vec4(0.0f, 0.0f, 0.0f, endAlpha);
    return t;
}

// Runs between two given numbers, so there is nothing to read from: the getter stays unset, and
// fromSet marks the start as already known.
Tween Tween::Value(Ref<EngineObject> target, float from, float to, float duration, std::function<void(float)> setter) {
    TweenModule& m = TweenModule::Get();
    Tween t = m.Create(TweenModule::Kind::Value, TweenModule::ValueType::Float, target, duration);
    auto& s = *m.Resolve(t);
    s.setter = std::move(setter);
    s.start = glm::vec4(from);
    s.end = glm::vec4(to);
    s.fromSet = true;  // no getter: the start is given, but not applied before the tween starts
    return t;
}

// Reads and writes the world position; LocalMove does the same in the parent's space. Two tweens
// on one transform through both would overwrite each other's result.
Tween Tween::Move(Transform& transform, glm::vec3 end, float duration) {
    Transform* tr = &transform;
    return To(OwnerOf(transform), [tr] { return tr->Position(); }, [tr](glm::vec3 v) { tr->SetPosition(v); }, end,
              duration);
}

Tween Tween::LocalMove(Transform& transform, glm::vec3 end, float duration) {
    Transform* tr = &transform;
    return To(OwnerOf(transform), [tr] { return tr->LocalPosition(); },
              [tr](glm::vec3 v) { tr->SetLocalPosition(v); }, end, duration);
}

// Supplies world-space access to the general Rotate above, which picks the interpolation from the
// mode; LocalRotate differs only in using the local rotation.
Tween Tween::Rotate(Transform& transform, glm::vec3 endEuler, float duration, RotateMode mode) {
    Transform* tr = &transform;
    return Rotate(OwnerOf(transform), [tr] { return tr->Rotation(); }, [tr](glm::quat q) { tr->SetRotation(q); },
                  endEuler, duration, mode);
}

Tween Tween::LocalRotate(Transform& transform, glm::vec3 endEuler, float duration, RotateMode mode) {
    Transform* tr = &transform;
    return Rotate(OwnerOf(transform), [tr] { return tr->LocalRotation(); },
                  [tr](glm::quat q) { tr->SetLocalRotation(q); }, endEuler, duration, mode);
}

// The quat end selects the quaternion overload of To, so the end is normalized there and the tween
// slerps; no Euler angles or rotate modes are involved.
Tween Tween::RotateQuaternion(Transform& transform, glm::quat end, float duration) {
    Transform* tr = &transform;
    return To(OwnerOf(transform), [tr] { return tr->Rotation(); }, [tr](glm::quat q) { tr->SetRotation(q); }, end,
              duration);
}

Tween Tween::LocalRotateQuaternion(Transform& transform, glm::quat end, float duration) {
    Transform* tr = &transform;
    return To(OwnerOf(transform), [tr] { return tr->LocalRotation(); },
              [tr](glm::quat q) { tr->SetLocalRotation(q); }, end, duration);
}

Tween Tween::Scale(Transform& transform, glm::vec3 end, float duration) {
    Transform* tr = &transform;
    return To(OwnerOf(transform), [tr] { return tr->LocalScale(); }, [tr](glm::vec3 v) { tr->SetLocalScale(v); }, end,
              duration);
}

// Uniform scale: an end of 2 becomes (2, 2, 2).
Tween Tween::Scale(Transform& transform, float end, float duration) {
    return Scale(transform, glm::vec3(end), duration);
}

// Takes a point instead of a rotation as its goal. The end rotation depends on where the transform
// stands, so the slot keeps the transform, the point and the up vector, and no end rotation is
// worked out here.
Tween Tween::LookAt(Transform& transform, glm::vec3 worldPoint, float duration, glm::vec3 up) {
    Transform* tr = &transform;
    TweenModule& m = TweenModule::Get();
    Tween t = m.Create(TweenModule::Kind::LookAt, TweenModule::ValueType::Quat, OwnerOf(transform), duration);
    auto& s = *m.Resolve(t);
    // Wrapped in std::function by hand because the slot field accepts several function types, and
    // a bare lambda would not name which one is meant.
    s.getter = std::function<glm::quat()>([tr] { return tr->Rotation(); });
    s.setter = std::function<void(glm::quat)>([tr](glm::quat q) { tr->SetRotation(q); });
    s.transform = tr;
    s.end = glm::vec4(worldPoint, 0.0f);
    s.up = up;
    return t;
}

// Shakes the local rotation, so a parent's movement does not disturb it. There is no end value:
// the strength for each axis, the vibrato and the randomness describe the motion.
Tween Tween::ShakeRotation(Transform& transform, float duration, glm::vec3 strength, int vibrato, float randomness,
                           bool fadeOut, ShakeRandomness mode) {
    Transform* tr = &transform;
    TweenModule& m = TweenModule::Get();
    Tween t = m.Create(TweenModule::Kind::Shake, TweenModule::ValueType::Quat, OwnerOf(transform), duration);
    auto& s = *m.Resolve(t);
    s.getter = std::function<glm::quat()>([tr] { return tr->LocalRotation(); });
    s.setter = std::function<void(glm::quat)>([tr](glm::quat q) { tr->SetLocalRotation(q); });
    // The up field is reused to carry the strength here and the punch vector in PunchRotation;
    // what it means depends on the slot's kind.
    s.up = strength;
    // A negative count becomes 0; there is no upper limit.
    s.vibrato = std::max(0, vibrato);
    s.randomness = randomness;
    s.fadeOut = fadeOut;
    s.shakeMode = mode;
    // Replaces the default curve with even progress. A later SetEase on the returned tween still
    // overrides it.
    s.ease = Ease::Linear;
    return t;
}

Tween Tween::ShakeRotation(Transform& transform, float duration, float strength, int vibrato, float randomness,
                           bool fadeOut, ShakeRandomness mode) {
    return ShakeRotation(transform, duration, glm::vec3(strength), vibrato, randomness, fadeOut, mode);
}

Tween Tween::PunchRotation(Transform& transform, glm::vec3 punch, float duration, int vibrato, float elasticity) {
    Transform* tr = &transform;
    TweenModule& m = TweenModule::Get();
    Tween t = m.Create(TweenModule::Kind::Punch, TweenModule::ValueType::Quat, OwnerOf(transform), duration);
    auto& s = *m.Resolve(t);
    s.getter = std::function<glm::quat()>([tr] { return tr->LocalRotation(); });
    s.setter = std::function<void(glm::quat)>([tr](glm::quat q) { tr->SetLocalRotation(q); });
    s.up = punch;
    s.vibrato = std::max(0, vibrato);
    // Held to 0..1, so 1.5 acts as 1 and -0.2 as 0.
    s.elasticity = std::clamp(elasticity, 0.0f, 1.0f);
    s.ease = Ease::Linear;
    return t;
}

// Settings -----------------------------------------------------------------------------------

Tween& Tween::From(float value) {
    if (TweenModule::Slot* s = TweenModule::Lookup(*this))
        TweenModule::Get().SetFrom(*s, glm::vec4(value), TweenModule::ValueType::Float);
    return *this;
}
Tween& Tween::From(glm::vec2 value) {
    if (TweenModule::Slot* s = TweenModule::Lookup(*this))
        TweenModule::Get().SetFrom(*s, glm::vec4(value, 0.0f, 0.0f), TweenModule::ValueType::Vec2);
    return *this;
}
Tween& Tween::From(glm::vec3 value) {
    if (TweenModule::Slot* s = TweenModule::Lookup(*this))
        TweenModule::Get().SetFrom(*s, glm::vec4(value, 0.0f), TweenModule::ValueType::Vec3);
    return *this;
}
Tween& Tween::From(glm::vec4 value) {
    if (TweenModule::Slot* s = TweenModule::Lookup(*this))
        TweenModule::Get().SetFrom(*s, value, TweenModule::ValueType::Vec4);
    return *this;
}
// Packed as x, y, z, w by name, because glm's quaternion constructor takes w first; the identity
// becomes (0, 0, 0, 1).
Tween& Tween::From(glm::quat value) {
    if (TweenModule::Slot* s = TweenModule::Lookup(*this))
        TweenModule::Get().SetFrom(*s, glm::vec4(value.x, value.y, value.z, value.w), TweenModule::ValueType::Quat);
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    if (TweenModule::Slot* s = TweenModule::Lookup(*this)) {
        // Once started, the flag may not change in either direction: the call warns and leaves it
        // as it was, even when the value is the same.
        if (s->started) Log::Warning("A tween that has started cannot become relative");
        else s->relative = relative;
    }
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (TweenModule::Slot* s = TweenModule::Lookup(*this)) {
        if (TweenModule::RefusedInSequence(*s, "delay")) return *this;
        // NaN, infinity and negative values are caught before they reach the timing: SetDelay(-2)
        // warns and stores 0. The sequence test comes first, so a placed tween keeps its delay
        // whatever is passed.
        if (!std::isfinite(seconds) || seconds < 0.0f) {
            Log::Warning("A tween was given an invalid delay; it starts without one");
            seconds = 0.0f;
        }
        s->delay = seconds;
        s->nextEvent = 0.0;  // the next step re-times the tween
    }
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (TweenModule::Slot* s = TweenModule::Lookup(*this)) {
        if (TweenModule::RefusedInSequence(*s, "loops")) return *this;
        // Any negative count is stored as -1, and 0 is raised to 1: -5 becomes -1, 0 becomes 1 and
        // 3 stays 3.
        s->loops = loops < 0 ? -1 : std::max(1, loops);
        s->loopType = type;
        s->nextEvent = 0.0;  // the next step re-times the tween
    }
    return *this;
}

Tween& Tween::SetEase(Ease ease) {
    if (TweenModule::Slot* s = TweenModule::Lookup(*this)) {
        s->ease = ease;
        // The last SetEase call wins: this flag puts the named curve back in force even if a drawn
        // one was set before.
        s->useCurve = false;
    }
    return *this;
}

Tween& Tween::SetEase(const EaseCurve& curve) {
    // The named ease stays in the slot but useCurve takes precedence. An empty curve is allowed,
    // as EaseCurve::Evaluate then returns t itself.
    if (TweenModule::Slot* s = TweenModule::Lookup(*this)) {
        s->curve = curve;
        s->useCurve = true;
    }
    return *this;
}

Tween& Tween::SetUpdate(UpdateType type, bool independentUpdate) {
    if (TweenModule::Slot* s = TweenModule::Lookup(*this)) {
        s->update = type;
        s->independent = independentUpdate;
        // Records that the settings were chosen and are not defaults; a sequence without its own
        // settings adopts those of the first placed tween that has this mark.
        s->updateSet = true;
    }
    return *this;
}

// Leaves the update type alone but sets the same mark, so a sequence adopting from this tween
// counts its update type as chosen too.
Tween& Tween::SetIndependentUpdate(bool independentUpdate) {
    if (TweenModule::Slot* s = TweenModule::Lookup(*this)) {
        s->independent = independentUpdate;
        s->updateSet = true;
    }
    return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
    if (TweenModule::Slot* s = TweenModule::Lookup(*this)) {
        // The flag is stored before the test below, and the slot is not touched after Kill, since
        // it may be gone by then. A tween inside a sequence is left to its sequence.
        s->autoKill = autoKill;
        // A kept tween that finished meanwhile is ended now, as if it had never been kept.
        if (autoKill && s->complete && s->parent == 0) Kill();
    }
    return *this;
}

// Index 0 means no target, so an empty reference unties the tween. Only the id is replaced: the
// getter and setter keep working on whatever they captured.
Tween& Tween::SetTarget(Ref<EngineObject> target) {
    if (TweenModule::Slot* s = TweenModule::Lookup(*this)) {
        s->hasTarget = target.Id().index != 0;
        s->target = target.Id();
    }
    return *this;
}

// Callbacks ----------------------------------------------------------------------------------

Tween& Tween::OnStart(std::function<void()> callback) {
    // A second call replaces the first callback, and an empty function clears it. OnUpdate,
    // OnLoopComplete and OnKill work the same way.
    if (TweenModule::Slot* s = TweenModule::Lookup(*this)) s->onStart = std::move(callback);
    return *this;
}
Tween& Tween::OnUpdate(std::function<void()> callback) {
    if (TweenModule::Slot* s = TweenModule::Lookup(*this)) s->onUpdate = std::move(callback);
    return *this;
}
Tween& Tween::OnLoopComplete(std::function<void()> callback) {
    if (TweenModule::Slot* s = TweenModule::Lookup(*this)) s->onLoopComplete = std::move(callback);
    return *this;
}
// Unlike the other callbacks these pile up: two calls leave two functions in the list, in the
// order added. Empty functions are skipped, so one cannot be used to clear the list.
Tween& Tween::OnComplete(std::function<void()> callback) {
    if (TweenModule::Slot* s = TweenModule::Lookup(*this))
        if (callback) s->onComplete.push_back(std::move(callback));
    return *this;
}
Tween& Tween::OnKill(std::function<void()> callback) {
    if (TweenModule::Slot* s = TweenModule::Lookup(*this)) s->onKill = std::move(callback);
    return *this;
}

// Control ------------------------------------------------------------------------------------

void Tween::Kill(bool complete) { TweenModule::Control(*this, true, complete); }

// Shares Control with Kill: the first flag asks for a kill, and the second, used by Kill alone,
// asks to complete first.
void Tween::Complete() { TweenModule::Control(*this, false, false); }

void Tween::Restart() {
    if (TweenModule::Lookup(*this)) TweenModule::Get().RestartSlot(_index);
}

// Works only on a tween outside any sequence (parent 0). A placed tween follows its sequence's
// pause state, so the call is silently ignored; Play and TogglePause keep the same rule.
void Tween::Pause() {
    if (TweenModule::Slot* s = TweenModule::Lookup(*this))
        if (s->parent == 0) s->paused = true;
}

void Tween::Play() {
    if (TweenModule::Slot* s = TweenModule::Lookup(*this))
        if (s->parent == 0) s->paused = false;
}

void Tween::TogglePause() {
    if (TweenModule::Slot* s = TweenModule::Lookup(*this))
        if (s->parent == 0) s->paused = !s->paused;
}

// Queries ------------------------------------------------------------------------------------

bool Tween::IsActive() const { return TweenModule::Lookup(*this) != nullptr; }

bool Tween::IsPlaying() const {
    const TweenModule::Slot* s = TweenModule::Lookup(*this);
    // The null test must come first, so that Find's result is dereferenced only when a slot was
    // found.
    return s && TweenModule::Find()->IsPlayingSlot(*s);
}

// Without loops this is the length of one pass; with them the module works out the total. A dead
// handle gives 0, so check IsActive to tell it from an empty tween.
float Tween::Duration(bool includeLoops) const {
    const TweenModule::Slot* s = TweenModule::Lookup(*this);
    if (!s) return 0.0f;
    if (!includeLoops) return s->duration;
    return static_cast<float>(TweenModule::Find()->TotalDuration(*s));
}

float Tween::Elapsed() const {
    const TweenModule::Slot* s = TweenModule::Lookup(*this);
    // The slot's clock includes the delay, so it is taken off and held at 0: with a delay of 2,
    // 1.5 seconds in gives 0 and 3 seconds in gives 1.
    return s ? static_cast<float>(std::max(0.0, s->elapsed - s->delay)) : 0.0f;
}

// Zero means either no finished loop or a tween that is gone.
int Tween::CompletedLoops() const {
    const TweenModule::Slot* s = TweenModule::Lookup(*this);
    return s ? s->completedLoops : 0;
}

}  // namespace Engine
