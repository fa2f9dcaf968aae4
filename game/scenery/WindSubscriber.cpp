#include "game/scenery/WindSubscriber.h"

#include "engine/SceneObject.h"
#include "engine/physics/RopeSolver.h"
#include "engine/physics/WindZone.h"

namespace Game {

void WindSubscriber::SetRopeWind(Engine::WindZone* wind) { _ropeWind = wind; }

void WindSubscriber::Start() {
    _solver = GetComponent<Engine::RopeSolver>();
    Engine::WindZone* wind = _ropeWind.Get();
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
