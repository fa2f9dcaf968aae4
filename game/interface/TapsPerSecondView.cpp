#include "game/interface/TapsPerSecondView.h"

#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/ui/Text.h"
#include "game/interface/NumberFormat.h"

namespace Game {

void TapsPerSecondView::SetTextDisplay(Engine::Text* text) { _textDisplay = text; }

void TapsPerSecondView::OnCreate() {
    if (!_textDisplay) _textDisplay = GetObject().GetComponentInChildren<Engine::Text>(true);
}

void TapsPerSecondView::Update() {
    timePassed += GetRuntime().GetTime().DeltaTime();
    if (timePassed < 1.0f) return;
    // The window ends on the first frame boundary past a second, so divide by its real length.
    if (auto* text = _textDisplay.Get()) text->SetText("TPS: " + NumberFormat::Fixed(taps / timePassed, 2));
    taps = 0.0f;
    timePassed = 0.0f;
}

}  // namespace Game
