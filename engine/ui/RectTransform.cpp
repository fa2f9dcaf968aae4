/*
 * Works out an element's rectangle from its parent's and keeps the Transform's local x and y in
 * line with it. _written remembers the position the layout last set; a Transform that differs from
 * it was moved from outside, and that move is turned into a new anchored position. Setters
 * therefore adopt first, then change their field, then apply: adopting after the change would
 * measure the move against the wrong anchors or overwrite the new value.
 */
#include "engine/ui/RectTransform.h"

#include "engine/SceneObject.h"
#include "engine/ui/Canvas.h"

namespace Engine {

RectTransform& RectTransform::On(SceneObject& object) {
    if (auto* r = object.GetComponent<RectTransform>()) return *r;
    return *object.AddComponent<RectTransform>();
}

// Looks at the direct parent only, so an object without a RectTransform ends the chain even if one
// sits higher up.
RectTransform* RectTransform::ParentRect() const {
    SceneObject* parent = GetObject().Parent();
    return parent ? parent->GetComponent<RectTransform>() : nullptr;
}

UiRect RectTransform::Rect() const {
    // Depends on the ancestors' anchors and sizes only, never on positions.
    const RectTransform* p = ParentRect();
    // Climbs to the top on each call. There the parent counts as empty, so the size is just the
    // size delta.
    return RectIn(p ? p->Rect() : UiRect{});
}

UiRect RectTransform::RectIn(const UiRect& parent) const {
    // In an 800 by 600 parent, anchors (0,0) to (1,0) with delta (-20,50) give 780 by 50; a
    // centred pivot then puts min at (-390,-25).
    const glm::vec2 size = parent.Size() * (_anchorMax - _anchorMin) + _sizeDelta;
    UiRect r;
    r.min = -_pivot * size;
    r.max = r.min + size;
    return r;
}

glm::vec2 RectTransform::AnchorReference(const UiRect& parent) const {
    // The pivot picks the point between the anchors; when both anchors are equal it has no effect
    // here.
    const glm::vec2 span = _anchorMin + (_anchorMax - _anchorMin) * _pivot;
    return parent.min + parent.Size() * span;
}

bool RectTransform::OutsideWritePending() const {
    if (!_hasWritten) return false;
    const glm::vec3 local = GetObject().GetTransform().LocalPosition();
    // Compared exactly, so the smallest outside move counts. Local z is never part of the layout.
    return local.x != _written.x || local.y != _written.y;
}

void RectTransform::AdoptOutsideWrite() const {
    // The parent's rectangle only when there is something to take back.
    if (!OutsideWritePending()) return;
    const RectTransform* p = ParentRect();
    AdoptOutsideWriteIn(p ? p->Rect() : UiRect{});
}

void RectTransform::AdoptOutsideWriteIn(const UiRect& parent) const {
    if (!OutsideWritePending()) return;
    const glm::vec2 local(GetObject().GetTransform().LocalPosition());
    // The inverse of the sum in ApplyLayoutIn: reference (-400,-300) and local (-380,-290) give
    // (20,10).
    _anchoredPosition = local - AnchorReference(parent);
    _written = local;
}

void RectTransform::ApplyLayout() const {
    const RectTransform* p = ParentRect();
    ApplyLayoutIn(p ? p->Rect() : UiRect{});
}

void RectTransform::ApplyLayoutIn(const UiRect& parent) const {
    AdoptOutsideWriteIn(parent);
    const glm::vec2 pos = AnchorReference(parent) + _anchoredPosition;
    Transform& t = GetObject().GetTransform();
    const glm::vec3 local = t.LocalPosition();
    // The first layout always writes, replacing whatever x and y the Transform had; later ones
    // write only on a difference.
    if (!_hasWritten || local.x != pos.x || local.y != pos.y) t.SetLocalPosition({pos.x, pos.y, local.z});
    _written = pos;
    _hasWritten = true;
}

glm::vec2 RectTransform::AnchoredPosition() const {
    AdoptOutsideWrite();
    return _anchoredPosition;
}

void RectTransform::SetAnchoredPosition(glm::vec2 v) {
    // Without this, ApplyLayout would find the outside move still pending and replace v with it.
    AdoptOutsideWrite();
    _anchoredPosition = v;
    ApplyLayout();
}

void RectTransform::SetAnchorMin(glm::vec2 v) {
    AdoptOutsideWrite();
    _anchorMin = v;
    ApplyLayout();
}

void RectTransform::SetAnchorMax(glm::vec2 v) {
    AdoptOutsideWrite();
    _anchorMax = v;
    ApplyLayout();
}

void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max) {
    AdoptOutsideWrite();
    _anchorMin = min;
    _anchorMax = max;
    ApplyLayout();
}

void RectTransform::SetPivot(glm::vec2 v) {
    AdoptOutsideWrite();
    // The anchored position is kept, so the rectangle shifts: with point anchors and width 100,
    // going from 0.5 to 0 moves it 50 to the right.
    _pivot = v;
    ApplyLayout();
}

void RectTransform::SetSizeDelta(glm::vec2 v) {
    AdoptOutsideWrite();
    _sizeDelta = v;
    ApplyLayout();
}

std::array<glm::vec3, 4> RectTransform::WorldCorners() const {
    // Bring this element and its ancestors in line first, top down.
    // Read every frame by labels placed over the world: an interface tree this deep fits on the
    // stack, so the common case allocates nothing.
    constexpr size_t kOnStack = 32;
    std::array<const RectTransform*, kOnStack> near{};
    std::vector<const RectTransform*> deep;
    size_t depth = 0;
    for (const RectTransform* r = this; r; r = r->ParentRect(), ++depth) {
        if (depth < kOnStack) {
            near[depth] = r;
        } else {
            // On the 33rd level the first 32 are copied over, so deep then holds the whole chain.
            if (deep.empty()) deep.assign(near.begin(), near.end());
            deep.push_back(r);
        }
    }
    const RectTransform* const* chain = deep.empty() ? near.data() : deep.data();
    // The last entry is the topmost element. Its canvas is fitted before the layouts below are
    // applied.
    if (auto* canvas = chain[depth - 1]->GetObject().GetComponent<Canvas>()) canvas->FitToScreen();
    for (size_t i = depth; i-- > 0;) chain[i]->ApplyLayout();
    const UiRect r = Rect();
    const Transform& t = GetObject().GetTransform();
    return {t.TransformPoint({r.min.x, r.min.y, 0.0f}), t.TransformPoint({r.min.x, r.max.y, 0.0f}),
            t.TransformPoint({r.max.x, r.max.y, 0.0f}), t.TransformPoint({r.max.x, r.min.y, 0.0f})};
}

}  // namespace Engine
