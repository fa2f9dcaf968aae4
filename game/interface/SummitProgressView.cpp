/*
 * Redraws the way to the summit every frame: the bar's fill, the summit's height and the marker of
 * the best height. SummitHeight is the common scale, dividing both the climbed distance in
 * Progress and the best height in Update. Texts go through Show, which remembers the last value
 * written to each.
 */
#include "game/interface/SummitProgressView.h"

#include <algorithm>
#include <cmath>

#include "engine/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/climbers/UnitsMovementController.h"
#include "game/interface/ClimbedDistanceView.h"
#include "game/level/LevelContext.h"
#include "game/level/LevelSettings.h"

namespace Game {
namespace {
// The win comes this far below the base of the finish chunk.
constexpr float kWinBelowFinish = 2.0f;
}  // namespace

void SummitProgressView::SetFill(Engine::Image* fill) { _fill = fill; }
void SummitProgressView::SetBar(Engine::RectTransform* bar) { _bar = bar; }
void SummitProgressView::SetBestMarker(Engine::RectTransform* marker) { _bestMarker = marker; }
void SummitProgressView::SetBestText(Engine::Text* text) { _bestText = text; }
void SummitProgressView::SetSummitText(Engine::Text* text) { _summitText = text; }

float SummitProgressView::SummitHeight() const {
    LevelContext* level = Context();
    const LevelSettings* settings = level ? level->LevelSettings() : nullptr;
    // This level's own mountain: later levels are taller.
    const float height =
        settings ? settings->MountainHeightForLevel(level->PrefsContainer().Level()) - kWinBelowFinish : 0.0f;
    // Both callers divide by this, so it is kept finite and at least 1: a mountain of 50 gives 48,
    // while missing settings give 1.
    return std::isfinite(height) ? std::max(height, 1.0f) : 1.0f;
}

float SummitProgressView::Progress() const {
    LevelContext* level = Context();
    UnitsMovementController* climb = ClimbController();
    // Before the climb the share is 0, whatever distance the controller reports.
    if (!level || !climb || level->Stage() == LevelStage::Start) return 0.0f;
    return std::clamp(climb->TotalClimbedDistance() / SummitHeight(), 0.0f, 1.0f);
}

void SummitProgressView::Show(Engine::Text* text, float metres, float& shown) {
    // 12.34 and 12.31 both become 12.3, so the second does not rewrite the text. The remembered
    // values start at -1, which no height shown here rounds to, so the first one is always
    // written.
    const float tenth = std::round(metres * 10.0f) / 10.0f;
    if (!text || tenth == shown) return;
    shown = tenth;
    text->SetText(ClimbedDistanceView::FormatDistance(tenth));
}

void SummitProgressView::Start() { Update(); }

void SummitProgressView::Update() {
    LevelContext* level = Context();
    if (!level) return;
    const float summit = SummitHeight();
    if (Engine::Image* fill = _fill.Get()) fill->SetFillAmount(Progress());
    Show(_summitText.Get(), summit, _shownSummit);
    const float best = level->PrefsContainer().HighScore();
    if (Engine::RectTransform* marker = _bestMarker.Get()) {
        // A best height of 0 or a non-finite one counts as none and hides the marker.
        const bool shown = std::isfinite(best) && best > 0.0f;
        if (marker->GetObject().ActiveSelf() != shown) marker->GetObject().SetActive(shown);
        if (shown) {
            const Engine::RectTransform* bar = _bar.Get();
            const float height = bar ? bar->Rect().Size().y : 0.0f;
            // Only the height moves; x stays as laid out. On a bar 400 high, a best of 12 with the
            // summit at 48 lands at 100, and a best above the summit stays at the top.
            const glm::vec2 at{marker->AnchoredPosition().x, height * std::clamp(best / summit, 0.0f, 1.0f)};
            if (marker->AnchoredPosition() != at) marker->SetAnchoredPosition(at);
            Show(_bestText.Get(), best, _shownBest);
        }
    }
}

}  // namespace Game
