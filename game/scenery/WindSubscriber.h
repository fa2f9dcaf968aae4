#pragma once
#include "engine/Component.h"
#include "engine/EngineObject.h"

namespace Engine {
class RopeSolver;
class WindZone;
}

namespace Game {

/// Puts the rope solver on its object on the level's wind list on its first frame, so the
/// finish wind sways it, and cycles the wind zone's object so the zone takes up the new list.
class WindSubscriber : public Engine::Component {
public:
    /// The level's rope wind; handed in before the first frame by whoever builds the rope.
    void SetRopeWind(Engine::WindZone* wind);

protected:
    void Start() override;

private:
    Engine::Ref<Engine::RopeSolver> _solver;
    Engine::Ref<Engine::WindZone> _ropeWind;
};

}  // namespace Game
