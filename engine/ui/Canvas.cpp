/*
 * Fits a canvas to the screen and lays out the tree below it. UpdateLayout sizes the canvas
 * through FitToScreen first, then LayOut walks down the scene, handing each level its parent's
 * rectangle. In screen space the two sides meet in ScaleFactor: the screen's pixels divided by it
 * give the canvas size, and the same factor becomes the transform's scale.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/Runtime.h"
#include "engine/render/Screen.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

void Canvas::SetReferenceResolution(glm::vec2 r) {
    // At least 1 on both axes, since ScaleFactor divides by it.
    _referenceResolution = glm::max(r, glm::vec2(1.0f));
}

void Canvas::SetMatchWidthOrHeight(float match) { _match = std::clamp(match, 0.0f, 1.0f); }

float Canvas::ScaleFactor() const {
    if (_renderMode == CanvasRenderMode::WorldSpace) return 1.0f;
    const Screen& screen = GetRuntime().GetModule<Screen>();
    if (_expandToFit)
        return std::min(screen.Width() / _referenceResolution.x, screen.Height() / _referenceResolution.y);
    // Blend in log space, so halving one side and doubling the other meet at 1.
    const float w = std::log2(screen.Width() / _referenceResolution.x);
    const float h = std::log2(screen.Height() / _referenceResolution.y);
    // Reference 1080 x 1920 on a 2160 x 1920 screen: w = 1, h = 0, so a match of 0.5 gives 2^0.5,
    // about 1.41.
    return std::exp2(w + (h - w) * _match);
}

RectTransform& Canvas::Rect() const {
    // Looked up again once the cached component has died; the cast is needed because _rect is not
    // mutable.
    if (!_rect || !_rect->IsAlive()) const_cast<Canvas*>(this)->_rect = &RectTransform::On(GetObject());
    return *_rect;
}

void Canvas::OnCreate() {
    _rect = &RectTransform::On(GetObject());
    FitToScreen();
}

void Canvas::OnEnable() { GetRuntime().GetModule<CanvasSystem>().Register(this); }

void Canvas::OnDisable() {
    if (auto* system = GetRuntime().FindModule<CanvasSystem>()) system->Unregister(this);
}

namespace {
// Top down, each level handed its parent's rectangle (area: o's own, or an empty one when o
// has no RectTransform), so no element works out its ancestors again.
void LayOut(SceneObject& o, const UiRect& area) {
    o.ForEachChild([&](SceneObject& child) {
        // Skips the whole subtree, so hidden elements keep their last layout until they are active
        // again.
        if (!child.ActiveInHierarchy()) return;
        if (auto* r = child.GetComponent<RectTransform>()) {
            r->ApplyLayoutIn(area);
            LayOut(child, r->RectIn(area));
        } else {
            LayOut(child, UiRect{});
        }
    });
}
}  // namespace

void Canvas::UpdateLayout() {
    // Must come first: the rectangle handed to the children is the one set here.
    FitToScreen();
    LayOut(GetObject(), Rect().Rect());
}

void Canvas::FitToScreen() {
    RectTransform& rect = Rect();
    if (_renderMode == CanvasRenderMode::ScreenSpace) {
        const Screen& screen = GetRuntime().GetModule<Screen>();
        const float s = ScaleFactor();
        // A 2160 x 3840 screen at scale 2 gives 1080 x 1920 canvas units.
        const glm::vec2 size{screen.Width() / s, screen.Height() / s};
        if (rect.SizeDelta() != size) rect.SetSizeDelta(size);
        if (rect.AnchorMin() != glm::vec2(0.5f) || rect.AnchorMax() != glm::vec2(0.5f))
            rect.SetAnchors(glm::vec2(0.5f), glm::vec2(0.5f));
        if (rect.Pivot() != glm::vec2(0.5f)) rect.SetPivot(glm::vec2(0.5f));
        Transform& t = GetTransform();
        const glm::vec3 centre{screen.Width() * 0.5f, screen.Height() * 0.5f, 0.0f};
        if (t.Position() != centre) t.SetPosition(centre);
        if (t.LocalScale() != glm::vec3(s, s, 1.0f)) t.SetLocalScale({s, s, 1.0f});
        if (t.LocalRotation() != glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) t.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        // The canvas's own position is the screen's, not a layout result.
        rect.ApplyLayout();
        if (t.Position() != centre) t.SetPosition(centre);
    } else {
        rect.ApplyLayout();
    }
}

}  // namespace Engine
