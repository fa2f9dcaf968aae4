#pragma once
#include <memory>

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/EngineObject.h"

class btSoftBody;

namespace Engine {

class PhysicsWorld;
class Transform;

/// A simulated rope (a chain of point masses) between two anchor transforms. Each end is held
/// at its anchor's world position every physics step; an end whose anchor is absent (never set
/// or destroyed) hangs free. The rope is built at the first physics step at which both anchors
/// exist, with the distance between them as its length, and rebuilt when its segment count or
/// mass change. Ropes do not collide with anything.
class RopeSolver : public Component {
public:
    RopeSolver();
    ~RopeSolver() override;

    /// Anchor transforms; not owned (kept as weak references to their objects).
    Transform* StartAnchor() const;
    void SetStartAnchor(Transform* anchor);
    Transform* EndAnchor() const;
    void SetEndAnchor(Transform* anchor);

    /// Segments between the two ends, 1..256; default 10.
    int SegmentCount() const { return _segmentCount; }
    void SetSegmentCount(int segments);
    /// Kilograms for the whole rope; default 1.
    float Mass() const { return _mass; }
    void SetMass(float mass);
    /// Stretch resistance 0..1 (1 hardly stretches); default 1.
    float Stiffness() const { return _stiffness; }
    void SetStiffness(float stiffness);
    /// Fraction of point velocity lost per step, 0..1; default 0.02.
    float Damping() const { return _damping; }
    void SetDamping(float damping);

    /// Points of the rope, start to end; 0 until the rope is built. Segment count + 1 after.
    int PointCount() const;
    /// World position of point i (0 = start end), as of the last physics step. An index outside
    /// 0..PointCount()-1 reads the solver object's own position.
    glm::vec3 Point(int i) const;

    /// Pushes every free point with this acceleration (units/s²) during the next physics step.
    /// Wind zones call this; forces add up.
    void AddAcceleration(const glm::vec3& acceleration);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    void Build(PhysicsWorld& world);
    void Release(PhysicsWorld& world);
    void PreStep(PhysicsWorld& world, float dt);

    Ref<SceneObject> _startAnchor;
    Ref<SceneObject> _endAnchor;
    int _segmentCount = 10;
    float _mass = 1.0f;
    float _stiffness = 1.0f;
    float _damping = 0.02f;
    glm::vec3 _acceleration{0.0f};

    std::unique_ptr<btSoftBody> _rope;
    bool _dirty = true;
    bool _registered = false;
};

}  // namespace Engine
