#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace Engine {

/// A bone's local position at a time (seconds into the clip).
struct PositionKey {
    float time = 0.0f;
    glm::vec3 value{0.0f};
};

/// A bone's local rotation at a time (seconds into the clip).
struct RotationKey {
    float time = 0.0f;
    glm::quat value{1.0f, 0.0f, 0.0f, 0.0f};
};

/// The keys of one bone, found by name under the animator's object. Keys are kept in time order.
struct BoneTrack {
    std::string bone;
    std::vector<PositionKey> positions;
    std::vector<RotationKey> rotations;
};

/// A named operation called on the animator's receivers when playback passes its time.
struct AnimationEvent {
    float time = 0.0f;
    std::string name;
};

/// Keyframed motion of some bones over a length of time, with events. Values between keys
/// are interpolated linearly (rotations by slerp); before the first and after the last key the
/// nearest key holds. Plain value type, owned by its AnimationStateMachine.
class AnimationClip {
public:
    AnimationClip() = default;
    /// Length in seconds (negative counts as 0).
    AnimationClip(std::string name, float length, bool loop = false);

    const std::string& Name() const { return _name; }
    float Length() const { return _length; }
    void SetLength(float seconds) { _length = seconds > 0.0f ? seconds : 0.0f; }
    bool Loop() const { return _loop; }
    void SetLoop(bool loop) { _loop = loop; }

    void AddPositionKey(const std::string& bone, float time, const glm::vec3& position);
    void AddRotationKey(const std::string& bone, float time, const glm::quat& rotation);
    /// Euler degrees in the transform's convention (z, x, y).
    void AddRotationKey(const std::string& bone, float time, const glm::vec3& eulerDegrees);
    void AddEvent(float time, std::string name);

    const std::vector<BoneTrack>& Tracks() const { return _tracks; }
    /// In time order; events at equal times keep the order they were added in.
    const std::vector<AnimationEvent>& Events() const { return _events; }

    /// The clip time (seconds) shown after playing this many seconds: wrapped for a loop,
    /// held at the end otherwise.
    float SampleTime(double playedSeconds) const;
    /// False when the track has no such keys.
    static bool SamplePosition(const BoneTrack& track, float time, glm::vec3& out);
    static bool SampleRotation(const BoneTrack& track, float time, glm::quat& out);

    /// {"name", "length", "loop", "tracks": [{"bone", "position": [[t, x, y, z]...],
    /// "rotation": [[t, ex, ey, ez] (Euler degrees) or [t, w, x, y, z]...]}],
    /// "events": [{"time", "name"}]}. Throws AssetError naming the bad field.
    static AnimationClip FromJson(const nlohmann::json& json);

private:
    BoneTrack& Track(const std::string& bone);

    std::string _name;
    float _length = 0.0f;
    bool _loop = false;
    std::vector<BoneTrack> _tracks;
    std::vector<AnimationEvent> _events;
};

}  // namespace Engine
