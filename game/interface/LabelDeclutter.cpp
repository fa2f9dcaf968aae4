#include "game/interface/LabelDeclutter.h"

#include <algorithm>

#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/interface/EarningTextView.h"
#include "game/interface/UnitLevelView.h"

namespace Game {

void LabelDeclutter::SetObstacles(Engine::SceneObject* container) { _obstacles = container; }

void LabelDeclutter::AddWorldObstacle(Engine::Text* text) {
    if (text) _worldObstacles.emplace_back(text);
}

bool LabelDeclutter::InkBox(Engine::Text& text, bool worldSpace, Box& out) {
    if (!worldSpace) {
        // A label on the screen canvas turns no corner of its plane over another (scale and
        // shift only), so the extremes of its glyphs' corners are those of their box: four
        // points instead of four a glyph, with the same numbers.
        glm::vec2 lo, hi;
        if (!text.GlyphBounds(lo, hi)) return false;
        const glm::mat4& toWorld = text.GetTransform().LocalToWorld();
        if (toWorld[1][0] == 0.0f && toWorld[0][1] == 0.0f) {
            glm::vec2 min(1e9f), max(-1e9f);
            for (glm::vec2 c : {lo, hi, glm::vec2(lo.x, hi.y), glm::vec2(hi.x, lo.y)}) {
                const glm::vec2 p = glm::vec2(toWorld * glm::vec4(c, 0.0f, 1.0f));
                min = glm::min(min, p);
                max = glm::max(max, p);
            }
            out = {min, max};
            return true;
        }
    }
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

void LabelDeclutter::PlaceEarnings() {
    _earnings.clear();
    _shownSweeps.clear();
    _nextVerdicts.clear();
    Engine::SceneObject* pool = _obstacles.Get();
    if (!pool) {
        _verdicts.clear();
        return;
    }
    Box box{};
    for (size_t i = 0; i < pool->ChildCount(); ++i) {
        Engine::SceneObject& item = pool->Child(i);
        if (!item.ActiveInHierarchy()) continue;
        auto* text = item.GetComponent<Engine::Text>();
        if (!text || !InkBox(*text, false, box)) continue;
        auto* view = item.GetComponent<EarningTextView>();
        if (!view) {
            _fixed.push_back(box);  // a text we cannot judge: labels still keep clear of it
            continue;
        }
        auto* group = item.GetComponent<Engine::CanvasGroup>();
        if (!group) {
            group = item.AddComponent<Engine::CanvasGroup>();
            if (!group) continue;
            group->SetBlocksRaycasts(false);
        }
        // The rest of the rise, in screen pixels (the pool's own scale and rotation apply).
        Box sweep = box;
        const Engine::Transform& t = item.GetTransform();
        if (const Engine::Transform* parent = t.Parent()) {
            const glm::vec2 rest = glm::vec2(parent->LocalToWorld() * glm::vec4(view->RiseEnd() - t.LocalPosition(), 0.0f));
            sweep.min = glm::min(box.min, box.min + rest);
            sweep.max = glm::max(box.max, box.max + rest);
        }
        // A gap around it: two amounts edge to edge read as one ("1$1$").
        const float gap = kEarningGap * (box.max.y - box.min.y);
        sweep.min -= glm::vec2(gap);
        sweep.max += glm::vec2(gap);
        _earnings.push_back({group, box, sweep, view->ShowSerial()});
    }
    // Oldest first: one already showing keeps showing, a newcomer gives way.
    std::sort(_earnings.begin(), _earnings.end(), [](const Earning& a, const Earning& b) { return a.serial < b.serial; });
    size_t v = 0;  // _verdicts are sorted by serial too
    for (const Earning& e : _earnings) {
        while (v < _verdicts.size() && _verdicts[v].serial < e.serial) ++v;
        const bool judged = v < _verdicts.size() && _verdicts[v].serial == e.serial;
        const auto onReadout = [&](const Box& b) {
            return std::any_of(_readouts.begin(), _readouts.end(), [&](const Box& r) { return b.Overlaps(r); });
        };
        const auto meetsShown = [&](const Box& b) {
            return std::any_of(_shownSweeps.begin(), _shownSweeps.end(), [&](const Box& s) { return b.Overlaps(s); });
        };
        bool shown;
        if (!judged) shown = !onReadout(e.sweep) && !meetsShown(e.sweep);
        // Judged before: hidden stays hidden (no half-faded pop-in); shown stays unless it now
        // runs into the readout or (a safety net) into an older one.
        else shown = _verdicts[v].shown && !onReadout(e.box) && !meetsShown(e.box);
        _nextVerdicts.push_back({e.serial, shown});
        if (shown) {
            _shownSweeps.push_back(e.sweep);
            _fixed.push_back(e.box);
        }
        const float alpha = shown ? 1.0f : 0.0f;
        if (e.group->Alpha() != alpha) e.group->SetAlpha(alpha);
    }
    std::swap(_verdicts, _nextVerdicts);
}

void LabelDeclutter::LateUpdate() {
    _fixed.clear();
    _labels.clear();
    _shown.clear();
    _readouts.clear();
    Box box{};
    for (const auto& ref : _worldObstacles)
        if (Engine::Text* text = ref.Get(); text && text->IsActiveAndEnabled() && InkBox(*text, true, box))
            _readouts.push_back(box);
    _fixed.insert(_fixed.end(), _readouts.begin(), _readouts.end());
    PlaceEarnings();

    Engine::SceneObject& container = GetObject();
    for (size_t i = 0; i < container.ChildCount(); ++i) {
        Engine::SceneObject& o = container.Child(i);
        if (!o.ActiveInHierarchy() || !o.GetComponent<UnitLevelView>()) continue;
        auto* group = o.GetComponent<Engine::CanvasGroup>();
        if (!group) continue;
        // The rectangle where its follower put it this frame (WorldCorners would lay the
        // chain out again, with a buffer each call).
        auto* rect = o.GetComponent<Engine::RectTransform>();
        if (!rect) continue;
        const Engine::UiRect r = rect->Rect();
        const glm::mat4& toScreen = o.GetTransform().LocalToWorld();
        const glm::vec2 a = glm::vec2(toScreen * glm::vec4(r.min, 0.0f, 1.0f));
        const glm::vec2 b = glm::vec2(toScreen * glm::vec4(r.max, 0.0f, 1.0f));
        _labels.push_back({group, {glm::min(a, b), glm::max(a, b)}, o.GetTransform().Position().z});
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
