#pragma once
#include <glm/glm.hpp>

#include "engine/Component.h"

namespace Engine {

class Canvas;
class RectTransform;
class UiMeshWriter;

/// Something drawn on a canvas and seen by the pointer: the common part of Image and Text.
/// Needs a RectTransform on the same object (added on creation when missing).
class CanvasElement : public Component {
public:
    /// Straight RGBA, 0..1.
    glm::vec4 Color() const { return _color; }
    void SetColor(glm::vec4 color) { _color = color; }
    /// Whether the pointer stops at this element.
    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool v) { _raycastTarget = v; }
    /// Extra colour a control multiplies in (a button's pressed tint); white when none.
    glm::vec4 Tint() const { return _tint; }
    void SetTint(glm::vec4 tint) { _tint = tint; }

    RectTransform& Rect() const;
    /// The nearest canvas on this object or above it, or nullptr.
    Canvas* GetCanvas() const;

    /// Appends this element's triangles, in its own plane.
    virtual void Populate(UiMeshWriter& out) = 0;
    /// Whether a point of its own plane hits it; the rectangle by default.
    virtual bool HitsLocalPoint(glm::vec2 p) const;

    void OnCreate() override;

private:
    glm::vec4 _color{1.0f};
    glm::vec4 _tint{1.0f};
    bool _raycastTarget = true;
    mutable RectTransform* _rect = nullptr;
};

}  // namespace Engine
