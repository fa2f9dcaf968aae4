#pragma once
#include <cstdint>

namespace Game {

/// Stage of one level attempt; only moves forward within an attempt. Finish covers both the
/// win and the loss.
enum class LevelStage : std::int32_t { Start = 0, Playing = 1, Finish = 2 };

}  // namespace Game
