#pragma once

namespace Game {

/// A scene controller the level controller sets up on its creation, in a fixed order.
class IInitializeble {
public:
    virtual ~IInitializeble() = default;
    virtual void Initialize() = 0;
};

}  // namespace Game
