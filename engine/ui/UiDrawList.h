#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace Engine {

class Canvas;

/// One vertex of the interface. Screen-space canvases: position in screen pixels (origin bottom
/// left, z 0). World-space canvases: position in world units. uv into the SpriteAtlas (v follows
/// its rows); colour straight RGBA with every group's alpha already multiplied in; the texture's
/// texel multiplies it.
struct UiVertex {
    glm::vec3 position{0.0f};
    glm::vec2 uv{0.0f};
    glm::vec4 color{1.0f};
};

/// The triangles of one canvas, a range of UiDrawList::indices, drawn in order.
struct UiDrawCommand {
    const Canvas* canvas = nullptr;  ///< transient: valid until the next frame step
    bool worldSpace = false;
    int sortOrder = 0;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

/// Everything the interface draws this frame. Commands run world-space canvases first (over the
/// 3D scene, in sort order), then screen-space canvases in sort order; within a command the
/// triangles are already in back-to-front order (hierarchy order). Alpha blending, no depth
/// test, no face culling (triangles come in either winding).
struct UiDrawList {
    std::vector<UiVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<UiDrawCommand> commands;
    int screenWidth = 0;
    int screenHeight = 0;

    void Clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
    }
};

}  // namespace Engine
