#pragma once
#include <array>
#include <cstdint>
#include <glm/glm.hpp>

namespace Content {

/// A colour written as 0xRRGGBB, as the art direction gives it; alpha 1.
constexpr glm::vec4 Hex(std::uint32_t rgb, float alpha = 1.0f) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, alpha};
}

/// Mixes two colours (t = 0 gives a, 1 gives b); alpha of a.
inline glm::vec4 Mix(const glm::vec4& a, const glm::vec4& b, float t) {
    return {glm::mix(glm::vec3(a), glm::vec3(b), t), a.a};
}

/// The look of one level: sky, rock, the lighter tone on ledges (snow, ice, cracks), fog,
/// ground and the light.
struct LevelLook {
    const char* id;         ///< used in template and material names ("Alpine" ...)
    glm::vec4 skyTop;
    glm::vec4 skyHorizon;
    glm::vec4 rock;
    glm::vec4 ledge;        ///< snow caps, sand, ice, glowing cracks
    bool ledgeGlows;        ///< the ledge tone ignores the light (volcanic cracks)
    glm::vec4 fog;
    float fogDensity;
    glm::vec4 ground;
    glm::vec4 foliage;      ///< trees, shrubs or crystals around the foot
    glm::vec4 ambient;
    glm::vec4 light;
};

/// The five levels; later levels cycle through them.
const std::array<LevelLook, 5>& LevelLooks();

/// Helmet and backpack colour of climbers of level 1 to 30 (index 0 is level 1).
const std::array<glm::vec4, 30>& ClimberColors();

/// The rope's accent colour.
constexpr glm::vec4 kRopeColor = Hex(0xFFB300);

}  // namespace Content
