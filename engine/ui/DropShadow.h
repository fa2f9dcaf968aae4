#pragma once
#include <glm/glm.hpp>

#include "engine/Component.h"

namespace Engine {

/// Draws a copy of the image or text on the same object behind it, offset and in one colour.
class DropShadow : public Component {
public:
    /// Straight RGBA; its alpha multiplies the element's.
    glm::vec4 EffectColor() const { return _effectColor; }
    void SetEffectColor(glm::vec4 c) { _effectColor = c; }
    /// Offset in canvas units (x right, y up).
    glm::vec2 EffectDistance() const { return _effectDistance; }
    void SetEffectDistance(glm::vec2 d) { _effectDistance = d; }

private:
    glm::vec4 _effectColor{0.0f, 0.0f, 0.0f, 0.5f};
    glm::vec2 _effectDistance{1.0f, -1.0f};
};

}  // namespace Engine
