/*
 * Writes the number of the level being played into a text once, in Start; OnCreate has looked that
 * text up by then unless it was set.
 */
#include "game/interface/LevelNumberView.h"

#include "engine/SceneObject.h"
#include "engine/ui/Text.h"
#include "game/level/LevelContext.h"

namespace Game {

void LevelNumberView::SetLevelNubmerDisplay(Engine::Text* text) { _levelNubmerDisplay = text; }

void LevelNumberView::OnCreate() {
    if (!_levelNubmerDisplay) _levelNubmerDisplay = GetObject().GetComponentInChildren<Engine::Text>(true);
}

void LevelNumberView::Start() {
    LevelContext* level = Context();
    auto* text = _levelNubmerDisplay.Get();
    if (!level || !text) return;
    // Stored levels count from zero, so 0 reads "Level 1".
    text->SetText("Level " + std::to_string(static_cast<long long>(level->PrefsContainer().Level()) + 1));
}

}  // namespace Game
