#include "game/scenery/EnvParticles.h"

#include <algorithm>

#include "game/climbers/Unit.h"
#include "game/climbers/UnitsMovementController.h"
#include "game/flow/LevelManager.h"

namespace Game {

void EnvParticles::UpdatePosition() {
    LevelManager* level = LevelManager::Instance();
    UnitsMovementController* movement = level ? level->UnitsMovementController() : nullptr;
    Unit* first = movement ? movement->FirstUnit() : nullptr;
    if (!first) return;
    glm::vec3 p = GetTransform().Position();
    p.y = std::max(_minHeight, first->GetTransform().Position().y + _offset);
    GetTransform().SetPosition(p);
}

}  // namespace Game
