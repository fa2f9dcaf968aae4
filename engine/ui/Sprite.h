#pragma once
#include <glm/glm.hpp>
#include <string>

namespace Engine {

/// A named picture in the interface atlas. Owned by the SpriteAtlas; pointers stay valid for
/// the atlas's life (the atlas never removes a sprite).
struct Sprite {
    std::string name;
    /// Pixel rectangle in the atlas: x, y of the top-left texel (rows count down from the first
    /// row of SpriteAtlas::Pixels()), width, height.
    glm::ivec4 rect{0};
    /// Texture coordinates u0, v0 (top-left) and u1, v1 (bottom-right); v follows the rows, so
    /// v0 < v1. A quad's top edge samples v0.
    glm::vec4 uv{0.0f};
    /// Nine-slice borders in pixels: left, bottom, right, top. Zero for pictures that do not slice.
    glm::vec4 border{0.0f};

    /// Size in pixels; on a canvas one sprite pixel is one canvas unit.
    glm::vec2 Size() const { return {static_cast<float>(rect.z), static_cast<float>(rect.w)}; }
};

}  // namespace Engine
