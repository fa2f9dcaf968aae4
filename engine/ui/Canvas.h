#pragma once
#include <glm/glm.hpp>

#include "engine/Component.h"

namespace Engine {

class RectTransform;

enum class CanvasRenderMode { ScreenSpace = 0, WorldSpace = 1 };

/// The root of an interface tree. Screen space: the canvas covers the screen and scales its
/// contents from a reference resolution (1080 x 1920 portrait by default), matching the width
/// (0), the height (1) or a blend in between; its world space is then screen pixels (origin
/// bottom left), so an element placed at a projected screen point sits over that point. World
/// space: the canvas keeps its Transform and its RectTransform's size, for labels in the world.
/// Needs a RectTransform on the same object (added on creation when missing).
class Canvas : public Component {
public:
    CanvasRenderMode RenderMode() const { return _renderMode; }
    void SetRenderMode(CanvasRenderMode mode) { _renderMode = mode; }
    /// Canvases draw in ascending order; among screen-space ones the highest is hit first.
    int SortOrder() const { return _sortOrder; }
    void SetSortOrder(int order) { _sortOrder = order; }
    glm::vec2 ReferenceResolution() const { return _referenceResolution; }
    void SetReferenceResolution(glm::vec2 r);
    /// 0 matches the width, 1 the height; clamped to 0..1.
    float MatchWidthOrHeight() const { return _match; }
    void SetMatchWidthOrHeight(float match);
    /// Scales so that the whole reference resolution stays on the screen: the smaller of the
    /// width and height ratios, the match then unused. Extra room on a wider or taller screen
    /// goes to the anchors' margins, so nothing authored for the reference leaves the screen.
    bool ExpandToFit() const { return _expandToFit; }
    void SetExpandToFit(bool expand) { _expandToFit = expand; }
    /// Screen pixels per canvas unit (screen space); 1 in world space.
    float ScaleFactor() const;
    /// Raster pixels per canvas unit for text on a world-space canvas (sharper when larger).
    float DynamicPixelsPerUnit() const { return _dynamicPixelsPerUnit; }
    void SetDynamicPixelsPerUnit(float v) { _dynamicPixelsPerUnit = v > 0.01f ? v : 0.01f; }

    RectTransform& Rect() const;
    /// Sizes a screen-space canvas to the screen and lays out every element below it.
    void UpdateLayout();
    /// Only the canvas's own size, position and scale (screen space); cheap.
    void FitToScreen();

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    CanvasRenderMode _renderMode = CanvasRenderMode::ScreenSpace;
    int _sortOrder = 0;
    glm::vec2 _referenceResolution{1080.0f, 1920.0f};
    float _match = 0.5f;
    bool _expandToFit = false;
    float _dynamicPixelsPerUnit = 1.0f;
    RectTransform* _rect = nullptr;
};

}  // namespace Engine
