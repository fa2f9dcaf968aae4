#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/animation/AnimationStateMachine.h"

namespace Engine {

/// Plays an AnimationStateMachine on the bones under its object: the bones are the descendants
/// named by the clips' tracks (found by name, depth first, when the controller is bound).
///
/// Runs in its Update, with the scaled frame time times Speed(); IkSolver corrects the pose
/// later, in LateUpdate. Each frame it advances the playing state (and, during a crossfade, the
/// state faded to), takes at most one transition, writes the blended local poses of the bones
/// the playing clips move, then calls the clips' events: each event once per pass through its
/// clip, also when a long frame jumps over its time, and once per loop on a looping clip.
/// Events go to every AnimationEventReceiver component on this object, then to OnClipEvent.
/// A disabled animator neither advances nor writes bones and keeps its state for later.
class Animator : public Component {
public:
    /// Referred to, not owned; nullptr stops playback. Setting one starts its default state.
    AnimationStateMachine* Controller() const { return _controller.Get(); }
    void SetController(AnimationStateMachine* controller);

    // Parameters by name; a lookup allocates nothing. The parameters are the ones the
    // controller declares or reads in its conditions and speeds. Setting any other name (a typo
    // such as "Sped", or any name before a controller is set) changes nothing and warns once
    // per name, naming the object.
    void SetFloat(std::string_view name, float value);
    /// 0 for an unknown name.
    float GetFloat(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    /// False for an unknown name; a trigger reads as set.
    bool GetBool(std::string_view name) const;
    /// Sets a trigger; it stays set until a transition testing it fires (or ResetTrigger).
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool HasParameter(std::string_view name) const { return FindParam(name) >= 0; }

    /// Playback rate of the whole animator (1 = authored speed).
    float Speed() const { return _speed; }
    void SetSpeed(float speed) { _speed = speed; }

    /// Jumps straight to a state from its start, ending any crossfade. Unknown names log a warning.
    void Play(const std::string& state);
    /// Name of the playing state; empty before the first frame or without a controller.
    const std::string& CurrentStateName() const;
    bool IsInState(const std::string& state) const { return CurrentStateName() == state; }
    bool IsInTransition() const { return _next.state >= 0; }
    /// Name of the state being faded to; empty when not crossfading.
    const std::string& NextStateName() const;
    /// Seconds the playing state has played (its speed applied), counting every loop.
    double CurrentStateTime() const { return _current.time; }
    /// Finds the bones again (after the model's hierarchy changed).
    void Rebind();

    /// Raised for every clip event after the receivers; transient argument.
    Event<const std::string&> OnClipEvent;

    void Update() override;

private:
    struct Param {
        std::string name;
        AnimatorParameterType type;
        float value;            // floats; bools and triggers as 0 or 1
        bool declared = false;  // by the controller; others take the type they are set with
    };
    struct Slot {
        int state = -1;
        double time = 0.0;
        bool fresh = true;  // events at the very start still to fire
    };
    struct Fired {
        int clip, event;
    };
    struct Bone {
        Ref<SceneObject> object;
        glm::vec3 bindPosition{0.0f};
        glm::quat bindRotation{1.0f, 0.0f, 0.0f, 0.0f};
    };
    enum : std::uint8_t { kPosition = 1, kRotation = 2 };

    void Evaluate(float dt);
    void Bind();
    int FindParam(std::string_view name) const;
    int EnsureParam(const std::string& name, AnimatorParameterType type);
    /// The slot of a parameter being set, or -1 (warned) when it is unknown or of another type.
    int SettableParam(std::string_view name, AnimatorParameterType type);
    float StateSpeed(const AnimationStateMachine& c, int state) const;
    void Enter(Slot& slot, int state);
    void Advance(const AnimationStateMachine& c, Slot& slot, double delta);
    void TryTransitions(const AnimationStateMachine& c);
    bool ConditionsHold(const AnimationStateMachine& c, size_t transition) const;
    void Sample(const AnimationStateMachine& c, const Slot& slot, std::vector<glm::vec3>& pos,
                std::vector<glm::quat>& rot, std::vector<std::uint8_t>& mask);
    void ApplyPose(const AnimationStateMachine& c);
    void DispatchEvents();
    void WarnUnhandled(const std::string& name);

    Ref<AnimationStateMachine> _controller;
    const AnimationStateMachine* _bound = nullptr;
    std::uint64_t _boundVersion = 0;
    std::vector<Param> _params;
    std::vector<int> _conditionParams;  // per condition of every transition, flattened
    std::vector<size_t> _conditionStart; // per transition: first entry in _conditionParams
    std::vector<int> _speedParams;      // per state
    std::vector<Bone> _bones;
    std::vector<glm::vec3> _posA, _posB;
    std::vector<glm::quat> _rotA, _rotB;
    std::vector<std::uint8_t> _maskA, _maskB;

    Slot _current, _next;
    double _fadeElapsed = 0.0, _fadeDuration = 0.0;
    float _speed = 1.0f;
    std::vector<Fired> _fired;
    std::string _eventName;
    std::vector<std::string> _warned;
    std::vector<std::string> _warnedParams;
};

}  // namespace Engine
