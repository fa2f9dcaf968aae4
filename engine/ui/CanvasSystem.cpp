/*
 * Runs the interface: lays out the registered canvases, finds what is under the pointer, turns
 * presses and releases into clicks, and builds the triangles to draw. Raycast and BuildDrawList
 * share Walk, so hits are searched backwards through the same order in which elements are drawn. A
 * press is held in _pressed until the release, and whether it missed is kept per frame, so
 * PressHitNothing and Update agree. The atlas is created on first use, and fonts add their glyphs
 * to it.
 */
#include "engine/ui/CanvasSystem.h"

#include <algorithm>
#include <functional>

#include "engine/Log.h"
#include "engine/render/Screen.h"
#include "engine/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasElement.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/DropShadow.h"
#include "engine/ui/TextOutline.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/SpriteArt.h"
#include "engine/ui/UiMeshWriter.h"

namespace Engine {

namespace {

using Visit = std::function<void(CanvasElement&, const CanvasGroupState&)>;

// Every drawable element under a canvas in draw order (parents before children, components in
// order), with the combined group state; nested canvases draw on their own.
void Walk(SceneObject& o, CanvasGroupState state, bool isRoot, const Visit& visit) {
    if (!o.IsAlive() || !o.ActiveInHierarchy()) return;
    // The root is exempt, as it carries the canvas being walked and would otherwise end the walk
    // at once.
    if (!isRoot && o.GetComponent<Canvas>()) return;
    // Groups are folded in before any element is visited, so a group also affects elements that
    // precede it on the same object.
    for (size_t i = 0; i < o.ComponentCount(); ++i)
        if (auto* g = dynamic_cast<CanvasGroup*>(&o.ComponentAt(i)); g && g->IsAlive() && g->Enabled()) {
            state.alpha *= g->Alpha();
            state.interactable = state.interactable && g->Interactable();
            state.blocksRaycasts = state.blocksRaycasts && g->BlocksRaycasts();
        }
    for (size_t i = 0; i < o.ComponentCount(); ++i)
        if (auto* e = dynamic_cast<CanvasElement*>(&o.ComponentAt(i)); e && e->IsActiveAndEnabled()) visit(*e, state);
    // The state is passed by value, so what a group changed here reaches its own subtree but not
    // its siblings.
    for (size_t i = 0; i < o.ChildCount(); ++i) Walk(o.Child(i), state, false, visit);
}

// Starts at the parent because Walk applies the canvas object's own groups itself; counting them
// here too would turn an alpha of 0.5 into 0.25.
CanvasGroupState StateAbove(const Canvas& canvas) {
    const SceneObject* parent = canvas.GetObject().Parent();
    return parent ? CanvasGroup::StateOf(*parent) : CanvasGroupState{};
}

const char* DefaultFontPath(FontStyle style) {
    return style == FontStyle::Bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
                                    : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

}  // namespace

CanvasSystem::CanvasSystem() : _runtime(Runtime::Current()) {
    _fontPaths = {DefaultFontPath(FontStyle::Normal), DefaultFontPath(FontStyle::Bold)};
}

CanvasSystem::~CanvasSystem() = default;

namespace {
bool g_keepPainted = false;
std::unique_ptr<const SpriteAtlas>& PaintedAtlas() {
    static std::unique_ptr<const SpriteAtlas> painted;
    return painted;
}
}  // namespace

void CanvasSystem::KeepPaintedAtlas(bool keep) {
    g_keepPainted = keep;
    // Frees the shared copy only; a runtime that already has its atlas keeps it.
    if (!keep) PaintedAtlas().reset();
}

SpriteAtlas& CanvasSystem::Atlas() {
    if (_atlas) return *_atlas;
    if (g_keepPainted) {
        // Painting takes far longer than copying, and tests make many runtimes.
        std::unique_ptr<const SpriteAtlas>& painted = PaintedAtlas();
        if (!painted) {
            auto a = std::make_unique<SpriteAtlas>();
            SpriteArt::PaintAll(*a);
            // Stored only when painting is complete, so an exception on the way leaves no
            // half-painted atlas to copy.
            painted = std::move(a);
        }
        // A copy of its own, because fonts write glyphs into the runtime's atlas and must not
        // alter the shared one.
        _atlas = std::make_unique<SpriteAtlas>(*painted);
    } else {
        _atlas = std::make_unique<SpriteAtlas>();
        SpriteArt::PaintAll(*_atlas);
    }
    return *_atlas;
}

Font* CanvasSystem::GetFont(FontStyle style) {
    const size_t i = static_cast<size_t>(style);
    if (!_fontTried[i]) {
        // Set before loading, so a missing file is tried and warned about once, not on every call,
        // until SetFontPath clears the flag.
        _fontTried[i] = true;
        // The font keeps a reference to the atlas; _atlas is declared before _fonts, so the fonts
        // are destroyed first.
        _fonts[i] = Font::Load(_fontPaths[i], Atlas());
        if (!_fonts[i]) Log::Warning("Font not found: " + _fontPaths[i] + "; texts in it are not drawn");
    }
    return _fonts[i].get();
}

void CanvasSystem::SetFontPath(FontStyle style, std::string path) {
    const size_t i = static_cast<size_t>(style);
    _fontPaths[i] = std::move(path);
    // Frees the loaded face, so a pointer from an earlier GetFont for this style must not be used
    // any more. The next GetFont loads the new path.
    _fonts[i].reset();
    _fontTried[i] = false;
}

void CanvasSystem::Register(Canvas* canvas) {
    // A second registration is ignored, otherwise the canvas would be drawn twice.
    if (std::find(_canvases.begin(), _canvases.end(), canvas) == _canvases.end()) _canvases.push_back(canvas);
}

void CanvasSystem::Unregister(Canvas* canvas) {
    _canvases.erase(std::remove(_canvases.begin(), _canvases.end(), canvas), _canvases.end());
}

const std::vector<Canvas*>& CanvasSystem::CanvasesInDrawOrder() {
    // One buffer serves every call and is refilled each time, which is why Raycast and
    // BuildDrawList walk a copy.
    std::vector<Canvas*>& out = _ordered;
    out.clear();
    for (Canvas* c : _canvases)
        if (c->IsActiveAndEnabled()) out.push_back(c);
    auto before = [](const Canvas* a, const Canvas* b) {
        const bool aw = a->RenderMode() == CanvasRenderMode::WorldSpace;
        const bool bw = b->RenderMode() == CanvasRenderMode::WorldSpace;
        // World space wins over sort order: a world canvas with order 10 still comes before a
        // screen canvas with order 0.
        if (aw != bw) return aw;
        return a->SortOrder() < b->SortOrder();
    };
    // Insertion sort: stable, allocation-free, and there are only a few canvases.
    for (size_t i = 1; i < out.size(); ++i)
        for (size_t j = i; j > 0 && before(out[j], out[j - 1]); --j) std::swap(out[j], out[j - 1]);
    return out;
}

void CanvasSystem::UpdateLayout() {
    for (Canvas* c : CanvasesInDrawOrder()) c->UpdateLayout();
}

CanvasElement* CanvasSystem::Raycast(glm::vec2 screenPoint) {
    // Hits are tested against this moment's layout, including changes made since the last pass.
    UpdateLayout();
    // A copy: a layout pass inside the walk must not reorder what is being walked.
    _orderedCopy = CanvasesInDrawOrder();
    const std::vector<Canvas*>& canvases = _orderedCopy;
    // Backwards through the draw order, so the canvas drawn last, on top, is asked first.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Canvas* canvas = *it;
        // The point is in screen pixels, which match world coordinates only on screen-space
        // canvases.
        if (canvas->RenderMode() != CanvasRenderMode::ScreenSpace) continue;
        _scratch.clear();
        Walk(canvas->GetObject(), StateAbove(*canvas), true, [this](CanvasElement& e, const CanvasGroupState& s) {
            if (e.RaycastTarget() && s.blocksRaycasts) _scratch.push_back(&e);
        });
        for (auto e = _scratch.rbegin(); e != _scratch.rend(); ++e) {
            // Taken into the element's own space, so its position, rotation and scale are
            // accounted for; the depth is then dropped.
            const glm::vec3 local = (*e)->GetTransform().InverseTransformPoint({screenPoint, 0.0f});
            if ((*e)->HitsLocalPoint(glm::vec2(local))) return *e;
        }
    }
    return nullptr;
}

SceneObject* CanvasSystem::PointerTargetOf(CanvasElement& element) {
    const Canvas* canvas = element.GetCanvas();
    for (SceneObject* o = &element.GetObject(); o; o = o->Parent()) {
        // A control that is enabled but not interactable still takes the press, so it does not
        // fall through to a control higher up.
        if (auto* s = o->GetComponent<Selectable>(); s && s->IsActiveAndEnabled()) return o;
        // The canvas object itself is still checked, but nothing above it.
        if (canvas && o == &canvas->GetObject()) break;
    }
    return &element.GetObject();
}

bool CanvasSystem::IsPointerOverTarget() { return Raycast(_runtime.GetInput().PointerPosition()) != nullptr; }

bool CanvasSystem::PressHitNothing() {
    const Input& in = _runtime.GetInput();
    if (!in.PointerWentDown()) return false;
    const long long frame = _runtime.GetTime().FrameCount();
    // The first caller in a frame does the raycast and later ones reuse its answer, even if the
    // layout has changed in between.
    if (_pressFrame != frame) {
        _pressFrame = frame;
        _pressMissed = Raycast(in.PointerPosition()) == nullptr;
    }
    return _pressMissed;
}

SceneObject* CanvasSystem::PressedObject() const { return _pressed.Get(); }

void CanvasSystem::Update(float, float) {
    const Input& in = _runtime.GetInput();
    const glm::vec2 pos = in.PointerPosition();
    if (in.PointerWentDown()) {
        // A new press can arrive while an old one is still held; its control would otherwise stay
        // in the pressed state.
        if (SceneObject* old = _pressed.Get())
            if (auto* s = old->GetComponent<Selectable>()) s->SetPressed(false);
        _pressed.Reset();
        if (PressHitNothing()) {
            // PressHitNothing keeps only a yes or no, so the element is looked up again; if that
            // finds none, nothing is pressed.
            OnPressMissed.Raise(pos);
        } else if (CanvasElement* hit = Raycast(pos)) {
            SceneObject* target = PointerTargetOf(*hit);
            _pressed = target;
            if (auto* s = target->GetComponent<Selectable>(); s && s->IsInteractable()) s->SetPressed(true);
        }
    }
    // Runs after the press block, so a press and release within one frame still make a click.
    if (in.PointerWentUp()) {
        SceneObject* pressed = _pressed.Get();
        _pressed.Reset();
        if (!pressed) return;
        // Released before the hit test, so the control also lets go when the pointer has moved off
        // it.
        for (Selectable* s : pressed->GetComponents<Selectable>()) s->SetPressed(false);
        CanvasElement* hit = Raycast(pos);
        // Targets are compared, not elements: pressing a button's label and releasing on its
        // background still clicks the button.
        if (hit && PointerTargetOf(*hit) == pressed) Click(*pressed);
    }
}

void CanvasSystem::Click(SceneObject& target) {
    // Controls first (a toggle has flipped before the components on it hear the click), then
    // every component; refs, since a listener may destroy things.
    std::vector<Ref<Component>> controls, others;
    // Both lists are filled before any hook runs, so a component added by a listener does not hear
    // this click.
    for (size_t i = 0; i < target.ComponentCount(); ++i) {
        Component& c = target.ComponentAt(i);
        (dynamic_cast<Selectable*>(&c) ? controls : others).push_back(&c);
    }
    for (const Ref<Component>& r : controls)
        if (Component* c = r.Get(); c && c->IsActiveAndEnabled())
            RunHook(*c, "OnClick", [c] { static_cast<Selectable*>(c)->Click(); });
    // Checked just before each call, since an earlier hook may have destroyed or disabled the
    // component.
    for (const Ref<Component>& r : others)
        if (Component* c = r.Get(); c && c->IsActiveAndEnabled())
            RunHook(*c, "OnPointerClick", [c] { c->OnPointerClick(); });
}

void CanvasSystem::LateUpdate(float, float) { UpdateLayout(); }

void CanvasSystem::BuildDrawList(UiDrawList& out) {
    out.Clear();
    const Screen& screen = _runtime.GetModule<Screen>();
    out.screenWidth = screen.Width();
    out.screenHeight = screen.Height();
    // Called for its effect: the sprites are painted before any element is populated.
    Atlas();
    UpdateLayout();
    _orderedCopy = CanvasesInDrawOrder();
    for (Canvas* canvas : _orderedCopy) {
        UiDrawCommand cmd;
        cmd.canvas = canvas;
        cmd.worldSpace = canvas->RenderMode() == CanvasRenderMode::WorldSpace;
        cmd.sortOrder = canvas->SortOrder();
        cmd.firstIndex = static_cast<std::uint32_t>(out.indices.size());
        Walk(canvas->GetObject(), StateAbove(*canvas), true, [&out](CanvasElement& e, const CanvasGroupState& s) {
            // An invisible element adds no triangles, and its shadow and outline go with it.
            if (s.alpha <= 0.0f || e.Color().a * e.Tint().a <= 0.0f) return;
            const glm::mat4& toWorld = e.GetTransform().LocalToWorld();
            const glm::vec4 scale{1.0f, 1.0f, 1.0f, s.alpha};
            // Appended back to front: shadow, outline, then the element itself, so later triangles
            // cover earlier ones.
            if (auto* shadow = e.GetObject().GetComponent<DropShadow>(); shadow && shadow->IsActiveAndEnabled()) {
                UiMeshWriter w(out, toWorld, scale);
                w.SetShadow(shadow->EffectDistance(), shadow->EffectColor());
                e.Populate(w);
            }
            if (auto* outline = e.GetObject().GetComponent<TextOutline>();
                outline && outline->IsActiveAndEnabled() && outline->Width() > 0.0f) {
                // Eight offset copies: the four sides and the four diagonals.
                constexpr float kDiagonal = 0.70710678f;
                static constexpr glm::vec2 kDirections[] = {{1, 0},  {-1, 0}, {0, 1},  {0, -1},
                                                            {1, 1},  {1, -1}, {-1, 1}, {-1, -1}};
                for (glm::vec2 d : kDirections) {
                    // Brings diagonals to the length of the sides: a width of 2 gives (1.41,
                    // 1.41), which is again 2 long.
                    if (d.x != 0.0f && d.y != 0.0f) d *= kDiagonal;
                    UiMeshWriter w(out, toWorld, scale);
                    w.SetShadow(d * outline->Width(), outline->EffectColor());
                    e.Populate(w);
                }
            }
            UiMeshWriter w(out, toWorld, scale);
            e.Populate(w);
        });
        // With 120 indices before the walk and 180 after it, the command covers 60 from index 120.
        cmd.indexCount = static_cast<std::uint32_t>(out.indices.size()) - cmd.firstIndex;
        if (cmd.indexCount > 0) out.commands.push_back(cmd);
    }
}

}  // namespace Engine
