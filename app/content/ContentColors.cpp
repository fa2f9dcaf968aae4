#include "app/content/ContentColors.h"

namespace Content {

const std::array<LevelLook, 5>& LevelLooks() {
    static const std::array<LevelLook, 5> looks{{
        {"Alpine", Hex(0x6FB1FC), Hex(0xE3F1FF), Hex(0x7A6E64), Hex(0xF3F6F9), false, Hex(0xD6E6F5), 0.012f,
         Hex(0x7FA35C), Hex(0x2E6B4A), Hex(0x6C7A90), Hex(0xFFF1DC)},
        {"Desert", Hex(0xF29A4A), Hex(0xFFE2B0), Hex(0xB0643A), Hex(0xE3A86B), false, Hex(0xF5D2A6), 0.012f,
         Hex(0xE8B985), Hex(0x7A8F3A), Hex(0x8A6A5A), Hex(0xFFE6C4)},
        {"Glacier", Hex(0x7FC8DF), Hex(0xEAFBFF), Hex(0x5C7285), Hex(0xBDE7F4), false, Hex(0xD9F1F8), 0.012f,
         Hex(0xB9D7E3), Hex(0x9ED8EA), Hex(0x6F8EA6), Hex(0xF4FBFF)},
        {"Volcanic", Hex(0x3B1D4B), Hex(0xF0703C), Hex(0x3A3131), Hex(0xFF7A2F), true, Hex(0x7A4250), 0.016f,
         Hex(0x2A2424), Hex(0x5A3A3A), Hex(0x5A4050), Hex(0xFFB38A)},
        {"Night", Hex(0x0C1A3B), Hex(0x3D5B9A), Hex(0x4A4F63), Hex(0xC9D3EA), false, Hex(0x2D3B5E), 0.014f,
         Hex(0x3A4258), Hex(0x22304A), Hex(0x4A5578), Hex(0xB8C8F0)},
    }};
    return looks;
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
