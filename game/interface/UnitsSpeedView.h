#pragma once
#include "engine/Component.h"
#include "engine/EngineObject.h"
#include "game/climbers/ClimbUser.h"
#include "game/level/LevelContextUser.h"

namespace Engine {
class Image;
}

namespace Game {

/// The speed gauge: a filled image at the current speed over the level's max speed (0..1; 0
/// when the max speed is 0). Built in code: an Image on its object or below it (found on
/// creation unless set), typically of type Filled.
class UnitsSpeedView : public Engine::Component, public LevelContextUser, public ClimbUser {
public:
    // Authoring only.
    void SetFill(Engine::Image* fill);

protected:
    void OnCreate() override;
    void Update() override;

private:
    Engine::Ref<Engine::Image> _fill;
};

}  // namespace Game
