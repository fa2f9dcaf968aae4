#include "game/scenery/WindSubscriber.h"

#include "engine/SceneObject.h"
#include "engine/physics/RopeSolver.h"
#include "engine/physics/WindZone.h"
#include "game/flow/LevelManager.h"

namespace Game {

void WindSubscriber::Start() {
    _solver = GetComponent<Engine::RopeSolver>();
    LevelManager* level = LevelManager::Instance();
    Engine::WindZone* wind = level ? level->RopeWind() : nullptr;
    if (!wind || !_solver) return;
    wind->AddSolver(_solver.Get());
    // A zone takes up its list when it is enabled. One that is blowing is cycled; one still
    // off (the finish wind before the win) reads the list when the win switches it on, and
    // must not start blowing here.
    Engine::SceneObject& zone = wind->GetObject();
    if (!zone.ActiveInHierarchy()) return;
    zone.SetActive(false);
    zone.SetActive(true);
}

}  // namespace Game
