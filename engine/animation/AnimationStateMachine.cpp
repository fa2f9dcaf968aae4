/*
 * Builds and edits the data that animators play, held in vectors that refer to one another by
 * index. The Add calls turn names into indices as they run, so a clip must be added before the
 * states that play it, and a state before the transitions that use it. Edits made here raise
 * _version, which tells a bound Animator that its own index tables are out of date. ReadJson
 * drives the same Add calls on a scratch controller, but throws where they would only log, then
 * moves the finished parts into this one.
 */
#include "engine/animation/AnimationStateMachine.h"

#include <nlohmann/json.hpp>

#include "engine/Log.h"

namespace Engine {

int AnimationStateMachine::AddParameter(const std::string& name, AnimatorParameterType type, float defaultFloat,
                                     bool defaultBool) {
    ++_version;
    const AnimatorParameter p{name, type, defaultFloat, defaultBool};
    // Replacing in place keeps the parameter's index, and the order of the others, unchanged.
    if (int i = FindParameter(name); i >= 0) {
        _parameters[static_cast<size_t>(i)] = p;
        return i;
    }
    _parameters.push_back(p);
    return static_cast<int>(_parameters.size()) - 1;
}

int AnimationStateMachine::AddClip(AnimationClip clip) {
    ++_version;
    // States store clip indices, so a clip of the same name takes over the old slot and the states
    // that used it play the new clip.
    int index = FindClip(clip.Name());
    if (index >= 0) {
        _clips[static_cast<size_t>(index)] = std::move(clip);
    } else {
        _clips.push_back(std::move(clip));
        index = static_cast<int>(_clips.size()) - 1;
    }
    // A replaced clip can drop bones as well as bring new ones, so the whole table is worked out
    // again.
    RebuildBones();
    return index;
}

int AnimationStateMachine::AddState(const std::string& name, const std::string& clip, float speed,
                                 const std::string& speedParameter) {
    ++_version;
    // The name is looked up only now. Adding the missing clip later does not repair a state that
    // was given -1 here.
    const int clipIndex = clip.empty() ? -1 : FindClip(clip);
    if (!clip.empty() && clipIndex < 0)
        Log::Error("Animator controller '" + Name() + "': state '" + name + "' names no clip '" + clip + "'");
    _states.push_back(AnimatorState{name, clipIndex, speed, speedParameter});
    // _defaultState is negative only while there are no states, so this catches the first one.
    if (_defaultState < 0) _defaultState = 0;
    return static_cast<int>(_states.size()) - 1;
}

void AnimationStateMachine::SetDefaultState(const std::string& name) {
    const int s = FindState(name);
    // An unknown name leaves both the default and the version as they were.
    if (s < 0) {
        Log::Error("Animator controller '" + Name() + "': no state '" + name + "' to start in");
        return;
    }
    ++_version;
    _defaultState = s;
}

AnimatorTransition& AnimationStateMachine::AddTransition(const std::string& from, const std::string& to, float duration) {
    // The version rises before the caller sees the reference. Later edits through it, such as
    // When, do not raise it again, so finish them before an animator binds to this controller.
    ++_version;
    AnimatorTransition t;
    t.Duration(duration);
    // "Any" is taken as the keyword before any lookup, so a state with that name cannot be the
    // source of a transition.
    t.from = from.empty() || from == "Any" ? AnimatorTransition::kAnyState : FindState(from);
    t.to = FindState(to);
    // FindState reports a miss as -1, the same value as kAnyState. Without this test a misspelt
    // source would become a transition from any state. Setting the target to -1 is what disables
    // the entry, because Animator skips negative targets.
    if ((!from.empty() && from != "Any" && t.from < 0) || t.to < 0) {
        Log::Error("Animator controller '" + Name() + "': transition '" + from + "' -> '" + to +
                   "' names an unknown state and will never fire");
        t.from = AnimatorTransition::kAnyState;
        t.to = -1;
    }
    _transitions.push_back(std::move(t));
    return _transitions.back();
}

// The first match wins. AddState does not refuse a repeated name, so a later state with the same
// name cannot be reached through this lookup.
int AnimationStateMachine::FindState(const std::string& name) const {
    for (size_t i = 0; i < _states.size(); ++i)
        if (_states[i].name == name) return static_cast<int>(i);
    return -1;
}
int AnimationStateMachine::FindClip(const std::string& name) const {
    for (size_t i = 0; i < _clips.size(); ++i)
        if (_clips[i].Name() == name) return static_cast<int>(i);
    return -1;
}
int AnimationStateMachine::FindParameter(const std::string& name) const {
    for (size_t i = 0; i < _parameters.size(); ++i)
        if (_parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

// Gives each distinct bone name one index, in order of first appearance, and records that index
// for each track. Clips with tracks (hip, arm) and (arm, leg) give the bones hip, arm, leg and the
// track lists {0, 1} and {1, 2}.
void AnimationStateMachine::RebuildBones() {
    _bones.clear();
    _trackBones.assign(_clips.size(), {});
    for (size_t c = 0; c < _clips.size(); ++c) {
        for (const BoneTrack& track : _clips[c].Tracks()) {
            int index = -1;
            for (size_t b = 0; b < _bones.size(); ++b)
                if (_bones[b] == track.bone) index = static_cast<int>(b);
            if (index < 0) {
                _bones.push_back(track.bone);
                index = static_cast<int>(_bones.size()) - 1;
            }
            _trackBones[c].push_back(index);
        }
    }
}

namespace {
// A missing optional key gives an empty string, but a key that is present with null still throws,
// unlike in Num.
std::string Str(const nlohmann::json& object, const char* key, const std::string& where, bool required) {
    auto it = object.find(key);
    if (it == object.end()) {
        if (required) throw AssetError(where + " needs a \"" + key + "\" string");
        return {};
    }
    if (!it->is_string()) throw AssetError(where + " \"" + key + "\" must be a string");
    return it->get<std::string>();
}
// Null counts as absent here and gives the fallback.
float Num(const nlohmann::json& object, const char* key, float fallback, const std::string& where) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return fallback;
    if (!it->is_number()) throw AssetError(where + " \"" + key + "\" must be a number");
    return it->get<float>();
}
const nlohmann::json& Array(const nlohmann::json& object, const char* key) {
    // Static, because the function returns a reference that the caller's loop goes on using after
    // the call.
    static const nlohmann::json empty = nlohmann::json::array();
    auto it = object.find(key);
    if (it == object.end()) return empty;
    if (!it->is_array()) throw AssetError(std::string("\"") + key + "\" must be an array");
    return *it;
}
}  // namespace

void AnimationStateMachine::ReadJson(const nlohmann::json& json) {
    // Build into a fresh controller so that a bad file leaves nothing half read.
    AnimationStateMachine built;
    // The sections are read in order of dependence, whatever their order in the file: states look
    // up clips, and transitions look up states and parameters.
    for (const auto& p : Array(json, "parameters")) {
        if (!p.is_object()) throw AssetError("every parameter must be an object");
        const std::string name = Str(p, "name", "a parameter", true);
        const std::string where = "parameter '" + name + "'";
        const std::string type = Str(p, "type", where, true);
        if (type == "float") {
            built.AddParameter(name, AnimatorParameterType::Float, Num(p, "default", 0.0f, where));
        } else if (type == "bool") {
            auto d = p.find("default");
            if (d != p.end() && !d->is_boolean()) throw AssetError(where + " \"default\" must be true or false");
            // The left side of the && guards the read, so a missing default means false.
            built.AddParameter(name, AnimatorParameterType::Bool, 0.0f, d != p.end() && d->get<bool>());
        } else if (type == "trigger") {
            built.AddParameter(name, AnimatorParameterType::Trigger);
        } else {
            throw AssetError(where + " has unknown type '" + type + "' (float, bool or trigger)");
        }
    }
    // Two clips of the same name are accepted, and the later one replaces the earlier.
    for (const auto& c : Array(json, "clips")) built.AddClip(AnimationClip::FromJson(c));
    for (const auto& s : Array(json, "states")) {
        if (!s.is_object()) throw AssetError("every state must be an object");
        const std::string name = Str(s, "name", "a state", true);
        const std::string where = "state '" + name + "'";
        const std::string clip = Str(s, "clip", where, false);
        // Checked ahead of AddState, which would only log and leave the state playing nothing.
        if (!clip.empty() && built.FindClip(clip) < 0) throw AssetError(where + " names no clip '" + clip + "'");
        // A second state of this name could never be found by name, so the transitions meant for
        // it would go to the first.
        if (built.FindState(name) >= 0) throw AssetError("state '" + name + "' is declared twice");
        built.AddState(name, clip, Num(s, "speed", 1.0f, where), Str(s, "speedParameter", where, false));
    }
    // Without this key the first state in the list stays the default.
    if (auto d = json.find("defaultState"); d != json.end()) {
        if (!d->is_string() || built.FindState(d->get<std::string>()) < 0)
            throw AssetError("\"defaultState\" must name a state");
        built.SetDefaultState(d->get<std::string>());
    }
    for (const auto& t : Array(json, "transitions")) {
        if (!t.is_object()) throw AssetError("every transition must be an object");
        const std::string from = Str(t, "from", "a transition", false);
        const std::string to = Str(t, "to", "a transition", true);
        const std::string where = "transition '" + (from.empty() ? std::string("Any") : from) + "' -> '" + to + "'";
        if ((!from.empty() && from != "Any" && built.FindState(from) < 0) || built.FindState(to) < 0)
            throw AssetError(where + " names an unknown state");
        // The reference is used only within this pass of the loop, before the next AddTransition
        // can move the elements.
        AnimatorTransition& tr = built.AddTransition(from, to, Num(t, "duration", 0.25f, where));
        // Null or absent means no exit time. Calling ExitTime in that case would turn the wait on.
        if (auto e = t.find("exitTime"); e != t.end() && !e->is_null()) tr.ExitTime(Num(t, "exitTime", 1.0f, where));
        if (auto s = t.find("canTransitionToSelf"); s != t.end()) {
            if (!s->is_boolean()) throw AssetError(where + " \"canTransitionToSelf\" must be true or false");
            tr.canTransitionToSelf = s->get<bool>();
        }
        for (const auto& c : Array(t, "conditions")) {
            if (!c.is_object()) throw AssetError(where + ": every condition must be an object");
            const std::string param = Str(c, "parameter", where + " condition", true);
            const int pi = built.FindParameter(param);
            if (pi < 0) throw AssetError(where + " tests an undeclared parameter '" + param + "'");
            const std::string mode = Str(c, "mode", where + " condition", true);
            const AnimatorParameterType type = built.Parameters()[static_cast<size_t>(pi)].type;
            AnimatorConditionMode m;
            if (mode == "if") m = AnimatorConditionMode::If;
            else if (mode == "ifNot") m = AnimatorConditionMode::IfNot;
            else if (mode == "greater") m = AnimatorConditionMode::Greater;
            else if (mode == "less") m = AnimatorConditionMode::Less;
            else throw AssetError(where + " has unknown condition mode '" + mode + "'");
            const bool numeric = m == AnimatorConditionMode::Greater || m == AnimatorConditionMode::Less;
            // Greater and less need a float, and the other modes need something else: "greater" on
            // a bool gives true != false and throws, "if" on a float gives false != true and
            // throws. A trigger passes that test with "ifNot", so the second line refuses it.
            if (numeric != (type == AnimatorParameterType::Float) ||
                (m == AnimatorConditionMode::IfNot && type == AnimatorParameterType::Trigger))
                throw AssetError(where + " tests '" + param + "' with a mode that does not fit its type");
            tr.When(param, m, Num(c, "threshold", 0.0f, where));
        }
    }
    // From here on the data has passed its checks. Only these members are replaced, and the bone
    // tables are derived again from the clips instead of being moved.
    _parameters = std::move(built._parameters);
    _clips = std::move(built._clips);
    _states = std::move(built._states);
    _transitions = std::move(built._transitions);
    _defaultState = built._defaultState;
    RebuildBones();
    // This controller's own count goes up. Taking over the scratch controller's count could repeat
    // a number that an animator is already bound to.
    ++_version;
}

namespace {
// Lets a resource file say "type": "AnimationStateMachine".
const bool g_controllerType = [] {
    // Runs while the constant is initialised at program start, so nothing has to call a
    // registration function.
    Resources::RegisterType<AnimationStateMachine>("AnimationStateMachine");
    return true;
}();
}  // namespace

}  // namespace Engine
