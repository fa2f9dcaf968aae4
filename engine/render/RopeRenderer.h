#pragma once
#include <glm/glm.hpp>

#include "engine/Component.h"

namespace Engine {

class RopeSolver;

/// Draws the RopeSolver on the same object as a smooth band of the given width that always faces
/// the camera, in one colour. Nothing is drawn until the solver has built its rope.
class RopeRenderer : public Component {
public:
    /// Linear RGBA in 0..1; default a bright amber.
    const glm::vec4& Color() const { return _color; }
    void SetColor(const glm::vec4& color) { _color = color; }
    /// World units across; at least 0.001. Default 0.05.
    float Width() const { return _width; }
    void SetWidth(float width) { _width = width > 0.001f ? width : 0.001f; }
    /// The solver drawn; nullptr when the object has none.
    RopeSolver* Solver() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    glm::vec4 _color{1.0f, 0.702f, 0.0f, 1.0f};
    float _width = 0.05f;
};

}  // namespace Engine
