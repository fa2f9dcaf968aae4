// The world pose is rebuilt whenever something moved: glm inlined here makes that a plain run
// of arithmetic (the same operations in the same order, so the same results) instead of calls.
#define GLM_FORCE_INLINE
#include "engine/Transform.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"

namespace Engine {
namespace {
std::uint64_t g_worldVersion = 0;
constexpr float kRadToDeg = 57.29577951308232f;
constexpr float kDegToRad = 0.017453292519943295f;
float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f) d += 360.0f;
    if (d >= 360.0f) d -= 360.0f;
    return d;
}

// a * b, four rows at once: each lane does glm's own sum for its row in glm's order
// (((a0 * b0 + a1 * b1) + a2 * b2) + a3 * b3), so every element has the very bits glm gives.
inline glm::mat4 Multiply(const glm::mat4& a, const glm::mat4& b) {
#if defined(__SSE__)
    const __m128 a0 = _mm_loadu_ps(&a[0][0]), a1 = _mm_loadu_ps(&a[1][0]), a2 = _mm_loadu_ps(&a[2][0]),
                 a3 = _mm_loadu_ps(&a[3][0]);
    glm::mat4 out;
    for (int i = 0; i < 4; ++i) {
        __m128 r = _mm_mul_ps(a0, _mm_set1_ps(b[i][0]));
        r = _mm_add_ps(r, _mm_mul_ps(a1, _mm_set1_ps(b[i][1])));
        r = _mm_add_ps(r, _mm_mul_ps(a2, _mm_set1_ps(b[i][2])));
        r = _mm_add_ps(r, _mm_mul_ps(a3, _mm_set1_ps(b[i][3])));
        _mm_storeu_ps(&out[i][0], r);
    }
    return out;
#else
    return a * b;
#endif
}
}  // namespace

glm::quat EulerToQuat(const glm::vec3& d) {
    return glm::angleAxis(d.y * kDegToRad, glm::vec3(0, 1, 0)) * glm::angleAxis(d.x * kDegToRad, glm::vec3(1, 0, 0)) *
           glm::angleAxis(d.z * kDegToRad, glm::vec3(0, 0, 1));
}

glm::vec3 QuatToEuler(const glm::quat& q) {
    // R = Ry * Rx * Rz; glm matrices are m[column][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    const float r12 = m[2][1];
    float x, y, z;
    if (std::abs(r12) < 0.99999f) {
        x = std::asin(-r12);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: z folds into y.
        x = r12 < 0.0f ? 1.5707963f : -1.5707963f;
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {Wrap360(x * kRadToDeg), Wrap360(y * kRadToDeg), Wrap360(z * kRadToDeg)};
}

Transform* Transform::Parent() const { return _owner._parent ? &_owner._parent->_transform : nullptr; }
size_t Transform::ChildCount() const { return _owner.ChildCount(); }
Transform& Transform::Child(size_t index) const { return _owner.Child(index)._transform; }

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->Parent())
        if (t == &ancestor) return true;
    return false;
}

void Transform::MarkDirty() {
    // A dirty transform always has dirty descendants, so the walk can stop there.
    if (_dirty) return;
    _dirty = true;
    if (_watcher) _watcher->TransformMoved(*this);
    for (auto& child : _owner._children) child->_transform.MarkDirty();
}

const glm::mat4& Transform::Recompute() const {
    // The bones the IK moves are rebuilt several times a frame: the products go four lanes at
    // a time, the same sums as translate * rotation * scale would do.
    const glm::mat4 local =
        Multiply(Multiply(glm::translate(glm::mat4(1.0f), _localPosition), glm::mat4_cast(_localRotation)),
                 glm::scale(glm::mat4(1.0f), _localScale));
    if (const Transform* p = Parent()) {
        _world = Multiply(p->LocalToWorld(), local);
        _worldRotation = glm::normalize(p->_worldRotation * _localRotation);
    } else {
        _world = local;
        _worldRotation = _localRotation;
    }
    _dirty = false;
    _version = ++g_worldVersion;
    return _world;
}

