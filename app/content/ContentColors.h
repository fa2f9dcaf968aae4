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
    /// Drifting motes per second around the climbers (snow, dust, embers); more in bad weather.
    float particleRate = 14.0f;
};

/// The five levels as authored; later levels come back to them in changed forms (LookOfLevel).
const std::array<LevelLook, 5>& LevelLooks();

/// The look of a level (0-based, as saved): the authored look of `level % 5` for the first
/// five, then the same mountains at another time of day or in other weather for each further
/// round of five (golden hour, overcast with flurries, cool dawn), and a turn of the season
/// every twenty levels (snowier, then lusher), so no two of the first sixty levels look alike. The light and the
/// ambient term are kept near neutral so that a white climber never reads red: tiredness is
/// the only red on a climber.
LevelLook LookOfLevel(int level);

/// How much colour a white surface takes from this light, 0 (grey) to 1 (pure hue): the
/// saturation of the colour. Its hue in degrees (0 red, 120 green, 240 blue).
float Tint(const glm::vec4& color);
float Hue(const glm::vec4& color);
/// Hues a white climber could be taken to blush in (magenta through orange): lights and
/// ambient terms of these hues stay at or below kMaxLightTint in every look.
bool IsReddish(float hue);
inline constexpr float kMaxLightTint = 0.16f;

/// Helmet and backpack colour of climbers of level 1 to 30 (index 0 is level 1).
const std::array<glm::vec4, 30>& ClimberColors();

/// The rope's accent colour.
constexpr glm::vec4 kRopeColor = Hex(0xFFB300);

}  // namespace Content
