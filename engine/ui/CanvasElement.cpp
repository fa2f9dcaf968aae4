/*
 * Gives drawable elements their cached rectangle, their canvas and a default hit test.
 */
#include "engine/ui/CanvasElement.h"

#include "engine/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

void CanvasElement::OnCreate() { _rect = &RectTransform::On(GetObject()); }

RectTransform& CanvasElement::Rect() const {
    // Looked up again once the cached component has died, so callers should not keep the
    // reference.
    if (!_rect || !_rect->IsAlive()) _rect = &RectTransform::On(GetObject());
    return *_rect;
}

Canvas* CanvasElement::GetCanvas() const { return GetObject().GetComponentInParent<Canvas>(); }

bool CanvasElement::HitsLocalPoint(glm::vec2 p) const { return Rect().Rect().Contains(p); }

}  // namespace Engine
