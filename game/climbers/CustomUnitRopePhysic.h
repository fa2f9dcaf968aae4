#pragma once
#include "engine/Component.h"
#include "engine/EngineObject.h"

namespace Engine {
class Transform;
}

namespace Game {

/// Pulls a limp climber towards the object its rope is connected to.
class CustomUnitRopePhysic : public Engine::Component {
public:
    /// The object this climber is pulled towards from now on.
    void Setup(Engine::Transform* connectedObject);
    /// nullptr when none (or destroyed).
    Engine::Transform* ConnectedObject() const;

private:
    Engine::Ref<Engine::SceneObject> _connectedObject;
};

}  // namespace Game
