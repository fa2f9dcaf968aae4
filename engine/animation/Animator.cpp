/*
 * Plays a controller's states on the bones below this object. Evaluate is the path for a frame: it
 * binds again if the controller changed, moves the playing state and any state being faded in,
 * tries a transition when no fade is running, writes the pose and last sends the events collected
 * on the way. Bind turns names into indices held in arrays that run parallel to the controller's
 * own vectors, so the other steps may use them only while the bound version matches. Events wait
 * until the end because their receivers may change the controller or this animator.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/animation/AnimationEventReceiver.h"

namespace Engine {
namespace {
// A frame spanning more loops than this (a stall on a very short clip) fires the last ones only.
constexpr double kMaxLoopsPerFrame = 1000.0;
// The state name getters return references, so their "no state" answer needs a string that
// outlives the call.
const std::string kNoName;

// Searches depth first and never matches the root itself. With children A, which holds a Hand, and
// a second child Hand, the one under A is found first. A child that is not alive is skipped along
// with everything below it.
SceneObject* FindBone(SceneObject& root, const std::string& name) {
    for (size_t i = 0; i < root.ChildCount(); ++i) {
        SceneObject& child = root.Child(i);
        if (!child.IsAlive()) continue;
        if (child.Name() == name) return &child;
        if (SceneObject* found = FindBone(child, name)) return found;
    }
    return nullptr;
}

const char* TypeName(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Float: return "float";
        case AnimatorParameterType::Bool: return "bool";
        case AnimatorParameterType::Trigger: return "trigger";
    }
    return "?";
}
}  // namespace

void Animator::SetController(AnimationStateMachine* controller) {
    _controller = controller;
    _bound = nullptr;
    // State indices mean nothing in another controller, so playback starts over. Parameter values
    // are kept, and Bind decides what becomes of them.
    _current = {};
    _next = {};
    if (controller) Bind();
}

// Parameters ---------------------------------------------------------------------------------

int Animator::FindParam(std::string_view name) const {
    for (size_t i = 0; i < _params.size(); ++i)
        if (_params[i].name == name) return static_cast<int>(i);
    return -1;
}

// An existing slot keeps its type even if another one is asked for. A new slot starts at 0, so an
// If on it fails and an IfNot holds until something sets it.
int Animator::EnsureParam(const std::string& name, AnimatorParameterType type) {
    if (int i = FindParam(name); i >= 0) return i;
    _params.push_back({name, type, 0.0f});
    return static_cast<int>(_params.size()) - 1;
}

int Animator::SettableParam(std::string_view name, AnimatorParameterType type) {
    const int i = FindParam(name);
    if (i < 0) {
        // Warned once per name: a typo in a per-frame call must not flood the log.
        if (std::find(_warnedParams.begin(), _warnedParams.end(), name) == _warnedParams.end()) {
            _warnedParams.emplace_back(name);
            const AnimationStateMachine* c = _controller.Get();
            Log::Warning("Animator on '" + GetObject().Name() + "': no parameter '" + std::string(name) + "' in " +
                         (c ? "its controller" : "it (no controller set)") + "; ignored");
        }
        return -1;
    }
    Param& p = _params[static_cast<size_t>(i)];
    // A slot not marked as declared has only a type guessed from its use. SetTrigger on a name
    // tested with If turns the guessed bool into a trigger, and TryTransitions then uses it up
    // when it fires.
    if (!p.declared) p.type = type;
    if (p.type == type) return i;
    Log::Warning("Animator on '" + GetObject().Name() + "': parameter '" + std::string(name) + "' is a " +
                 TypeName(p.type) + ", not a " + TypeName(type));
    return -1;
}

void Animator::SetFloat(std::string_view name, float value) {
    if (const int i = SettableParam(name, AnimatorParameterType::Float); i >= 0) _params[static_cast<size_t>(i)].value = value;
}

float Animator::GetFloat(std::string_view name) const {
    const int i = FindParam(name);
    // The type is not checked: a bool or trigger reads as 1 or 0, and an unknown name as 0.
    return i < 0 ? 0.0f : _params[static_cast<size_t>(i)].value;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (const int i = SettableParam(name, AnimatorParameterType::Bool); i >= 0)
        _params[static_cast<size_t>(i)].value = value ? 1.0f : 0.0f;
}

bool Animator::GetBool(std::string_view name) const {
    const int i = FindParam(name);
    return i >= 0 && _params[static_cast<size_t>(i)].value != 0.0f;
}

void Animator::SetTrigger(std::string_view name) {
    if (const int i = SettableParam(name, AnimatorParameterType::Trigger); i >= 0) _params[static_cast<size_t>(i)].value = 1.0f;
}

void Animator::ResetTrigger(std::string_view name) {
    const int i = FindParam(name);
    // The type test keeps a float or bool of this name from being cleared by mistake.
    if (i >= 0 && _params[static_cast<size_t>(i)].type == AnimatorParameterType::Trigger)
        _params[static_cast<size_t>(i)].value = 0.0f;
}

// Binding ------------------------------------------------------------------------------------

void Animator::Rebind() {
    _bound = nullptr;
    Bind();
}

void Animator::Bind() {
    const AnimationStateMachine* c = _controller.Get();
    _bound = c;
    // The tables keep their old contents here, which is harmless because Evaluate also returns
    // early without a controller.
    if (!c) return;
    _boundVersion = c->Version();

    // Declared parameters start at their defaults unless a value was set already.
    for (const AnimatorParameter& p : c->Parameters()) {
        const int existing = FindParam(p.name);
        // A value of the right type survives a new bind: a float set to 3 whose default is 0 stays
        // 3 after the controller is edited. If the type differs, the slot is overwritten in place
        // with the declared default.
        if (existing >= 0 && _params[static_cast<size_t>(existing)].type == p.type) {
            _params[static_cast<size_t>(existing)].declared = true;
            continue;
        }
        const float value = p.type == AnimatorParameterType::Float ? p.defaultFloat : (p.defaultBool ? 1.0f : 0.0f);
        if (existing >= 0) _params[static_cast<size_t>(existing)] = {p.name, p.type, value, true};
        else _params.push_back({p.name, p.type, value, true});
    }
    // Every name a condition or a speed reads gets a slot, so lookups during play are indices.
    _conditionParams.clear();
    _conditionStart.clear();
    for (const AnimatorTransition& t : c->Transitions()) {
        // The conditions of all transitions lie in one flat list, and this is where each
        // transition's part starts. With 2, 0 and 3 conditions the starts are 0, 2 and 2, and
        // condition k of transition i is at _conditionStart[i] + k.
        _conditionStart.push_back(_conditionParams.size());
        for (const AnimatorCondition& cond : t.conditions) {
            const bool numeric = cond.mode == AnimatorConditionMode::Greater || cond.mode == AnimatorConditionMode::Less;
            // Declared parameters were added above, so the type given here matters only for names
            // that the controller does not declare.
            _conditionParams.push_back(
                EnsureParam(cond.parameter, numeric ? AnimatorParameterType::Float : AnimatorParameterType::Bool));
        }
    }
    _speedParams.clear();
    for (const AnimatorState& s : c->States())
        _speedParams.push_back(s.speedParameter.empty() ? -1 : EnsureParam(s.speedParameter, AnimatorParameterType::Float));

    const size_t n = c->Bones().size();
    // Same order as the controller's Bones(), so an index from TrackBone is also valid here and in
    // the pose buffers below.
    _bones.assign(n, Bone{});
    for (size_t b = 0; b < n; ++b) {
        // A bone that is not found keeps its entry without an object, and ApplyPose passes over
        // it.
        if (SceneObject* o = FindBone(GetObject(), c->Bones()[b])) {
            _bones[b].object = o;
            // The bind pose is the local transform the bone has at this moment. It is read again
            // at each bind, including one caused by an edit during play.
            _bones[b].bindPosition = o->GetTransform().LocalPosition();
            _bones[b].bindRotation = o->GetTransform().LocalRotation();
        }
    }
    _posA.assign(n, glm::vec3(0.0f));
    _posB.assign(n, glm::vec3(0.0f));
    _rotA.assign(n, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    _rotB.assign(n, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    _maskA.assign(n, 0);
    _maskB.assign(n, 0);
    _fired.reserve(16);

    const int states = static_cast<int>(c->States().size());
    // Playback goes on by index across a bind. A slot is reset only when its index no longer
    // exists, such as state 4 after a reload that leaves three states, and Evaluate then enters
    // the default.
    if (_current.state >= states) _current = {};
    if (_next.state >= states) _next = {};
}

// Playback -----------------------------------------------------------------------------------

void Animator::Play(const std::string& state) {
    const AnimationStateMachine* c = _controller.Get();
    const int s = c ? c->FindState(state) : -1;
    if (s < 0) {
        Log::Warning("Animator on '" + GetObject().Name() + "': no state '" + state + "' to play");
        return;
    }
    // This is a cut: the state starts at time 0 and a running fade is dropped. Only the slot is
    // set here, so the pose and events follow at the next Evaluate.
    Enter(_current, s);
    _next = {};
}

const std::string& Animator::CurrentStateName() const {
    const AnimationStateMachine* c = _controller.Get();
    // The controller may have been edited since the last bind, so the index is checked against its
    // present size.
    if (!c || _current.state < 0 || _current.state >= static_cast<int>(c->States().size())) return kNoName;
    return c->States()[static_cast<size_t>(_current.state)].name;
}

const std::string& Animator::NextStateName() const {
    const AnimationStateMachine* c = _controller.Get();
    if (!c || _next.state < 0 || _next.state >= static_cast<int>(c->States().size())) return kNoName;
    return c->States()[static_cast<size_t>(_next.state)].name;
}

void Animator::Enter(Slot& slot, int state) {
    slot.state = state;
    slot.time = 0.0;
    // Tells the next Advance to count events that lie exactly on the starting time.
    slot.fresh = true;
}

// Needs tables that match this controller. A state speed of 1.5 with its parameter at 2 gives 3,
// and a parameter at 0 stops the state.
float Animator::StateSpeed(const AnimationStateMachine& c, int state) const {
    float speed = c.States()[static_cast<size_t>(state)].speed;
    const int p = _speedParams[static_cast<size_t>(state)];
    if (p >= 0) speed *= _params[static_cast<size_t>(p)].value;
    return speed;
}

void Animator::Update() { Evaluate(GetRuntime().GetTime().DeltaTime()); }

void Animator::Evaluate(float dt) {
    const AnimationStateMachine* c = _controller.Get();
    if (!c) return;
    // Must come before any use of the index tables, since an edit can change how many states and
    // conditions there are.
    if (c != _bound || c->Version() != _boundVersion) Bind();
    if (c->States().empty()) return;
    if (_current.state < 0) Enter(_current, std::max(c->DefaultState(), 0));

    _fired.clear();
    // A negative step or animator speed freezes playback, fades included.
    const double delta = std::max(0.0, static_cast<double>(dt) * _speed);
    Advance(*c, _current, delta * StateSpeed(*c, _current.state));
    if (_next.state >= 0) {
        Advance(*c, _next, delta * StateSpeed(*c, _next.state));
        // The fade runs on the animator's time, without the state speeds, so a slow state does not
        // stretch it. With a duration of 0.25 and steps of 0.1 it reaches 0.1, 0.2 and 0.3, and
        // ends on the third step.
        _fadeElapsed += delta;
        if (_fadeElapsed >= _fadeDuration) {
            // The whole slot moves over with its time, so the new state plays on from where the
            // fade brought it and its past events do not fire again.
            _current = _next;
            _next = {};
        }
    }
    // A fade cannot be interrupted by another transition, but one may start in the same frame a
    // fade ends. Running this before ApplyPose lets a cut show its new state at once.
    if (_next.state < 0) TryTransitions(*c);
    ApplyPose(*c);
    DispatchEvents();
}

void Animator::Advance(const AnimationStateMachine& c, Slot& slot, double delta) {
    // A negative speed holds the state where it is rather than playing it backwards.
    delta = std::max(0.0, delta);
    const double prev = slot.time, now = prev + delta;
    const bool fromStart = slot.fresh;
    // Time is stored before the early returns below, because exit times and sampling need it even
    // for a state without a clip or events.
    slot.time = now;
    slot.fresh = false;

    const int clipIndex = c.States()[static_cast<size_t>(slot.state)].clip;
    if (clipIndex < 0) return;
    const AnimationClip& clip = c.Clips()[static_cast<size_t>(clipIndex)];
    const auto& events = clip.Events();
    if (events.empty()) return;
    const double length = clip.Length();
    // The window leaves out its start and includes its end, so an event on a frame boundary fires
    // once: at 0.5 it fires in the step 0.4 to 0.5 and not in 0.5 to 0.6. A slot just entered
    // includes its start too, or an event at time 0 would be missed.
    auto passed = [&](double t) { return (t > prev || (fromStart && t >= prev)) && t <= now; };

    if (!clip.Loop() || length <= 0.0) {
        for (size_t e = 0; e < events.size(); ++e) {
            const double t = events[e].time;
            // Time runs on past the end of a clip that does not loop, so the length test is what
            // keeps events placed after the end from firing.
            if (t <= length && passed(t)) _fired.push_back({clipIndex, static_cast<int>(e)});
        }
        return;
    }
    // Each loop the step touches is checked against the same window. With length 1, a step from
    // 0.9 to 2.1 and an event at 0.2, loops 0 to 2 give 0.2, 1.2 and 2.2, and only 1.2 fires.
    double firstLoop = std::floor(prev / length);
    const double lastLoop = std::floor(now / length);
    firstLoop = std::max(firstLoop, lastLoop - kMaxLoopsPerFrame);
    for (double loop = firstLoop; loop <= lastLoop; loop += 1.0) {
        for (size_t e = 0; e < events.size(); ++e) {
            // In a looping clip an event placed after the end is pulled back to the end: with
            // length 2, one at 3 fires at 2, 4, 6 and so on.
            const double t = loop * length + std::min(static_cast<double>(events[e].time), length);
            if (passed(t)) _fired.push_back({clipIndex, static_cast<int>(e)});
        }
    }
}

// All conditions must hold, and a transition without conditions passes at once. Nothing is used up
// here, so a set trigger survives when another condition fails.
bool Animator::ConditionsHold(const AnimationStateMachine& c, size_t transition) const {
    const AnimatorTransition& t = c.Transitions()[transition];
    const size_t first = _conditionStart[transition];
    for (size_t k = 0; k < t.conditions.size(); ++k) {
        const AnimatorCondition& cond = t.conditions[k];
        const float v = _params[static_cast<size_t>(_conditionParams[first + k])].value;
        bool holds = false;
        switch (cond.mode) {
            case AnimatorConditionMode::If: holds = v != 0.0f; break;
            case AnimatorConditionMode::IfNot: holds = v == 0.0f; break;
            case AnimatorConditionMode::Greater: holds = v > cond.threshold; break;
            case AnimatorConditionMode::Less: holds = v < cond.threshold; break;
        }
        if (!holds) return false;
    }
    return true;
}

void Animator::TryTransitions(const AnimationStateMachine& c) {
    // One transition at most fires in a call, and within a pass the one added first wins.
    const auto& transitions = c.Transitions();
    // Transitions from any state are looked at first, then the playing state's own.
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < transitions.size(); ++i) {
            const AnimatorTransition& t = transitions[i];
            if (t.to < 0) continue;
            if (pass == 0) {
                if (t.from != AnimatorTransition::kAnyState) continue;
                // Without this, a transition whose condition stays true would keep entering the
                // state it has already reached.
                if (t.to == _current.state && !t.canTransitionToSelf) continue;
            } else if (t.from != _current.state) {
                continue;
            }
            if (t.hasExitTime) {
                const int clip = c.States()[static_cast<size_t>(_current.state)].clip;
                const double length = clip >= 0 ? c.Clips()[static_cast<size_t>(clip)].Length() : 0.0;
                // Playing time is not wrapped: 5 seconds of a looping 2 second clip count as 2.5
                // lengths, so an exit time of 1 stays satisfied after the first round. A state
                // with no clip, or one of zero length, counts as played once.
                const double played = length > 0.0 ? _current.time / length : 1.0;
                // The small margin keeps rounding in the summed time from delaying an exit by a
                // frame.
                if (played + 1e-9 < t.exitTime) continue;
            }
            if (!ConditionsHold(c, i)) continue;

            const size_t first = _conditionStart[i];
            for (size_t k = 0; k < t.conditions.size(); ++k) {
                Param& p = _params[static_cast<size_t>(_conditionParams[first + k])];
                // The slot's type decides, not the condition's mode, because If serves both bools
                // and triggers and a bool must keep its value.
                if (p.type == AnimatorParameterType::Trigger) p.value = 0.0f;
            }
            if (t.duration <= 0.0f) {
                Enter(_current, t.to);
                // A step of zero fires the events at time 0 in this same frame and clears the
                // fresh mark, so the next step does not fire them again.
                Advance(c, _current, 0.0);
            } else {
                // The old state stays in _current and keeps playing under the fade. The first
                // frame shows it at full weight, since the elapsed time starts at 0.
                Enter(_next, t.to);
                Advance(c, _next, 0.0);
                _fadeElapsed = 0.0;
                _fadeDuration = t.duration;
            }
            return;
        }
    }
}

void Animator::Sample(const AnimationStateMachine& c, const Slot& slot, std::vector<glm::vec3>& pos,
                      std::vector<glm::quat>& rot, std::vector<std::uint8_t>& mask) {
    // Values from earlier frames stay in the buffers, so an entry may be read only where its mask
    // bit is set.
    std::fill(mask.begin(), mask.end(), std::uint8_t{0});
    const int clipIndex = c.States()[static_cast<size_t>(slot.state)].clip;
    if (clipIndex < 0) return;
    const AnimationClip& clip = c.Clips()[static_cast<size_t>(clipIndex)];
    const float t = clip.SampleTime(slot.time);
    const auto& tracks = clip.Tracks();
    for (size_t k = 0; k < tracks.size(); ++k) {
        // Results are stored by bone and not by track, so that two clips with different tracks
        // line up for blending.
        const size_t b = static_cast<size_t>(c.TrackBone(clipIndex, static_cast<int>(k)));
        if (AnimationClip::SamplePosition(tracks[k], t, pos[b])) mask[b] |= kPosition;
        if (AnimationClip::SampleRotation(tracks[k], t, rot[b])) mask[b] |= kRotation;
    }
}

void Animator::ApplyPose(const AnimationStateMachine& c) {
    Sample(c, _current, _posA, _rotA, _maskA);
    const bool fading = _next.state >= 0;
    float w = 0.0f;
    if (fading) {
        Sample(c, _next, _posB, _rotB, _maskB);
        // With 0.1 seconds gone of 0.25 the weight is 0.4. A bone at x = 1 in the old state that
        // the new one does not move, with its bind position at 0, is then placed at 0.6.
        w = _fadeDuration > 0.0 ? static_cast<float>(std::min(1.0, _fadeElapsed / _fadeDuration)) : 1.0f;
    }
    for (size_t b = 0; b < _bones.size(); ++b) {
        const std::uint8_t mask = fading ? (_maskA[b] | _maskB[b]) : _maskA[b];
        // A bone that neither side moves keeps whatever transform other code gave it.
        if (!mask) continue;
        SceneObject* o = _bones[b].object.Get();
        if (!o) continue;
        Transform& t = o->GetTransform();
        // A bone one side does not move blends from or to its bind pose.
        if (mask & kPosition) {
            const glm::vec3 a = (_maskA[b] & kPosition) ? _posA[b] : _bones[b].bindPosition;
            const glm::vec3 p = fading ? glm::mix(a, (_maskB[b] & kPosition) ? _posB[b] : _bones[b].bindPosition, w) : a;
            t.SetLocalPosition(p);
        }
        if (mask & kRotation) {
            const glm::quat a = (_maskA[b] & kRotation) ? _rotA[b] : _bones[b].bindRotation;
            const glm::quat r =
                fading ? glm::slerp(a, (_maskB[b] & kRotation) ? _rotB[b] : _bones[b].bindRotation, w) : a;
            t.SetLocalRotation(r);
        }
    }
}

void Animator::DispatchEvents() {
    const AnimationStateMachine* c = _controller.Get();
    if (!c || _fired.empty()) return;
    // The fired entries are clip and event indices, so they can be looked up only while the
    // controller is the same and unedited.
    const std::uint64_t version = c->Version();
    for (size_t i = 0; i < _fired.size(); ++i) {
        // A receiver may swap or edit the controller, disable or destroy this animator.
        if (_controller.Get() != c || c->Version() != version || !IsActiveAndEnabled()) break;
        // The name is copied first, because a receiver that edits the controller could free the
        // string inside the clip.
        _eventName = c->Clips()[static_cast<size_t>(_fired[i].clip)].Events()[static_cast<size_t>(_fired[i].event)].name;
        bool handled = false;
        SceneObject& o = GetObject();
        // The count is read again on each pass, since a receiver may add or remove components
        // while it runs.
        for (size_t k = 0; k < o.ComponentCount(); ++k) {
            Component& comp = o.ComponentAt(k);
            if (!comp.IsAlive()) continue;
            if (auto* receiver = dynamic_cast<AnimationEventReceiver*>(&comp)) {
                bool took = true;  // a receiver that threw still exists: no "no receiver" warning
                RunGuarded(&comp, "OnAnimationEvent", [&] { took = receiver->OnAnimationEvent(_eventName); });
                // The event goes to all live receivers on the object, even after one has taken it,
                // and a single true is enough to avoid the warning.
                handled = took || handled;
                if (!IsAlive()) return;
            }
        }
        if (OnClipEvent.Count() > 0) {
            // A listener returns no answer, so having one at all counts as handling the event.
            handled = true;
            OnClipEvent.Raise(_eventName);
            if (!IsAlive()) return;
        }
        if (!handled) WarnUnhandled(_eventName);
    }
    // Events left over after an early break are dropped, not carried into the next frame.
    _fired.clear();
}

void Animator::WarnUnhandled(const std::string& name) {
    // Warns once per name on this animator, as a looping clip would otherwise repeat the message
    // each time round.
    if (std::find(_warned.begin(), _warned.end(), name) != _warned.end()) return;
    _warned.push_back(name);
    Log::Warning("Animator on '" + GetObject().Name() + "': animation event '" + name + "' has no receiver");
}

}  // namespace Engine
