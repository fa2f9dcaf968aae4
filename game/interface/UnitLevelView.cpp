#include "game/interface/UnitLevelView.h"

#include "engine/SceneObject.h"

namespace Game {

void UnitLevelView::Init(Engine::Transform* target) { _target = target ? &target->Object() : nullptr; }

void UnitLevelView::UpdateLevelText(int level) { _text = "Lvl " + std::to_string(level); }

Engine::Transform* UnitLevelView::Target() const {
    if (auto* o = _target.Get()) return &o->GetTransform();
    return nullptr;
}

}  // namespace Game
