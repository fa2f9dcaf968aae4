#pragma once
#include <glm/glm.hpp>

#include "engine/Component.h"

namespace Engine {

/// Rings the text or image on the same object with copies of it in one colour, pushed out by
/// `Width` in eight directions and drawn behind it (after any drop shadow), so light text
/// reads on light scenery as well as on dark.
class TextOutline : public Component {
public:
    /// Straight RGBA; its alpha multiplies the element's.
    glm::vec4 EffectColor() const { return _effectColor; }
    void SetEffectColor(glm::vec4 c) { _effectColor = c; }
    /// How far the ring reaches past the glyphs, canvas units; at least 0.
    float Width() const { return _width; }
    void SetWidth(float w) { _width = w > 0.0f ? w : 0.0f; }

private:
    glm::vec4 _effectColor{0.0f, 0.0f, 0.0f, 0.75f};
    float _width = 2.0f;
};

}  // namespace Engine
