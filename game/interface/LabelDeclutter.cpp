#include "game/interface/LabelDeclutter.h"

#include <algorithm>

#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/climbers/Unit.h"
#include "game/interface/EarningTextView.h"
#include "game/interface/UnitLevelView.h"

namespace Game {

LabelDeclutter::LabelDeclutter() {
    // Room for more labels at once than a climb shows, so that a frame with more earnings
    // afloat than ever before does not grow these.
    constexpr size_t kRoom = 64;
    for (auto* boxes : {&_fixed, &_shown, &_readouts, &_bodies, &_shownSweeps}) boxes->reserve(kRoom);
    _labels.reserve(kRoom);
    _earnings.reserve(kRoom);
    _verdicts.reserve(kRoom);
    _nextVerdicts.reserve(kRoom);
}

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
    // One walk over the pool's labels (a pool of a few dozen, every frame).
    pool->ForEachChild([&](Engine::SceneObject& item) {
        if (!item.ActiveInHierarchy()) return;
        auto* text = item.GetComponent<Engine::Text>();
        if (!text || !InkBox(*text, false, box)) return;
        auto* view = item.GetComponent<EarningTextView>();
        if (!view) {
            _fixed.push_back(box);  // a text we cannot judge: labels still keep clear of it
            return;
        }
        auto* group = item.GetComponent<Engine::CanvasGroup>();
        if (!group) {
            group = item.AddComponent<Engine::CanvasGroup>();
            if (!group) return;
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
    });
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
    bool summit = false;
    container.ForEachChild([&](Engine::SceneObject& o) {
        if (!o.ActiveInHierarchy()) return;
        auto* view = o.GetComponent<UnitLevelView>();
        auto* group = o.GetComponent<Engine::CanvasGroup>();
        // The rectangle where its follower put it this frame (WorldCorners would lay the
        // chain out again, with a buffer each call).
        auto* rect = o.GetComponent<Engine::RectTransform>();
        if (!view || !group || !rect) return;
        const Engine::UiRect r = rect->Rect();
        const glm::mat4& toScreen = o.GetTransform().LocalToWorld();
        const glm::vec2 a = glm::vec2(toScreen * glm::vec4(r.min, 0.0f, 1.0f));
        const glm::vec2 b = glm::vec2(toScreen * glm::vec4(r.max, 0.0f, 1.0f));
        const Unit* climber = view->Climber();
        const bool atSummit = climber && climber->State() == UnitState::FinishAnimation;
        if (!atSummit) view->SetSummitSpot(-1);
        summit = summit || atSummit;
        _labels.push_back({group, view, {glm::min(a, b), glm::max(a, b)}, o.GetTransform().Position().z, atSummit, false, {}});
    });
    // At the summit the team stands side by side, so a label beside one climber lands on the
    // next: there every label also keeps clear of every climber and of the screen's edges.
    _bodies.clear();
    const Engine::Camera* camera = Engine::Camera::Main();
    const Box screen = camera ? Box{glm::vec2(0.0f), glm::vec2(static_cast<float>(camera->PixelWidth()),
                                                                static_cast<float>(camera->PixelHeight()))}
                              : Box{};
    if (summit)
        for (Label& label : _labels) {
            label.hasBody = label.atSummit && label.view->ClimberScreenBox(label.body.min, label.body.max);
            if (label.hasBody) _bodies.push_back(label.body);
        }
    // Nearest first: the climber in front keeps its label. At the summit from left to right,
    // so that the labels of neighbours take alternate rows.
    std::sort(_labels.begin(), _labels.end(), [](const Label& a, const Label& b) {
        if (a.atSummit != b.atSummit) return b.atSummit;
        if (a.atSummit && a.hasBody != b.hasBody) return a.hasBody;
        if (a.atSummit && a.hasBody) return a.body.min.x + a.body.max.x < b.body.min.x + b.body.max.x;
        return a.depth < b.depth;
    });

    const float step = GetRuntime().GetTime().UnscaledDeltaTime() / kFadeSeconds;
    for (Label& label : _labels) {
        bool clear;
        bool moved = false;
        if (camera && FarOffScreen(label, *camera, screen)) {
            clear = false;
        } else if (label.atSummit) {
            const int last = label.view->SummitSpot();
            const int spot = PlaceAtSummit(label, screen);
            clear = spot >= 0;
            // Staying beside the chest on arrival is no jump.
            moved = clear && spot != last && !(last < 0 && spot == 0);
            if (clear) label.view->SetSummitSpot(spot);
        } else {
            clear = ClearOfShown(label.box);
        }
        if (clear) _shown.push_back(label.box);
        const float alpha = label.group->Alpha();
        // Hidden at once when covered, so no label ever shows over another; back in gently,
        // also after a jump to another spot.
        const float next = clear ? std::min(1.0f, (moved ? 0.0f : alpha) + step) : 0.0f;
        if (next != alpha) label.group->SetAlpha(next);
    }
}

bool LabelDeclutter::FarOffScreen(const Label& label, const Engine::Camera& camera, const Box& screen) {
    const Engine::Transform* target = label.view->Target();
    if (!target) return false;
    const glm::vec3 s = camera.WorldToScreenPoint(target->Position());
    const glm::vec2 size = label.box.max - label.box.min;
    return s.z <= 0.0f || s.x < screen.min.x - size.x || s.x > screen.max.x + size.x || s.y < screen.min.y - size.y ||
           s.y > screen.max.y + size.y;
}

bool LabelDeclutter::ClearOfShown(const Box& at) const {
    const auto covers = [&](const Box& b) { return at.Overlaps(b); };
    return std::none_of(_fixed.begin(), _fixed.end(), covers) && std::none_of(_shown.begin(), _shown.end(), covers);
}

int LabelDeclutter::PlaceAtSummit(Label& label, const Box& screen) {
    const glm::vec2 size = label.box.max - label.box.min;
    const auto inside = [&](const Box& b) {
        return b.min.x >= screen.min.x && b.min.y >= screen.min.y && b.max.x <= screen.max.x && b.max.y <= screen.max.y;
    };
    const auto free = [&](const Box& b) {
        return inside(b) && ClearOfShown(b) && std::none_of(_bodies.begin(), _bodies.end(), [&](const Box& o) { return b.Overlaps(o); });
    };
    const Box& own = label.body;
    // Spot 0 is where the follower put it, beside the chest as while climbing; spots 1 to
    // kSummitRows are rows above the climber's reach, centred over it.
    const auto spotBox = [&](int spot) {
        if (spot == 0 || !label.hasBody) return label.box;
        const float gap = kSummitGap * size.y;
        const glm::vec2 min{0.5f * (own.min.x + own.max.x - size.x), own.max.y + gap + static_cast<float>(spot - 1) * (size.y + gap)};
        return Box{min, min + size};
    };
    // Spots by preference: the rows from the lowest up (labels are placed from left to right,
    // so those of close neighbours alternate), then beside the chest, which is left when a
    // climber above blocks every row, as on the way over the top.
    const auto spotOf = [](int rank) { return rank < kSummitRows ? rank + 1 : 0; };
    const auto rankOf = [](int spot) { return spot == 0 ? kSummitRows : spot - 1; };
    // Room to the sides: neighbours pass by sideways while the team walks in.
    const auto roomy = [&](Box b) {
        b.min.x -= kSummitRoom * size.y;
        b.max.x += kSummitRoom * size.y;
        return free(b);
    };
    int chosen = -1;
    // A label keeps its spot while that stays free and moves to a better one only when that
    // one is free with room around it: it settles low without hopping to and fro while the
    // team walks in.
    if (const int last = label.view->SummitSpot(); last >= 0 && last <= kSummitRows && free(spotBox(last))) {
        chosen = last;
        for (int rank = 0; rank < rankOf(last); ++rank)
            if (roomy(spotBox(spotOf(rank)))) {
                chosen = spotOf(rank);
                break;
            }
    }
    for (int rank = 0; chosen < 0 && rank <= kSummitRows; ++rank)
        if (free(spotBox(spotOf(rank)))) chosen = spotOf(rank);
    if (chosen < 0) return -1;
    const Box to = spotBox(chosen);
    if (to.min != label.box.min) {
        Engine::Transform& t = label.group->GetTransform();
        t.SetPosition(t.Position() + glm::vec3(to.min - label.box.min, 0.0f));
        label.box = to;
    }
    return chosen;
}

}  // namespace Game
