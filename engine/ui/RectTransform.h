#pragma once
#include <array>
#include <glm/glm.hpp>

#include "engine/Component.h"

namespace Engine {

/// A rectangle in an element's own plane, relative to its pivot; units of the canvas.
struct UiRect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    glm::vec2 Size() const { return max - min; }
    glm::vec2 Center() const { return (min + max) * 0.5f; }
    bool Contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

/// The layout of an interface element inside its parent's rectangle: anchors (fractions of the
/// parent's rectangle), pivot (fraction of its own), anchored position (pivot from the anchors'
/// reference point) and size delta (size beyond the anchors' span). It drives the object's
/// Transform local x and y; local z, scale and rotation stay the Transform's own, so tweens of
/// scale and rotation act on the Transform as usual. A write to the Transform's position (for
/// example placing a label at a projected screen point) is taken back into the anchored position.
/// Units: canvas units (screen pixels divided by the canvas's scale factor).
class RectTransform : public Component {
public:
    glm::vec2 AnchorMin() const { return _anchorMin; }
    void SetAnchorMin(glm::vec2 v);
    glm::vec2 AnchorMax() const { return _anchorMax; }
    void SetAnchorMax(glm::vec2 v);
    /// Sets both anchors to one point.
    void SetAnchors(glm::vec2 min, glm::vec2 max);
    glm::vec2 Pivot() const { return _pivot; }
    void SetPivot(glm::vec2 v);
    glm::vec2 AnchoredPosition() const;
    void SetAnchoredPosition(glm::vec2 v);
    glm::vec2 SizeDelta() const { return _sizeDelta; }
    void SetSizeDelta(glm::vec2 v);

    /// This element's rectangle in its own space (origin at the pivot).
    UiRect Rect() const;
    /// Corners in world space: bottom-left, top-left, top-right, bottom-right. On a screen-space
    /// canvas world space is screen pixels.
    std::array<glm::vec3, 4> WorldCorners() const;
    /// The parent's RectTransform, or nullptr at the top of an interface tree.
    RectTransform* ParentRect() const;

    /// Writes the Transform's local x and y from the layout (after taking back any outside write).
    /// Called by the canvas each frame and before hit tests and drawing; cheap when nothing moved.
    void ApplyLayout() const;
    /// ApplyLayout and Rect for a caller that has the parent's rectangle at hand (the canvas's
    /// walk down its tree): parent must be ParentRect()->Rect(), or an empty UiRect when there
    /// is no ParentRect(). The same numbers, without working out each ancestor again.
    void ApplyLayoutIn(const UiRect& parent) const;
    UiRect RectIn(const UiRect& parent) const;

    /// The object's RectTransform, added when it has none.
    static RectTransform& On(SceneObject& object);

    void OnCreate() override { ApplyLayout(); }

private:
    glm::vec2 AnchorReference(const UiRect& parent) const;
    /// The Transform's local x or y was written by someone else since the layout last wrote it.
    bool OutsideWritePending() const;
    void AdoptOutsideWrite() const;
    void AdoptOutsideWriteIn(const UiRect& parent) const;

    glm::vec2 _anchorMin{0.5f};
    glm::vec2 _anchorMax{0.5f};
    glm::vec2 _pivot{0.5f};
    mutable glm::vec2 _anchoredPosition{0.0f};
    glm::vec2 _sizeDelta{100.0f};
    mutable glm::vec2 _written{0.0f};
    mutable bool _hasWritten = false;
};

}  // namespace Engine
