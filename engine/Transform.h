#pragma once
#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Engine {

class SceneObject;
class Transform;

/// Hears when a watched transform's world pose may have changed: once per change between two
/// reads of the pose, for its own edits and its ancestors'. Lets a system visit only what moved.
class TransformWatcher {
public:
    virtual void TransformMoved(Transform& t) = 0;

protected:
    ~TransformWatcher() = default;
};

enum class Space { Self = 0, World = 1 };

/// Position, rotation and scale of a scene object relative to its parent.
/// Euler angles are degrees, applied in the order z, x, y. y is up, +z forward.
/// Owned by its scene object; the hierarchy itself lives on SceneObject.
class Transform {
public:
    explicit Transform(SceneObject& owner) : _owner(owner) {}

    SceneObject& Object() const { return _owner; }
    Transform* Parent() const;
    /// Re-parents; with worldPositionStays the world pose is kept. nullptr makes a root.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    size_t ChildCount() const;
    Transform& Child(size_t index) const;
    bool IsChildOf(const Transform& ancestor) const;

    glm::vec3 LocalPosition() const { return _localPosition; }
    void SetLocalPosition(const glm::vec3& p);
    glm::quat LocalRotation() const { return _localRotation; }
    void SetLocalRotation(const glm::quat& q);
    glm::vec3 LocalScale() const { return _localScale; }
    void SetLocalScale(const glm::vec3& s);
    glm::vec3 LocalEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);

    glm::vec3 Position() const { return glm::vec3(LocalToWorld()[3]); }
    void SetPosition(const glm::vec3& p);
    glm::quat Rotation() const {
        if (_dirty) Recompute();
        return _worldRotation;
    }
    void SetRotation(const glm::quat& q);
    glm::vec3 EulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);
    /// World scale, ignoring shear.
    glm::vec3 LossyScale() const;
    void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q);

    // Read far more often than anything moves: the unmoved case stays at the caller.
    const glm::mat4& LocalToWorld() const { return _dirty ? Recompute() : _world; }
    glm::mat4 WorldToLocal() const { return glm::inverse(LocalToWorld()); }
    glm::vec3 TransformPoint(const glm::vec3& p) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
    glm::vec3 TransformDirection(const glm::vec3& d) const { return Rotation() * d; }
    glm::vec3 InverseTransformDirection(const glm::vec3& d) const;

    glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }

    void Translate(const glm::vec3& delta, Space space = Space::Self);
    void Rotate(const glm::vec3& eulerDegrees, Space space = Space::Self);
    /// Turns so +z points at target, with +y as close to worldUp as possible.
    void LookAt(const glm::vec3& target, const glm::vec3& worldUp = glm::vec3(0, 1, 0));

    /// Bumped whenever this transform's world pose may have changed (own or ancestor's edit).
    std::uint64_t Version() const {
        if (_dirty) Recompute();
        return _version;
    }
    /// One watcher per transform (not owned; nullptr stops watching). The watcher must stop
    /// watching before it goes away.
    void SetWatcher(TransformWatcher* watcher) { _watcher = watcher; }
    TransformWatcher* Watcher() const { return _watcher; }

private:
    friend class Runtime;  // puts parked trees back as they were built
    void MarkDirty();
    /// Works out the world pose again from the parent's and the local one.
    const glm::mat4& Recompute() const;

    SceneObject& _owner;
    TransformWatcher* _watcher = nullptr;
    glm::vec3 _localPosition{0.0f};
    glm::quat _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _localScale{1.0f};
    mutable glm::mat4 _world{1.0f};
    mutable glm::quat _worldRotation{1.0f, 0.0f, 0.0f, 0.0f};
    mutable bool _dirty = true;
    mutable std::uint64_t _version = 0;
};

/// Euler helpers in the transform's convention (degrees, applied z, x, y).
glm::quat EulerToQuat(const glm::vec3& degrees);
/// Angles in [0, 360).
glm::vec3 QuatToEuler(const glm::quat& q);

}  // namespace Engine
