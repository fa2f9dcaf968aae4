#pragma once
#include <cstdint>

namespace Game {

/// What a climber is doing.
enum class UnitState : std::int32_t { Walking = 0, Climbing = 1, Hanging = 2, FinishAnimation = 3 };

}  // namespace Game
