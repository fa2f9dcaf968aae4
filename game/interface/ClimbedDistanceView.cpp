#include "game/interface/ClimbedDistanceView.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "engine/SceneObject.h"
#include "engine/ui/Text.h"
#include "game/climbers/Unit.h"
#include "game/climbers/UnitsMovementController.h"
#include "game/level/LevelManager.h"

namespace Game {

void ClimbedDistanceView::SetDistanceDisplay(Engine::Text* text) { _distanceDisplay = text; }

namespace {
// NumberFormat::Fixed's text (round half away from zero on the exact decimal expansion) written
// into a caller's buffer, so the per-frame readout builds no string on the heap.
void AppendFixed(std::array<char, 64>& out, size_t& n, double value, int decimals) {
    auto put = [&](char c) {
        if (n + 1 < out.size()) out[n++] = c;
    };
    if (std::isnan(value) || std::isinf(value)) {
        for (const char* c = std::isnan(value) ? "NaN" : value > 0 ? "Infinity" : "-Infinity"; *c; ++c) put(*c);
        return;
    }
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.*f", decimals + 40, std::fabs(value));
    const char* dot = std::strchr(buf, '.');
    const size_t intLen = static_cast<size_t>(dot - buf);
    char all[400];
    size_t len = 0;
    for (size_t i = 0; i < intLen && len < sizeof all - 2; ++i) all[len++] = buf[i];
    for (int i = 0; i < decimals; ++i) all[len++] = dot[1 + i];
    size_t whole = len - static_cast<size_t>(decimals);
    if (dot[1 + decimals] >= '5') {
        long i = static_cast<long>(len) - 1;
        for (; i >= 0 && all[i] == '9'; --i) all[i] = '0';
        if (i >= 0) {
            ++all[i];
        } else {
            std::memmove(all + 1, all, len++);
            all[0] = '1';
            ++whole;
        }
    }
    bool zero = true;
    for (size_t i = 0; i < len; ++i) zero &= all[i] == '0';
    if (value < 0 && !zero) put('-');
    for (size_t i = 0; i < whole; ++i) put(all[i]);
    if (decimals > 0) put('.');
    for (size_t i = whole; i < len; ++i) put(all[i]);
}

// The readout's text into a buffer; returns its length.
size_t WriteDistance(float distance, std::array<char, 64>& out) {
    size_t n = 0;
    const bool km = distance >= 1000.0f;
    AppendFixed(out, n, km ? static_cast<double>(distance) / 1000.0 : static_cast<double>(distance), km ? 2 : 1);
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

void ClimbedDistanceView::SetHeight(float y) {
    glm::vec3 p = GetTransform().Position();
    p.y = y;
    GetTransform().SetPosition(p);
}

void ClimbedDistanceView::Start() {
    LevelManager* level = LevelManager::Instance();
    if (!level) return;
    if (level->Stage() == LevelStage::Playing) {
        OnStageChanged();
        return;
    }
    level->OnStageChanged.Add(this, &ClimbedDistanceView::OnStageChanged);
    SetHeight(_offset);
}

void ClimbedDistanceView::OnStageChanged() {
    LevelManager* level = LevelManager::Instance();
    if (!level) return;
    if (level->Stage() == LevelStage::Finish) {
        GetObject().SetActive(false);
    } else if (level->Stage() == LevelStage::Playing) {
        auto* movement = level->UnitsMovementController();
        Unit* leader = movement ? movement->FirstUnit() : nullptr;
        _followTarget = leader ? &leader->GetObject() : nullptr;
    }
}

void ClimbedDistanceView::Update() {
    LevelManager* level = LevelManager::Instance();
    if (!level || level->Stage() != LevelStage::Playing) return;
    if (auto* movement = level->UnitsMovementController())
        if (auto* text = _distanceDisplay.Get()) {
            // Rewritten only when it changes; a text this short stays inside the string itself.
            std::array<char, 64> buf;
            const std::string_view shown(buf.data(), WriteDistance(movement->TotalClimbedDistance(), buf));
            if (shown != text->GetText()) text->SetText(std::string(shown));
        }
    if (auto* target = _followTarget.Get()) SetHeight(target->GetTransform().Position().y + _offset);
}

}  // namespace Game
