/*
 * Keeps a distance readout level with a climber while the level is in its Playing stage. The
 * switch to Playing picks the climber to follow, and each Update then refreshes the text from the
 * movement controller's total and moves the object to that climber's height plus the offset.
 */
#include "game/interface/ClimbedDistanceView.h"

#include <array>
#include <string_view>

#include "engine/SceneObject.h"
#include "engine/ui/Text.h"
#include "game/climbers/Unit.h"
#include "game/climbers/UnitsMovementController.h"
#include "game/interface/NumberFormat.h"
#include "game/level/LevelContext.h"

namespace Game {

void ClimbedDistanceView::SetDistanceDisplay(Engine::Text* text) { _distanceDisplay = text; }

namespace {
// The readout's text into a buffer; returns its length.
size_t WriteDistance(float distance, std::array<char, 64>& out) {
    // The unit is chosen on the unrounded distance: 999.5 stays "999.5m", while 1,000 becomes
    // "1.00km".
    const bool km = distance >= 1000.0f;
    size_t n = NumberFormat::FixedTo(out.data(), out.size(),
                                     km ? static_cast<double>(distance) / 1000.0 : static_cast<double>(distance),
                                     km ? 2 : 1);
    // The suffix gets no terminator, so callers must use the returned length.
    for (const char* c = km ? "km" : "m"; *c && n + 1 < out.size(); ++c) out[n++] = *c;
    return n;
}
}  // namespace

std::string ClimbedDistanceView::FormatDistance(float distance) {
    std::array<char, 64> buf;
    return std::string(buf.data(), WriteDistance(distance, buf));
}

void ClimbedDistanceView::OnCreate() {
    if (!_distanceDisplay) _distanceDisplay = GetObject().GetComponentInChildren<Engine::Text>(true);
}

// Changes the world height only; x and z keep their placement.
void ClimbedDistanceView::SetHeight(float y) {
    glm::vec3 p = GetTransform().Position();
    p.y = y;
    GetTransform().SetPosition(p);
}

void ClimbedDistanceView::Start() {
    LevelContext* level = Context();
    if (!level) return;
    if (level->Stage() == LevelStage::Playing) {
        OnStageChanged();
        return;
    }
    level->OnStageChanged.Add(this, &ClimbedDistanceView::OnStageChanged);
    SetHeight(_offset);
}

void ClimbedDistanceView::OnStageChanged() {
    LevelContext* level = Context();
    if (!level) return;
    if (level->Stage() == LevelStage::Finish) {
        GetObject().SetActive(false);
    } else if (level->Stage() == LevelStage::Playing) {
        // The leader is looked up once here, so the readout stays with this climber even if
        // another overtakes it. With no controller or no first unit the target is null and Update
        // leaves the height alone.
        auto* movement = ClimbController();
        Unit* leader = movement ? movement->FirstUnit() : nullptr;
        _followTarget = leader ? &leader->GetObject() : nullptr;
    }
}

void ClimbedDistanceView::Update() {
    LevelContext* level = Context();
    if (!level || level->Stage() != LevelStage::Playing) return;
    if (auto* movement = ClimbController())
        if (auto* text = _distanceDisplay.Get()) {
            // Rewritten only when it changes; a text this short stays inside the string itself.
            std::array<char, 64> buf;
            // This view points into buf, so the text is handed a string of its own.
            const std::string_view shown(buf.data(), WriteDistance(movement->TotalClimbedDistance(), buf));
            if (shown != text->GetText()) text->SetText(std::string(shown));
        }
    if (auto* target = _followTarget.Get()) SetHeight(target->GetTransform().Position().y + _offset);
}

}  // namespace Game
