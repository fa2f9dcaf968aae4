#include "game/climbers/CustomUnitRopePhysic.h"

#include "engine/SceneObject.h"

namespace Game {

void CustomUnitRopePhysic::Setup(Engine::Transform* connectedObject) {
    _connectedObject = connectedObject ? &connectedObject->Object() : nullptr;
}

Engine::Transform* CustomUnitRopePhysic::ConnectedObject() const {
    if (auto* o = _connectedObject.Get()) return &o->GetTransform();
    return nullptr;
}

}  // namespace Game
