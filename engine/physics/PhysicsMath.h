/*
 * Converts vectors, rotations and poses between glm and Bullet by plain component copies, with no
 * change of axes or units, and tests values for NaN and infinity.
 */
#pragma once
// Conversions between the engine's glm types and Bullet's; used by the physics sources only.
#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>
#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Engine::PhysicsMath {

inline btVector3 ToBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
// Bullet takes w last and glm's constructor takes it first, so the two directions list the
// components in different orders.
inline btQuaternion ToBt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat ToGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
// The btTransform constructor takes the rotation before the origin, the reverse of this parameter
// order.
inline btTransform ToBt(const glm::vec3& p, const glm::quat& q) { return btTransform(ToBt(q), ToBt(p)); }

inline bool IsFinite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool IsFinite(float f) { return std::isfinite(f); }

}  // namespace Engine::PhysicsMath
