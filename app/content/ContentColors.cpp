#include "app/content/ContentColors.h"

#include <algorithm>
#include <cmath>

namespace Content {

const std::array<LevelLook, 5>& LevelLooks() {
    static const std::array<LevelLook, 5> looks{{
        {"Alpine", Hex(0x6FB1FC), Hex(0xE3F1FF), Hex(0x7A6E64), Hex(0xF3F6F9), false, Hex(0xD6E6F5), 0.012f,
         Hex(0x7FA35C), Hex(0x2E6B4A), Hex(0x6C7A90), Hex(0xFFF1DC)},
        {"Desert", Hex(0xF29A4A), Hex(0xFFE2B0), Hex(0xB0643A), Hex(0xE3A86B), false, Hex(0xF5D2A6), 0.012f,
         Hex(0xE8B985), Hex(0x7A8F3A), Hex(0x8A6A5A), Hex(0xFFE6C4)},
        {"Glacier", Hex(0x7FC8DF), Hex(0xEAFBFF), Hex(0x5C7285), Hex(0xBDE7F4), false, Hex(0xD9F1F8), 0.012f,
         Hex(0xB9D7E3), Hex(0x9ED8EA), Hex(0x6F8EA6), Hex(0xF4FBFF)},
        // A near-white light under the dusk sky: a salmon light and a plum ambient made white
        // climbers read pink, the colour of tiredness. The cracks glow on their own.
        {"Volcanic", Hex(0x3B1D4B), Hex(0xF0703C), Hex(0x3A3131), Hex(0xFF7A2F), true, Hex(0x7A4250), 0.016f,
         Hex(0x2A2424), Hex(0x5A3A3A), Hex(0x4E4A52), Hex(0xFFEEDC)},
        {"Night", Hex(0x0C1A3B), Hex(0x3D5B9A), Hex(0x4A4F63), Hex(0xC9D3EA), false, Hex(0x2D3B5E), 0.014f,
         Hex(0x3A4258), Hex(0x22304A), Hex(0x4A5578), Hex(0xB8C8F0)},
    }};
    return looks;
}

bool IsReddish(float hue);

namespace {

glm::vec3 ToHsv(const glm::vec3& c) {
    const float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b}), d = mx - mn;
    float h = 0.0f;
    if (d > 1e-6f) {
        if (mx == c.r) h = std::fmod((c.g - c.b) / d, 6.0f);
        else if (mx == c.g) h = (c.b - c.r) / d + 2.0f;
        else h = (c.r - c.g) / d + 4.0f;
        h *= 60.0f;
        if (h < 0.0f) h += 360.0f;
    }
    return {h, mx > 1e-6f ? d / mx : 0.0f, mx};
}

glm::vec3 FromHsv(const glm::vec3& hsv) {
    const float h = std::fmod(std::fmod(hsv.x, 360.0f) + 360.0f, 360.0f) / 60.0f;
    const float c = hsv.z * hsv.y, x = c * (1.0f - std::abs(std::fmod(h, 2.0f) - 1.0f)), m = hsv.z - c;
    glm::vec3 rgb;
    if (h < 1.0f) rgb = {c, x, 0.0f};
    else if (h < 2.0f) rgb = {x, c, 0.0f};
    else if (h < 3.0f) rgb = {0.0f, c, x};
    else if (h < 4.0f) rgb = {0.0f, x, c};
    else if (h < 5.0f) rgb = {x, 0.0f, c};
    else rgb = {c, 0.0f, x};
    return rgb + glm::vec3(m);
}

// Turns the hue by `degrees`, scales saturation and value; alpha kept.
glm::vec4 Shift(const glm::vec4& c, float degrees, float saturation = 1.0f, float value = 1.0f) {
    glm::vec3 hsv = ToHsv(glm::vec3(c));
    hsv.x += degrees;
    hsv.y = std::clamp(hsv.y * saturation, 0.0f, 1.0f);
    hsv.z = std::clamp(hsv.z * value, 0.0f, 1.0f);
    return {FromHsv(hsv), c.a};
}

// At most this much red, pink or orange in a light: a white body lit by it stays white. Cool
// tints (blue shadows, a green glow) cannot be taken for tiredness and are left alone.
glm::vec4 Neutral(const glm::vec4& c, float maxTint) {
    glm::vec3 hsv = ToHsv(glm::vec3(c));
    if (IsReddish(hsv.x)) hsv.y = std::min(hsv.y, maxTint);
    return {FromHsv(hsv), c.a};
}

}  // namespace

bool IsReddish(float hue) { return hue < 50.0f || hue > 290.0f; }

float Tint(const glm::vec4& color) { return ToHsv(glm::vec3(color)).y; }

float Hue(const glm::vec4& color) { return ToHsv(glm::vec3(color)).x; }

