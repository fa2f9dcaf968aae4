#pragma once
#include <functional>

namespace Engine {

/// Registers a reset for a static of the game or its services; every new Runtime runs them
/// all, so no state leaks from one runtime (or test) into the next. Declare one at namespace
/// scope next to the static it resets.
class StaticReset {
public:
    explicit StaticReset(std::function<void()> reset);
    static void RunAll();
};

}  // namespace Engine
