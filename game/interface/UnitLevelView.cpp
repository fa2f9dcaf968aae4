#include "game/interface/UnitLevelView.h"

#include "engine/SceneObject.h"
#include "engine/ui/Text.h"

namespace Game {

void UnitLevelView::SetLevelDisplay(Engine::Text* display) { _levelDisplay = display; }

void UnitLevelView::OnCreate() {
    UIFollowObject::OnCreate();
    if (!_levelDisplay) _levelDisplay = GetObject().GetComponentInChildren<Engine::Text>(true);
}

void UnitLevelView::UpdateLevelText(int level) {
    _text = "Lvl " + std::to_string(level);
    if (auto* display = _levelDisplay.Get()) display->SetText(_text);
}

}  // namespace Game
