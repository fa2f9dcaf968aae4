#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Resources.h"
#include "engine/animation/AnimationClip.h"

namespace Engine {

enum class AnimatorParameterType { Float = 0, Bool = 1, Trigger = 2 };

/// A parameter the controller declares, with its starting value.
struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0.0f;
    bool defaultBool = false;
};

/// If: a bool is true or a trigger is set. IfNot: a bool is false. Greater, Less: a float
/// compared with the threshold (strictly).
enum class AnimatorConditionMode { If = 0, IfNot = 1, Greater = 2, Less = 3 };

struct AnimatorCondition {
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0.0f;
};

/// One state: a clip played at a speed, times an optional float parameter.
struct AnimatorState {
    std::string name;
    int clip = -1;  // index into Clips(); -1 plays nothing
    float speed = 1.0f;
    std::string speedParameter;  // empty: no multiplier
};

/// A move from one state (or from any state) to another once every condition holds and, with
/// an exit time, once the source state has played that many clip lengths. Crossfades over
/// duration seconds. Triggers in the conditions are used up when it fires.
struct AnimatorTransition {
    static constexpr int kAnyState = -1;
    int from = kAnyState;
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;  // in clip lengths
    float duration = 0.25f; // seconds
    /// For a transition from any state: may it restart the state it leads to.
    bool canTransitionToSelf = false;

    AnimatorTransition& When(std::string parameter, AnimatorConditionMode mode, float threshold = 0.0f) {
        conditions.push_back({std::move(parameter), mode, threshold});
        return *this;
    }
    AnimatorTransition& ExitTime(float clipLengths) {
        hasExitTime = true;
        exitTime = clipLengths;
        return *this;
    }
    AnimatorTransition& Duration(float seconds) {
        duration = seconds > 0.0f ? seconds : 0.0f;
        return *this;
    }
};

/// The state machine an Animator runs: parameters, clips, states and transitions. An asset:
/// loaded by name from the resources, or built in code (Resources::CreateInstance) and filled
/// with the Add... calls. Animators only refer to it.
class AnimationStateMachine : public Asset {
public:
    /// Declares a parameter (again for the same name replaces it). Returns its index.
    int AddParameter(const std::string& name, AnimatorParameterType type, float defaultFloat = 0.0f,
                     bool defaultBool = false);
    /// Adds a clip (a clip of the same name is replaced). Returns its index.
    int AddClip(AnimationClip clip);
    /// Adds a state playing the named clip (empty: none). The first state is the default.
    /// A clip name that is not there logs an error and the state plays nothing.
    int AddState(const std::string& name, const std::string& clip, float speed = 1.0f,
                 const std::string& speedParameter = {});
    void SetDefaultState(const std::string& name);
    /// Adds a transition between named states; from "" or "Any" means from any state.
    /// Unknown state names log an error and give a transition that never fires.
    /// The reference stays valid until the next AddTransition.
    AnimatorTransition& AddTransition(const std::string& from, const std::string& to, float duration = 0.25f);

    const std::vector<AnimatorParameter>& Parameters() const { return _parameters; }
    const std::vector<AnimationClip>& Clips() const { return _clips; }
    const std::vector<AnimatorState>& States() const { return _states; }
    const std::vector<AnimatorTransition>& Transitions() const { return _transitions; }
    int DefaultState() const { return _defaultState; }
    int FindState(const std::string& name) const;
    int FindClip(const std::string& name) const;
    int FindParameter(const std::string& name) const;

    /// Every bone any clip moves, each once.
    const std::vector<std::string>& Bones() const { return _bones; }
    /// The Bones() index of a clip's track.
    int TrackBone(int clip, int track) const { return _trackBones[static_cast<size_t>(clip)][static_cast<size_t>(track)]; }

    /// Bumped by every change, so animators know to bind again.
    std::uint64_t Version() const { return _version; }

    /// {"parameters": [{"name", "type": "float"|"bool"|"trigger", "default"}],
    ///  "clips": [clip, see AnimationClip::FromJson], "states": [{"name", "clip", "speed",
    ///  "speedParameter"}], "defaultState", "transitions": [{"from" ("Any" or absent: any state),
    ///  "to", "duration", "exitTime", "canTransitionToSelf", "conditions": [{"parameter",
    ///  "mode": "if"|"ifNot"|"greater"|"less", "threshold"}]}]}. Throws AssetError on bad data.
    void ReadJson(const nlohmann::json& json) override;

private:
    void RebuildBones();

    std::vector<AnimatorParameter> _parameters;
    std::vector<AnimationClip> _clips;
    std::vector<AnimatorState> _states;
    std::vector<AnimatorTransition> _transitions;
    std::vector<std::string> _bones;
    std::vector<std::vector<int>> _trackBones;
    int _defaultState = -1;
    std::uint64_t _version = 0;
};

}  // namespace Engine
