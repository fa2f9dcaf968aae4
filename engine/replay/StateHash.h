#pragma once
#include <cstdint>

namespace Engine {

class Runtime;

/// A 64-bit digest of the state a replay must reproduce: the active and persistent scenes
/// (every live object's name, active flag and local pose, in hierarchy order), the clock, the
/// random stream's position and every key of the preference store. Exact bits: any drift
/// shows. Costs a walk over every object, so take it once a second, not every frame.
std::uint64_t StateHash(Runtime& runtime);

}  // namespace Engine
