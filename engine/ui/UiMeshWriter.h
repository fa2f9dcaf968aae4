#pragma once
#include <glm/glm.hpp>

#include "engine/ui/UiDrawList.h"

namespace Engine {

/// Appends one element's triangles to a draw list. Elements give points in their own plane
/// (canvas units, origin at the pivot); the writer maps them to world space and scales colours
/// by the element's alpha and tint. Transient: lives for one element's draw.
class UiMeshWriter {
public:
    UiMeshWriter(UiDrawList& list, const glm::mat4& toWorld, glm::vec4 colorScale)
        : _list(list), _toWorld(toWorld), _colorScale(colorScale) {}

    /// Draws everything offset by this many units in a flat colour (a drop shadow); the colour's
    /// alpha multiplies each vertex's own alpha.
    void SetShadow(glm::vec2 offset, glm::vec4 color) {
        _offset = offset;
        _shadowColor = color;
        _shadow = true;
    }

    /// An axis-aligned quad; uv is u0, v0 (top-left), u1, v1 (bottom-right).
    void Quad(glm::vec2 min, glm::vec2 max, glm::vec4 uv, glm::vec4 color);
    /// A convex polygon as a triangle fan from its first point.
    void Fan(const glm::vec2* points, const glm::vec2* uvs, int count, glm::vec4 color);

private:
    std::uint32_t Push(glm::vec2 p, glm::vec2 uv, glm::vec4 color);

    UiDrawList& _list;
    glm::mat4 _toWorld;
    glm::vec4 _colorScale;
    glm::vec2 _offset{0.0f};
    glm::vec4 _shadowColor{0.0f};
    bool _shadow = false;
};

}  // namespace Engine
