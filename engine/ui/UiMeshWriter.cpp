/*
 * Converts quads and fans in an element's plane into indexed triangles, with Push placing and
 * colouring each vertex.
 */
#include "engine/ui/UiMeshWriter.h"

namespace Engine {

std::uint32_t UiMeshWriter::Push(glm::vec2 p, glm::vec2 uv, glm::vec4 color) {
    glm::vec4 c = color * _colorScale;
    // The shadow replaces the colour but keeps the fade: alphas of 0.5 and 0.5 give 0.25.
    if (_shadow) c = glm::vec4(glm::vec3(_shadowColor), _shadowColor.a * c.a);
    // The offset is added before the transform, so it turns and scales with the element.
    const glm::vec4 world = _toWorld * glm::vec4(p + _offset, 0.0f, 1.0f);
    _list.vertices.push_back({glm::vec3(world), uv, c});
    return static_cast<std::uint32_t>(_list.vertices.size() - 1);
}

void UiMeshWriter::Quad(glm::vec2 min, glm::vec2 max, glm::vec4 uv, glm::vec4 color) {
    // The lower corners take the larger v, because y points up while atlas rows run down.
    const std::uint32_t a = Push({min.x, min.y}, {uv.x, uv.w}, color);
    const std::uint32_t b = Push({min.x, max.y}, {uv.x, uv.y}, color);
    const std::uint32_t c = Push({max.x, max.y}, {uv.z, uv.y}, color);
    const std::uint32_t d = Push({max.x, min.y}, {uv.z, uv.w}, color);
    _list.indices.insert(_list.indices.end(), {a, b, c, a, c, d});
}

void UiMeshWriter::Fan(const glm::vec2* points, const glm::vec2* uvs, int count, glm::vec4 color) {
    // Fewer than three points make no triangle; five points make three.
    if (count < 3) return;
    const std::uint32_t first = Push(points[0], uvs[0], color);
    std::uint32_t prev = Push(points[1], uvs[1], color);
    for (int i = 2; i < count; ++i) {
        const std::uint32_t cur = Push(points[i], uvs[i], color);
        _list.indices.insert(_list.indices.end(), {first, prev, cur});
        prev = cur;
    }
}

}  // namespace Engine
