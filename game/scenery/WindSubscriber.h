#pragma once
#include "engine/Component.h"
#include "engine/EngineObject.h"

namespace Engine {
class RopeSolver;
}

namespace Game {

/// Puts the rope solver on its object on the level's wind list on its first frame, so the
/// finish wind sways it, and cycles the wind zone's object so the zone takes up the new list.
class WindSubscriber : public Engine::Component {
protected:
    void Start() override;

private:
    Engine::Ref<Engine::RopeSolver> _solver;
};

}  // namespace Game
