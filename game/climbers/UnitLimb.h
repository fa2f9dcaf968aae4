#pragma once
#include "engine/Component.h"
#include "engine/Event.h"

namespace Engine {
class Transform;
}

namespace Game {

/// One hand or foot of a climber. Raises OnTargetChanged with the hold's transform whenever it
/// takes a new hold on the rock.
class UnitLimb : public Engine::Component {
public:
    Engine::Event<Engine::Transform*> OnTargetChanged;
};

}  // namespace Game
