#pragma once
#include <cstdint>

#include "engine/physics/Collider.h"

namespace Game::ClimberPhysics {

/// Collision categories of the climb (the authored content uses the same bits). Anything else
/// keeps the default category 1 and counts as rock for the sweep.
inline constexpr std::uint32_t kRock = 1u << 1;
/// A hold marker on a chunk.
inline constexpr std::uint32_t kHold = 1u << 2;
/// A limb's trigger volume.
inline constexpr std::uint32_t kLimb = 1u << 3;
/// Solid parts of a limp climber's body.
inline constexpr std::uint32_t kRagdoll = 1u << 4;

/// Limb triggers meet holds only; the group keeps them off their own body.
inline Engine::CollisionFilter LimbFilter(int group) { return {kLimb, kHold, group}; }
/// Holds meet limbs only, so the rock sweep and the ragdolls pass through them.
inline Engine::CollisionFilter HoldFilter() { return {kHold, kLimb, 0}; }
/// Ragdoll parts lean on the rock and on other climbers, never on their own parts or on holds.
inline Engine::CollisionFilter RagdollFilter(int group) { return {kRagdoll, 1u | kRock | kRagdoll, group}; }
/// What the climber's sweep towards the rock looks for: anything but climbers and holds.
inline constexpr std::uint32_t kRockSweepMask = Engine::kAllCategories & ~(kRagdoll | kLimb | kHold);

}  // namespace Game::ClimberPhysics