LevelLook LookOfLevel(int level) {
    const auto& looks = LevelLooks();
    const int n = static_cast<int>(looks.size());
    const int safe = std::max(level, 0);
    LevelLook look = looks[static_cast<size_t>(safe % n)];
    const int round = safe / n;
    switch (round % 4) {
    case 1:  // golden hour: a low warm sun on warmer rock, a darker ambient, an amber sky
        look.skyTop = Mix(Shift(look.skyTop, -25.0f, 1.1f, 0.85f), Hex(0xE88A5A), 0.35f);
        look.skyHorizon = Mix(look.skyHorizon, Hex(0xFFC58A), 0.55f);
        look.fog = Mix(look.fog, Hex(0xF2C9A0), 0.5f);
        look.rock = Mix(look.rock, Hex(0xB07A52), 0.3f);
        look.ledge = Mix(look.ledge, Hex(0xFFD9A8), look.ledgeGlows ? 0.0f : 0.35f);
        look.ground = Mix(look.ground, Hex(0xC89A5A), 0.35f);
        look.foliage = Mix(look.foliage, Hex(0x8A6A2A), 0.3f);
        look.light = Shift(Mix(look.light, Hex(0xFFD9A8), 0.7f), 0.0f, 1.0f, 0.95f);
        look.ambient = Shift(look.ambient, 0.0f, 1.0f, 0.75f);
        break;
    case 2:  // overcast with flurries: grey sky, flat light, thick fog, snow in the air
        look.skyTop = Mix(Shift(look.skyTop, 0.0f, 0.3f), Hex(0x8E98A4), 0.45f);
        look.skyHorizon = Mix(Shift(look.skyHorizon, 0.0f, 0.3f), Hex(0xD5DAE0), 0.5f);
        look.fog = Mix(Shift(look.fog, 0.0f, 0.3f), Hex(0xC9CFD6), 0.55f);
        look.fogDensity *= 2.2f;
        look.rock = Mix(Shift(look.rock, 0.0f, 0.5f), Hex(0x8A8F96), 0.3f);
        look.ledge = Mix(look.ledge, Hex(0xF4F6F8), look.ledgeGlows ? 0.0f : 0.4f);
        look.ground = Mix(Shift(look.ground, 0.0f, 0.45f), Hex(0xB8BEC6), 0.35f);
        look.foliage = Shift(look.foliage, 0.0f, 0.5f, 0.85f);
        look.light = Shift(Mix(look.light, Hex(0xDDE3EA), 0.7f), 0.0f, 1.0f, 0.85f);
        look.ambient = Mix(Shift(look.ambient, 0.0f, 0.5f, 1.2f), Hex(0x8A929E), 0.3f);
        look.particleRate *= 3.0f;
        break;
    case 3:  // cool dawn: a violet sky, rock in blue shade, a pale cold light
        look.skyTop = Mix(Shift(look.skyTop, 30.0f, 0.9f, 0.85f), Hex(0x6A5A9A), 0.3f);
        look.skyHorizon = Mix(look.skyHorizon, Hex(0xE8D0E4), 0.45f);
        look.fog = Mix(look.fog, Hex(0xD4CEE6), 0.45f);
        look.rock = Mix(look.rock, Hex(0x6A7494), 0.3f);
        look.ledge = Mix(look.ledge, Hex(0xDCE4FF), look.ledgeGlows ? 0.0f : 0.3f);
        look.ground = Mix(look.ground, Hex(0x7A88A0), 0.3f);
        look.foliage = Mix(look.foliage, Hex(0x3A4A6A), 0.3f);
        look.light = Shift(Mix(look.light, Hex(0xE0E8FF), 0.7f), 0.0f, 1.0f, 0.9f);
        look.ambient = Mix(look.ambient, Hex(0x5A6A90), 0.35f);
        break;
    default:
        break;
    }
    // Every twenty levels the season turns: a snowier round, then a lusher one under a bluer
    // sky, before the first comes back.
    switch ((round / 4) % 3) {
    case 1:
        look.ground = Mix(look.ground, Hex(0xEEF2F6), 0.3f);
        look.foliage = Mix(look.foliage, Hex(0xDCE6EE), 0.25f);
        look.skyTop = Shift(look.skyTop, 12.0f, 0.9f, 1.05f);
        look.fog = Mix(look.fog, Hex(0xF0F4F8), 0.3f);
        look.particleRate *= 2.0f;
        break;
    case 2:
        look.ground = Shift(look.ground, -10.0f, 1.25f, 0.92f);
        look.foliage = Shift(look.foliage, -10.0f, 1.25f, 0.92f);
        look.skyTop = Shift(look.skyTop, 20.0f, 1.2f, 0.95f);
        look.skyHorizon = Shift(look.skyHorizon, 10.0f, 1.2f);
        look.rock = Shift(look.rock, 8.0f, 1.15f, 0.9f);
        break;
    default:
        break;
    }
    look.light = Neutral(look.light, kMaxLightTint);
    look.ambient = Neutral(look.ambient, kMaxLightTint);
    return look;
}

const std::array<glm::vec4, 30>& ClimberColors() {
    // Past level 10 the colours go deeper or brighter than the first ten and stay clear of
    // red and pink, which the body's tiredness tint owns.
    static const std::array<glm::vec4, 30> colors{
        Hex(0x9AA0A6), Hex(0x4CAF50), Hex(0x26A69A), Hex(0x2F80ED), Hex(0x5C6BC0), Hex(0x8E44AD), Hex(0xD81B60),
        Hex(0xE53935), Hex(0xFB8C00), Hex(0xFFC107), Hex(0x00BCD4), Hex(0xC0CA33), Hex(0x1A237E), Hex(0x795548),
        Hex(0x546E7A), Hex(0x00695C), Hex(0xB39DDB), Hex(0x212121), Hex(0xB8860B), Hex(0xFFE57F), Hex(0x80DEEA), Hex(0xAED581), Hex(0x7986CB), Hex(0xA1887F),
        Hex(0x4DB6AC), Hex(0x9575CD), Hex(0xFFB74D), Hex(0x90CAF9), Hex(0xE6EE9C), Hex(0xCFD8DC)};
    return colors;
}

}  // namespace Content
