#pragma once
#include <functional>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/EngineObject.h"

namespace Engine {

class PhysicsWorld;
class Transform;

/// A simulated rope (a chain of point masses) between two anchor transforms. Each end is held
/// at its anchor's world position every physics step; an end whose anchor is absent (never set
/// or destroyed) hangs free. The rope is built at the first physics step at which both anchors
/// exist, with the distance between them as its length, and rebuilt when its segment count or
/// mass change. Ropes do not collide with anything; a user may keep one out of a surface it
/// knows of (SetPointConstraint).
///
/// The chain is the engine's own: points move under gravity and pushes (position-based, one
/// velocity step per physics step), then length passes pull each link back to its rest length,
/// sweeping the chain in alternate directions, over-relaxed, one and a half passes per link so
/// long ropes hold their length as short ones do. Its points live in buffers made at the build, so a step allocates
/// nothing.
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
    /// Kilograms for the whole rope; default 1. Every point weighs the same share and nothing
    /// else pushes on a rope, so it does not change how a rope moves; a change rebuilds it.
    float Mass() const { return _mass; }
    void SetMass(float mass);
    /// Stretch resistance 0..1 (1 hardly stretches); default 1.
    float Stiffness() const { return _stiffness; }
    void SetStiffness(float stiffness);
    /// Fraction of point velocity lost per step, 0..1; default 0.02.
    float Damping() const { return _damping; }
    void SetDamping(float damping);

    /// Length passes per step over the whole chain (more hold a long rope's length better).
    int Passes() const { return _passes; }
    /// Length of the rope (world units): the distance between the anchors at the build, or what
    /// SetRestLength gave it since; 0 until built.
    float RestLength() const { return _restLink * static_cast<float>(_segmentCount); }
    /// Pays the rope out or takes it in to this length (world units) without rebuilding it: the
    /// points stay where they are and the length passes bring the chain to its new length over
    /// the next steps. Ignored until the rope is built, and for a length that is not finite and
    /// above 0.
    void SetRestLength(float length);

    /// Called with every free point (world position, in and out) after each step's length
    /// passes, so a user can keep the rope out of a surface it knows of: a point it moves keeps
    /// its velocity. Empty (no keep-out) by default; an empty function removes it.
    void SetPointConstraint(std::function<void(glm::vec3&)> constraint) { _constraint = std::move(constraint); }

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
    void Build();
    void Release();
    /// Holds the ends, moves the points by one step of dt seconds and restores link lengths.
    void Simulate(const glm::vec3& gravity, float dt);
    /// Steps the ropes in order, each exactly as Simulate does; ropes of one length have their
    /// length passes run side by side, so one chain's square roots and divisions overlap the
    /// next one's instead of each rope waiting on its own.
    static void SimulateAll(RopeSolver* const* ropes, size_t count, const glm::vec3& gravity, float dt);

    // One rope's length passes, as set up by Integrate.
    struct LinkJob {
        glm::vec3* points = nullptr;
        float k = 0.0f, rest = 0.0f;
        float firstA = 0.0f, firstB = 0.0f, lastA = 0.0f, lastB = 0.0f;
        int last = 0, passes = 0;
    };
    /// Moves the points one step and fills the job; false when there is nothing to solve.
    bool Integrate(const glm::vec3& gravity, float dt, LinkJob& job);
    /// Puts held ends back on their anchors and rebuilds a rope that lost its shape.
    void Finish();
    static void SolveLinks(const LinkJob* jobs, int count);

    Ref<SceneObject> _startAnchor;
    Ref<SceneObject> _endAnchor;
    int _segmentCount = 10;
    float _mass = 1.0f;
    float _stiffness = 1.0f;
    float _damping = 0.02f;
    glm::vec3 _acceleration{0.0f};
    std::function<void(glm::vec3&)> _constraint;

    std::vector<glm::vec3> _points;    // world positions, start to end; empty until built
    std::vector<glm::vec3> _previous;  // positions one step ago (velocity = difference / dt)
    float _restLink = 0.0f;            // rest length of one link
    int _passes = 8;
    glm::vec3 _startHold{0.0f}, _endHold{0.0f};  // this step's anchor poses, while held
    bool _holdStart = false, _holdEnd = false;
    bool _dirty = true;
    bool _registered = false;
};

}  // namespace Engine
