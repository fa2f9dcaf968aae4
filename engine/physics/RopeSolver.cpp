#include "engine/physics/RopeSolver.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <BulletSoftBody/btSoftBody.h>
#include <BulletSoftBody/btSoftBodyHelpers.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/physics/PhysicsMath.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine {
using namespace PhysicsMath;

namespace {
constexpr int kMaxSegments = 256;
constexpr int kRopeUserIndex = 3;  // matches the physics world's tag for ropes
}  // namespace

RopeSolver::RopeSolver() = default;
RopeSolver::~RopeSolver() = default;

Transform* RopeSolver::StartAnchor() const {
    SceneObject* o = _startAnchor.Get();
    return o ? &o->GetTransform() : nullptr;
}
void RopeSolver::SetStartAnchor(Transform* anchor) { _startAnchor = anchor ? &anchor->Object() : nullptr; }
Transform* RopeSolver::EndAnchor() const {
    SceneObject* o = _endAnchor.Get();
    return o ? &o->GetTransform() : nullptr;
}
void RopeSolver::SetEndAnchor(Transform* anchor) { _endAnchor = anchor ? &anchor->Object() : nullptr; }

void RopeSolver::SetSegmentCount(int segments) {
    const int clamped = std::clamp(segments, 1, kMaxSegments);
    if (clamped != segments)
        Log::Warning("RopeSolver '" + GetObject().Name() + "': segment count " + std::to_string(segments) +
                     " is outside 1.." + std::to_string(kMaxSegments) + "; using " + std::to_string(clamped));
    if (clamped == _segmentCount) return;
    _segmentCount = clamped;
    _dirty = true;
}

void RopeSolver::SetMass(float mass) {
    if (!std::isfinite(mass) || mass <= 0.0f) {
        Log::Warning("RopeSolver '" + GetObject().Name() + "': mass " + std::to_string(mass) + " is invalid; keeping " +
                     std::to_string(_mass));
        return;
    }
    _mass = mass;
    _dirty = true;
}

void RopeSolver::SetStiffness(float stiffness) {
    _stiffness = std::isfinite(stiffness) ? std::clamp(stiffness, 0.0f, 1.0f) : _stiffness;
    if (_rope) {
        _rope->m_materials[0]->m_kLST = std::max(_stiffness, 1e-3f);
        _rope->m_bUpdateRtCst = true;
    }
}

void RopeSolver::SetDamping(float damping) {
    _damping = std::isfinite(damping) ? std::clamp(damping, 0.0f, 1.0f) : _damping;
    if (_rope) _rope->m_cfg.kDP = _damping;
}

int RopeSolver::PointCount() const { return _rope ? _rope->m_nodes.size() : 0; }

glm::vec3 RopeSolver::Point(int i) const {
    if (!_rope || i < 0 || i >= _rope->m_nodes.size()) return GetTransform().Position();
    return ToGlm(_rope->m_nodes[i].m_x);
}

void RopeSolver::AddAcceleration(const glm::vec3& acceleration) {
    if (IsFinite(acceleration)) _acceleration += acceleration;
}

void RopeSolver::OnEnable() {
    _registered = true;
    GetRuntime().GetModule<PhysicsWorld>().AddRope(*this);
}

void RopeSolver::OnDisable() {
    _registered = false;
    if (PhysicsWorld* world = GetRuntime().FindModule<PhysicsWorld>()) world->RemoveRope(*this);
}

void RopeSolver::Build(PhysicsWorld& world) {
    Release(world);
    SceneObject* start = _startAnchor.Get();
    SceneObject* end = _endAnchor.Get();
    if (!start || !end) return;  // wait for both ends
    btSoftBodyWorldInfo& info = world._world->getWorldInfo();
    const btVector3 from = ToBt(start->GetTransform().Position());
    const btVector3 to = ToBt(end->GetTransform().Position());
    _rope.reset(btSoftBodyHelpers::CreateRope(info, from, to, _segmentCount - 1, 0));
    _rope->m_materials[0]->m_kLST = std::max(_stiffness, 1e-3f);
    // Each pass moves a correction one link along the chain, so a longer rope needs more
    // passes to hold its length; a fixed count lets long ropes stretch.
    _rope->m_cfg.piterations = std::max(8, 3 * _segmentCount);
    _rope->m_cfg.kDP = _damping;
    _rope->m_cfg.collisions = 0;  // drawn decoration: it passes through everything
    const float nodeMass = _mass / static_cast<float>(_rope->m_nodes.size());
    for (int i = 0; i < _rope->m_nodes.size(); ++i) _rope->setMass(i, nodeMass);
    _rope->setUserIndex(kRopeUserIndex);
    // No broadphase group or mask: ropes meet nothing, queries included.
    world._world->addSoftBody(_rope.get(), 0, 0);
    _dirty = false;
}

void RopeSolver::Release(PhysicsWorld& world) {
    if (!_rope) return;
    world._world->removeSoftBody(_rope.get());
    _rope.reset();
}

void RopeSolver::PreStep(PhysicsWorld& world, float) {
    if (_dirty) Build(world);
    if (!_rope) {
        _acceleration = glm::vec3(0.0f);
        return;
    }
    const int last = _rope->m_nodes.size() - 1;
    const float nodeMass = _mass / static_cast<float>(last + 1);
    auto hold = [&](int index, SceneObject* anchor) {
        btSoftBody::Node& n = _rope->m_nodes[index];
        if (anchor) {
            if (n.m_im != 0.0f) _rope->setMass(index, 0.0f);
            const btVector3 p = ToBt(anchor->GetTransform().Position());
            n.m_x = p;
            n.m_q = p;
            n.m_v.setZero();
        } else if (n.m_im == 0.0f) {
            _rope->setMass(index, nodeMass);  // its anchor is gone: the end hangs free
        }
    };
    hold(0, _startAnchor.Get());
    hold(last, _endAnchor.Get());
    if (_acceleration != glm::vec3(0.0f)) {
        const btVector3 a = ToBt(_acceleration);
        for (int i = 0; i <= last; ++i) {
            btSoftBody::Node& n = _rope->m_nodes[i];
            if (n.m_im > 0.0f) n.m_f += a / n.m_im;
        }
        _rope->activate(true);
    }
    _acceleration = glm::vec3(0.0f);
}

}  // namespace Engine