void Transform::SetLocalPosition(const glm::vec3& p) {
    _localPosition = p;
    MarkDirty();
}
void Transform::SetLocalRotation(const glm::quat& q) {
    _localRotation = glm::normalize(q);
    MarkDirty();
}
void Transform::SetLocalScale(const glm::vec3& s) {
    _localScale = s;
    MarkDirty();
}
glm::vec3 Transform::LocalEulerAngles() const { return QuatToEuler(_localRotation); }
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(EulerToQuat(degrees)); }

void Transform::SetPosition(const glm::vec3& p) {
    if (const Transform* parent = Parent()) SetLocalPosition(glm::vec3(glm::inverse(parent->LocalToWorld()) * glm::vec4(p, 1.0f)));
    else SetLocalPosition(p);
}
void Transform::SetRotation(const glm::quat& q) {
    if (const Transform* parent = Parent()) SetLocalRotation(glm::inverse(parent->Rotation()) * q);
    else SetLocalRotation(q);
}
glm::vec3 Transform::EulerAngles() const { return QuatToEuler(Rotation()); }
void Transform::SetEulerAngles(const glm::vec3& degrees) { SetRotation(EulerToQuat(degrees)); }
void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    SetPosition(p);
    SetRotation(q);
}

glm::vec3 Transform::LossyScale() const {
    const Transform* parent = Parent();
    return parent ? parent->LossyScale() * _localScale : _localScale;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const { return glm::vec3(LocalToWorld() * glm::vec4(p, 1.0f)); }
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(glm::inverse(LocalToWorld()) * glm::vec4(p, 1.0f));
}
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& d) const { return glm::inverse(Rotation()) * d; }

void Transform::Translate(const glm::vec3& delta, Space space) {
    SetPosition(Position() + (space == Space::Self ? Rotation() * delta : delta));
}

void Transform::Rotate(const glm::vec3& eulerDegrees, Space space) {
    const glm::quat r = EulerToQuat(eulerDegrees);
    if (space == Space::Self) SetLocalRotation(_localRotation * r);
    else SetRotation(r * Rotation());
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    const glm::vec3 dir = target - Position();
    if (glm::dot(dir, dir) < 1e-12f) return;
    const glm::vec3 f = glm::normalize(dir);
    glm::vec3 r = glm::cross(worldUp, f);
    if (glm::dot(r, r) < 1e-12f) r = glm::cross(glm::vec3(0, 0, 1), f);  // up parallel to the view
    if (glm::dot(r, r) < 1e-12f) r = glm::vec3(1, 0, 0);
    r = glm::normalize(r);
    const glm::vec3 u = glm::cross(f, r);
    SetRotation(glm::quat_cast(glm::mat3(r, u, f)));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    SceneObject& o = _owner;
    if (!o.IsAlive() || parent == Parent()) return;
    if (parent && parent->_owner.IsDestroying()) {
        // It would be freed with its new parent while the runtime still lists its components.
        Log::Warning("'" + o.Name() + "' stays where it is: its new parent '" + parent->_owner.Name() +
                     "' is being destroyed");
        return;
    }
    if (parent && parent->IsChildOf(*this)) {
        Log::Error("Cannot parent '" + o.Name() + "' under its own descendant '" + parent->_owner.Name() + "'");
        return;
    }
    const glm::vec3 pos = Position();
    const glm::quat rot = Rotation();
    const glm::vec3 scale = LossyScale();

    Runtime& runtime = o.GetRuntime();
    std::unique_ptr<SceneObject> self;
    runtime.DetachFromContainer(o, self);
    if (!self) return;
    if (parent) {
        SceneObject& p = parent->_owner;
        o._parent = &p;
        if (o._scene != p._scene) runtime.SetSceneRecursive(o, p._scene);
        p._children.push_back(std::move(self));
    } else {
        o._parent = nullptr;
        o._scene->_roots.push_back(std::move(self));
    }
    MarkDirty();
    if (worldPositionStays) {
        SetPosition(pos);
        SetRotation(rot);
        const glm::vec3 ps = parent ? parent->LossyScale() : glm::vec3(1.0f);
        SetLocalScale(glm::vec3(ps.x != 0 ? scale.x / ps.x : scale.x, ps.y != 0 ? scale.y / ps.y : scale.y,
                                ps.z != 0 ? scale.z / ps.z : scale.z));
    }
    runtime.RefreshHierarchyActive(o);
}

}  // namespace Engine
