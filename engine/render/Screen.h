#pragma once
#include <glm/glm.hpp>

#include "engine/Runtime.h"

namespace Engine {

/// A rectangle of the drawing surface, pixels, origin bottom-left.
struct ViewRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const ViewRect&) const = default;
};

/// The size of the game's view in pixels, which the interface lays out in and the camera
/// projects to, and where that view sits on the drawing surface (the desktop window's drawable
/// area). A portrait game in a wide window keeps a portrait view in the middle, with bars at
/// the sides (pillarbox). Headless the view stays at the portrait reference 1080 x 1920 and
/// fills its surface. A runtime module: Runtime::GetModule<Screen>().
class Screen : public RuntimeModule {
public:
    /// Widest view shown (width / height): a tablet's 3:4 in portrait. A wider surface shows a
    /// view of this shape in its middle.
    static constexpr float kWidestAspect = 3.0f / 4.0f;

    ModulePhase Phase() const override { return ModulePhase::Render; }
    /// The view's size, pixels.
    int Width() const { return _width; }
    int Height() const { return _height; }
    /// Width / height of the view.
    float Aspect() const { return static_cast<float>(_width) / static_cast<float>(_height); }
    /// A view that fills a surface of this size. Sizes below one pixel are raised to one (a
    /// minimised window reports zero).
    void SetSize(int width, int height) {
        _width = width < 1 ? 1 : width;
        _height = height < 1 ? 1 : height;
        _view = {0, 0, _width, _height};
        _surfaceWidth = _width;
        _surfaceHeight = _height;
    }
    /// Lays the view out on a surface of this size: all of it when it is no wider than
    /// kWidestAspect, else the middle (see PortraitView).
    void FitSurface(int surfaceWidth, int surfaceHeight) {
        SetSize(surfaceWidth, surfaceHeight);
        _view = PortraitView(_surfaceWidth, _surfaceHeight);
        _width = _view.width;
        _height = _view.height;
    }
    /// Where the view sits on the surface.
    const ViewRect& View() const { return _view; }
    int SurfaceWidth() const { return _surfaceWidth; }
    int SurfaceHeight() const { return _surfaceHeight; }
    /// A surface position (pixels, origin bottom-left) in view pixels; inside is false over the
    /// bars beside the view.
    glm::vec2 SurfaceToView(glm::vec2 surface, bool* inside = nullptr) const { return MapToView(_view, surface, inside); }
    static glm::vec2 MapToView(const ViewRect& view, glm::vec2 surface, bool* inside = nullptr) {
        const glm::vec2 p = surface - glm::vec2(static_cast<float>(view.x), static_cast<float>(view.y));
        if (inside)
            *inside = p.x >= 0.0f && p.y >= 0.0f && p.x < static_cast<float>(view.width) &&
                      p.y < static_cast<float>(view.height);
        return p;
    }

    /// The view shown on a surface of this size (each side at least one pixel): the whole
    /// surface up to kWidestAspect, else a centred rectangle of that aspect, full height.
    static ViewRect PortraitView(int surfaceWidth, int surfaceHeight) {
        const int w = surfaceWidth < 1 ? 1 : surfaceWidth;
        const int h = surfaceHeight < 1 ? 1 : surfaceHeight;
        const int widest = static_cast<int>(static_cast<float>(h) * kWidestAspect + 0.5f);
        if (w <= widest || widest < 1) return {0, 0, w, h};
        return {(w - widest) / 2, 0, widest, h};
    }

private:
    int _width = 1080;
    int _height = 1920;
    ViewRect _view{0, 0, 1080, 1920};
    int _surfaceWidth = 1080, _surfaceHeight = 1920;
};

}  // namespace Engine
