#pragma once
#include <cstdint>

namespace AppCore {

/// Where a scene transition stands. Moves once, from OnGoing to Activated or Error.
enum class LoadSceneState : std::int32_t {
    OnGoing = 0,
    Error = 1,
    Activated = 2,
};

}  // namespace AppCore
