#pragma once
#include "engine/Component.h"
#include "game/level/IInitializeble.h"

namespace Game {

/// The first-run tutorial. Set up by the level controller after the board.
class TutorialController : public Engine::Component, public IInitializeble {
public:
    /// Prepares the tutorial for this attempt. The hints themselves come with the interface.
    void Initialize() override;
};

}  // namespace Game
