#pragma once
#include "engine/EngineObject.h"
#include "game/climbers/UnitsMovementController.h"

namespace Game {

class UnitsMovementController;

/// A component that reads or drives the level's climb controller; the level hands it in when the
/// scene is built, as it hands the level's context.
class ClimbUser {
public:
    virtual ~ClimbUser() = default;
    void SetUnitsMovementController(UnitsMovementController* climb) { _unitsMovementController = climb; }
    /// The climb controller, or nullptr (not handed in, or destroyed).
    UnitsMovementController* ClimbController() const { return _unitsMovementController.Get(); }

private:
    Engine::Ref<UnitsMovementController> _unitsMovementController;
};

}  // namespace Game
