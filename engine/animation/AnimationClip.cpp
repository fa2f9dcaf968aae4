/*
 * Builds keyframe clips and samples them. Keys arrive from code or from FromJson, and both go
 * through the same Add methods, which keep each list sorted by time. Playback first turns played
 * seconds into a clip time with SampleTime, then asks SamplePosition and SampleRotation for a
 * bone's values at that time. Both rely on the sorted order, because they find the surrounding
 * keys by binary search.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/Resources.h"
#include "engine/Transform.h"

namespace Engine {

AnimationClip::AnimationClip(std::string name, float length, bool loop) : _name(std::move(name)), _loop(loop) {
    SetLength(length);
}

// Creates the track on first use, so a bone has one track here however many keys or JSON entries
// name it.
BoneTrack& AnimationClip::Track(const std::string& bone) {
    for (BoneTrack& t : _tracks)
        if (t.bone == bone) return t;
    _tracks.push_back(BoneTrack{bone, {}, {}});
    return _tracks.back();
}

namespace {
template <class Key, class Value>
void InsertKey(std::vector<Key>& keys, float time, Value value) {
    // upper_bound places a key after those with an equal time, so keys may be added in any order
    // and ties keep the order they were added in.
    auto at = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
    keys.insert(at, Key{time, std::move(value)});
}

// Index of the last key at or before time, and the blend towards the next one.
template <class Key>
void Locate(const std::vector<Key>& keys, float time, size_t& index, float& blend) {
    // Finds the first key strictly later than time. With keys at 1 and 3 and time 2.5, that is the
    // key at 3, so index is 0 and blend is (2.5 - 1) / 2 = 0.75. Among keys sharing a time, the
    // last one added wins once that time is reached, which allows a sudden jump.
    auto after = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
    // Before the first key its value holds; there is no blend in from a default pose. The list
    // must not be empty, since index 0 is returned regardless.
    if (after == keys.begin()) {
        index = 0;
        blend = 0.0f;
        return;
    }
    index = static_cast<size_t>(after - keys.begin()) - 1;
    // Past the last key its value holds. A looping clip is not blended from here back to its first
    // key.
    if (after == keys.end()) {
        blend = 0.0f;
        return;
    }
    const float span = after->time - keys[index].time;
    blend = span > 0.0f ? (time - keys[index].time) / span : 0.0f;
}
}  // namespace

void AnimationClip::AddPositionKey(const std::string& bone, float time, const glm::vec3& position) {
    InsertKey(Track(bone).positions, time, position);
}

void AnimationClip::AddRotationKey(const std::string& bone, float time, const glm::quat& rotation) {
    // Stored rotations are unit length, as the slerp in SampleRotation expects.
    InsertKey(Track(bone).rotations, time, glm::normalize(rotation));
}

void AnimationClip::AddRotationKey(const std::string& bone, float time, const glm::vec3& eulerDegrees) {
    // Converted once here, so sampling blends quaternions rather than angles: halfway from 350 to
    // 10 degrees about one axis is 0, not 180.
    AddRotationKey(bone, time, EulerToQuat(eulerDegrees));
}

void AnimationClip::AddEvent(float time, std::string name) {
    InsertKey(_events, time, std::move(name));
}

// A clip of length 2 played for 5 seconds gives 1 when looping and 2 when not. At exactly 4
// seconds the loop is back at 0, so a looping clip does not land on its end time. The remainder is
// taken in double to keep precision over long play times.
float AnimationClip::SampleTime(double playedSeconds) const {
    if (_length <= 0.0f || playedSeconds <= 0.0) return 0.0f;
    if (!_loop) return static_cast<float>(std::min(playedSeconds, static_cast<double>(_length)));
    return static_cast<float>(std::fmod(playedSeconds, static_cast<double>(_length)));
}

namespace {
// The keyed value at time, blended towards the next key with `blend`; false without keys.
template <class Key, class Value, class Blend>
bool SampleKeys(const std::vector<Key>& keys, float time, Value& out, Blend blendValues) {
    // Without keys `out` is left untouched, so the caller's own value stands.
    if (keys.empty()) return false;
    size_t i;
    float blend;
    Locate(keys, time, i, blend);
    // A blend above 0 comes only from Locate finding a later key, so keys[i + 1] exists whenever
    // it is read.
    out = blend > 0.0f ? blendValues(keys[i].value, keys[i + 1].value, blend) : keys[i].value;
    return true;
}
}  // namespace

bool AnimationClip::SamplePosition(const BoneTrack& track, float time, glm::vec3& out) {
    return SampleKeys(track.positions, time, out,
                      [](const glm::vec3& a, const glm::vec3& b, float t) { return glm::mix(a, b, t); });
}

bool AnimationClip::SampleRotation(const BoneTrack& track, float time, glm::quat& out) {
    // slerp turns the shorter way round, whichever sign the two quaternions carry.
    return SampleKeys(track.rotations, time, out,
                      [](const glm::quat& a, const glm::quat& b, float t) { return glm::slerp(a, b, t); });
}

namespace {
float Number(const nlohmann::json& j, const std::string& where) {
    if (!j.is_number()) throw AssetError(where + " must be a number");
    const float v = j.get<float>();
    // Tested after the conversion to float: 1e39 is a valid JSON number but too large for a float.
    if (!std::isfinite(v)) throw AssetError(where + " must be finite");
    return v;
}
}  // namespace

// Any malformed part throws AssetError naming the clip, and the bone where there is one, so no
// half-read clip is returned. Length, loop, tracks and events are optional, and unknown members
// are ignored. Key times are not compared with the length.
AnimationClip AnimationClip::FromJson(const nlohmann::json& json) {
    if (!json.is_object()) throw AssetError("a clip must be an object");
    auto name = json.find("name");
    if (name == json.end() || !name->is_string() || name->get<std::string>().empty())
        throw AssetError("a clip needs a \"name\" string");
    const std::string where = "clip '" + name->get<std::string>() + "'";
    AnimationClip clip(name->get<std::string>(), 0.0f);
    if (auto l = json.find("length"); l != json.end()) {
        const float length = Number(*l, where + " \"length\"");
        if (length < 0.0f) throw AssetError(where + " \"length\" must not be negative");
        clip.SetLength(length);
    }
    if (auto l = json.find("loop"); l != json.end()) {
        if (!l->is_boolean()) throw AssetError(where + " \"loop\" must be true or false");
        clip.SetLoop(l->get<bool>());
    }
    if (auto tracks = json.find("tracks"); tracks != json.end()) {
        if (!tracks->is_array()) throw AssetError(where + " \"tracks\" must be an array");
        for (const auto& t : *tracks) {
            auto bone = t.is_object() ? t.find("bone") : t.end();
            if (!t.is_object() || bone == t.end() || !bone->is_string())
                throw AssetError(where + ": every track needs a \"bone\" string");
            const std::string b = bone->get<std::string>();
            const std::string at = where + " bone '" + b + "'";
            if (auto keys = t.find("position"); keys != t.end()) {
                if (!keys->is_array()) throw AssetError(at + " \"position\" must be an array of [t, x, y, z]");
                for (const auto& k : *keys) {
                    if (!k.is_array() || k.size() != 4) throw AssetError(at + " position keys are [t, x, y, z]");
                    clip.AddPositionKey(b, Number(k[0], at + " key time"),
                                        {Number(k[1], at + " x"), Number(k[2], at + " y"), Number(k[3], at + " z")});
                }
            }
            if (auto keys = t.find("rotation"); keys != t.end()) {
                if (!keys->is_array()) throw AssetError(at + " \"rotation\" must be an array of keys");
                for (const auto& k : *keys) {
                    // The element count picks the form: four numbers are a time and Euler degrees,
                    // five are a time and a quaternion with w first, the order glm's constructor
                    // takes.
                    if (!k.is_array() || (k.size() != 4 && k.size() != 5))
                        throw AssetError(at + " rotation keys are [t, ex, ey, ez] or [t, w, x, y, z]");
                    const float time = Number(k[0], at + " key time");
                    if (k.size() == 4) {
                        clip.AddRotationKey(b, time, glm::vec3(Number(k[1], at), Number(k[2], at), Number(k[3], at)));
                    } else {
                        const glm::quat q(Number(k[1], at), Number(k[2], at), Number(k[3], at), Number(k[4], at));
                        // A quaternion of nearly zero length describes no rotation, so it is
                        // refused before AddRotationKey normalizes it.
                        if (glm::length(q) < 1e-6f) throw AssetError(at + " has a zero rotation key");
                        clip.AddRotationKey(b, time, q);
                    }
                }
            }
        }
    }
    if (auto events = json.find("events"); events != json.end()) {
        if (!events->is_array()) throw AssetError(where + " \"events\" must be an array");
        for (const auto& e : *events) {
            auto n = e.is_object() ? e.find("name") : e.end();
            // Checking for "time" here matters because operator[] on a const JSON object requires
            // the key to exist.
            if (!e.is_object() || n == e.end() || !n->is_string() || !e.contains("time"))
                throw AssetError(where + ": every event needs a \"time\" and a \"name\"");
            clip.AddEvent(Number(e["time"], where + " event time"), n->get<std::string>());
        }
    }
    return clip;
}

}  // namespace Engine
