#pragma once
#include <glm/glm.hpp>

#include "engine/render/Camera.h"
#include "engine/ui/Text.h"

namespace ScreenTests {

/// A text's ink on the screen, pixels; a text placed in the world through the main camera.
struct Ink {
    glm::vec2 min{1e9f}, max{-1e9f};
};

inline Ink InkOf(const Engine::Text& text, bool world) {
    Ink b;
    const glm::mat4& m = text.GetTransform().LocalToWorld();
    for (const auto& q : const_cast<Engine::Text&>(text).Glyphs())
        for (glm::vec2 c : {q.min, q.max, glm::vec2(q.min.x, q.max.y), glm::vec2(q.max.x, q.min.y)}) {
            glm::vec3 p = glm::vec3(m * glm::vec4(c, 0.0f, 1.0f));
            if (world) p = Engine::Camera::Main()->WorldToScreenPoint(p);
            b.min = glm::min(b.min, glm::vec2(p));
            b.max = glm::max(b.max, glm::vec2(p));
        }
    return b;
}

}  // namespace ScreenTests
