#include "game/interface/ClimbedDistanceView.h"

#include "engine/SceneObject.h"
#include "engine/ui/Text.h"
#include "game/climbers/Unit.h"
#include "game/climbers/UnitsMovementController.h"
#include "game/interface/NumberFormat.h"
#include "game/level/LevelContext.h"

namespace Game {

void ClimbedDistanceView::SetDistanceDisplay(Engine::Text* text) { _distanceDisplay = text; }

std::string ClimbedDistanceView::FormatDistance(float distance) {
    if (distance >= 1000.0f) return NumberFormat::Fixed(static_cast<double>(distance) / 1000.0, 2) + "km";
    return NumberFormat::Fixed(distance, 1) + "m";
}

void ClimbedDistanceView::OnCreate() {
    if (!_distanceDisplay) _distanceDisplay = GetObject().GetComponentInChildren<Engine::Text>(true);
}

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
        auto* movement = ClimbController();
        Unit* leader = movement ? movement->FirstUnit() : nullptr;
        _followTarget = leader ? &leader->GetObject() : nullptr;
    }
}

void ClimbedDistanceView::Update() {
    LevelContext* level = Context();
    if (!level || level->Stage() != LevelStage::Playing) return;
    if (auto* movement = ClimbController())
        if (auto* text = _distanceDisplay.Get()) text->SetText(FormatDistance(movement->TotalClimbedDistance()));
    if (auto* target = _followTarget.Get()) SetHeight(target->GetTransform().Position().y + _offset);
}

}  // namespace Game
