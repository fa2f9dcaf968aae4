#include "game/interface/LabelDeclutter.h"

#include <algorithm>

#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/interface/UnitLevelView.h"

namespace Game {

void LabelDeclutter::SetObstacles(Engine::SceneObject* container) { _obstacles = container; }

void LabelDeclutter::AddWorldObstacle(Engine::Text* text) {
    if (text) _worldObstacles.emplace_back(text);
}

bool LabelDeclutter::InkBox(Engine::Text& text, bool worldSpace, Box& out) {
    const auto& glyphs = text.Glyphs();
    if (glyphs.empty()) return false;
    const glm::mat4& toWorld = text.GetTransform().LocalToWorld();
    const Engine::Camera* camera = worldSpace ? Engine::Camera::Main() : nullptr;
    if (worldSpace && !camera) return false;
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (const auto& q : glyphs) {
        for (glm::vec2 c : {q.min, q.max, glm::vec2(q.min.x, q.max.y), glm::vec2(q.max.x, q.min.y)}) {
            glm::vec3 p = glm::vec3(toWorld * glm::vec4(c, 0.0f, 1.0f));
            if (camera) {
                p = camera->WorldToScreenPoint(p);
                if (p.z <= 0.0f) return false;  // behind the camera
            }
            lo = glm::min(lo, glm::vec2(p));
            hi = glm::max(hi, glm::vec2(p));
        }
    }
    out = {lo, hi};
    return true;
}

void LabelDeclutter::LateUpdate() {
    _fixed.clear();
    _labels.clear();
    _shown.clear();
    Box box{};
    if (Engine::SceneObject* obstacles = _obstacles.Get()) {
        for (size_t i = 0; i < obstacles->ChildCount(); ++i) {
            Engine::SceneObject& item = obstacles->Child(i);
            if (!item.ActiveInHierarchy()) continue;
            if (auto* text = item.GetComponent<Engine::Text>(); text && InkBox(*text, false, box)) _fixed.push_back(box);
        }
    }
    for (const auto& ref : _worldObstacles)
        if (Engine::Text* text = ref.Get(); text && text->IsActiveAndEnabled() && InkBox(*text, true, box))
            _fixed.push_back(box);

    Engine::SceneObject& container = GetObject();
    for (size_t i = 0; i < container.ChildCount(); ++i) {
        Engine::SceneObject& o = container.Child(i);
        if (!o.ActiveInHierarchy() || !o.GetComponent<UnitLevelView>()) continue;
        auto* group = o.GetComponent<Engine::CanvasGroup>();
        if (!group) continue;
        const auto c = Engine::RectTransform::On(o).WorldCorners();
        _labels.push_back({group,
                           {glm::min(glm::vec2(c[0]), glm::vec2(c[2])), glm::max(glm::vec2(c[0]), glm::vec2(c[2]))},
                           o.GetTransform().Position().z});
    }
    // Nearest first: the climber in front keeps its label.
    std::sort(_labels.begin(), _labels.end(), [](const Label& a, const Label& b) { return a.depth < b.depth; });

    const float step = GetRuntime().GetTime().UnscaledDeltaTime() / kFadeSeconds;
    for (const Label& label : _labels) {
        const auto covers = [&](const Box& b) { return label.box.Overlaps(b); };
        const bool clear = std::none_of(_fixed.begin(), _fixed.end(), covers) &&
                           std::none_of(_shown.begin(), _shown.end(), covers);
        if (clear) _shown.push_back(label.box);
        const float alpha = label.group->Alpha();
        const float target = clear ? 1.0f : 0.0f;
        // Hidden at once when covered, so no label ever shows over another; back in gently.
        const float next = clear ? std::min(target, alpha + step) : 0.0f;
        if (next != alpha) label.group->SetAlpha(next);
    }
}

}  // namespace Game
