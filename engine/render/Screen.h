#pragma once
#include "engine/Runtime.h"

namespace Engine {

/// The size of the drawing surface in pixels, written by the platform (the desktop window's
/// drawable size); headless it stays at the portrait reference 1080 x 1920.
/// A runtime module: Runtime::GetModule<Screen>().
class Screen : public RuntimeModule {
public:
    ModulePhase Phase() const override { return ModulePhase::Render; }
    int Width() const { return _width; }
    int Height() const { return _height; }
    /// Width / height.
    float Aspect() const { return static_cast<float>(_width) / static_cast<float>(_height); }
    /// Sizes below one pixel are raised to one (a minimised window reports zero).
    void SetSize(int width, int height) {
        _width = width < 1 ? 1 : width;
        _height = height < 1 ? 1 : height;
    }

private:
    int _width = 1080;
    int _height = 1920;
};

}  // namespace Engine
