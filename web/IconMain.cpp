// Paints the web app's home-screen icons at build time with the interface's own sprite code:
// the alpine sky of level 1, a snow-capped peak, and the summit flag and a coin from the sprite
// art. Usage: ropeteam-web-icons OUT_FOLDER (writes icon-192.png and icon-512.png).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <stb_image_write.h>

#include "engine/ui/SpriteArt.h"
#include "engine/ui/SpriteAtlas.h"

namespace {
using glm::vec2;
using glm::vec4;

vec4 Hex(unsigned rgb) {
    return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, 1.0f};
}

vec4 Over(vec4 dst, vec4 src) {
    const float a = src.a;
    return {glm::vec3(src) * a + glm::vec3(dst) * (1.0f - a), 1.0f};
}

// Bilinear sample of a sprite at (u, v) in 0..1, v down; straight RGBA.
vec4 Sample(const Engine::SpriteAtlas& atlas, const Engine::Sprite& s, float u, float v) {
    const float x = s.rect.x + u * s.rect.z - 0.5f, y = s.rect.y + v * s.rect.w - 0.5f;
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - x0, fy = y - y0;
    auto texel = [&](int tx, int ty) {
        tx = std::clamp(tx, s.rect.x, s.rect.x + s.rect.z - 1);
        ty = std::clamp(ty, s.rect.y, s.rect.y + s.rect.w - 1);
        const std::uint8_t* p = &atlas.Pixels()[(static_cast<size_t>(ty) * atlas.Width() + tx) * 4];
        return vec4(p[0], p[1], p[2], p[3]) / 255.0f;
    };
    return glm::mix(glm::mix(texel(x0, y0), texel(x0 + 1, y0), fx), glm::mix(texel(x0, y0 + 1), texel(x0 + 1, y0 + 1), fx),
                    fy);
}

// Draws a sprite into the box (x, y = top-left, size in icon pixels), tinted.
void Blit(std::vector<vec4>& img, int n, const Engine::SpriteAtlas& atlas, const Engine::Sprite& s, vec2 at,
          vec2 size, vec4 tint) {
    for (int y = std::max(0, static_cast<int>(at.y)); y < std::min(n, static_cast<int>(at.y + size.y) + 1); ++y)
        for (int x = std::max(0, static_cast<int>(at.x)); x < std::min(n, static_cast<int>(at.x + size.x) + 1); ++x) {
            const float u = (x + 0.5f - at.x) / size.x, v = (y + 0.5f - at.y) / size.y;
            if (u < 0.0f || u > 1.0f || v < 0.0f || v > 1.0f) continue;
            img[static_cast<size_t>(y) * n + x] = Over(img[static_cast<size_t>(y) * n + x], Sample(atlas, s, u, v) * tint);
        }
}

// Inside the triangle a, b, c (any winding)?
bool InTriangle(vec2 p, vec2 a, vec2 b, vec2 c) {
    auto side = [](vec2 p, vec2 q, vec2 r) { return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x); };
    const float d1 = side(p, a, b), d2 = side(p, b, c), d3 = side(p, c, a);
    return !((d1 < 0 || d2 < 0 || d3 < 0) && (d1 > 0 || d2 > 0 || d3 > 0));
}

bool Paint(const Engine::SpriteAtlas& atlas, int n, const std::string& path) {
    std::vector<vec4> img(static_cast<size_t>(n) * n);
    const float s = static_cast<float>(n);
    const vec2 peak(0.5f * s, 0.30f * s), left(-0.1f * s, 1.0f * s), right(1.1f * s, 1.0f * s);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const vec2 p(x + 0.5f, y + 0.5f);
            vec4 c = glm::mix(Hex(0x6FB1FC), Hex(0xE3F1FF), p.y / s);
            if (InTriangle(p, peak, left, right)) {
                const bool snow = p.y < 0.45f * s;
                // The faceted light from the upper left: the left face lighter.
                c = snow ? Hex(0xF3F6F9) : (p.x < peak.x ? Hex(0x8A7E74) : Hex(0x6A5E54));
            }
            img[static_cast<size_t>(y) * n + x] = c;
        }
    const Engine::Sprite* flag = atlas.Find("flag");
    const Engine::Sprite* coin = atlas.Find("coin");
    if (!flag || !coin) return false;
    // The planted flag on the summit, in the gold of the highest level; a coin below it.
    const vec2 flagSize(0.24f * s, 0.32f * s);
    Blit(img, n, atlas, *flag, {peak.x - 0.04f * s, peak.y - flagSize.y + 0.02f * s}, flagSize, Hex(0xFFC107));
    Blit(img, n, atlas, *coin, {0.36f * s, 0.56f * s}, {0.28f * s, 0.28f * s}, vec4(1.0f));
    std::vector<unsigned char> rgba(img.size() * 4);
    for (size_t i = 0; i < img.size(); ++i)
        for (int k = 0; k < 4; ++k)
            rgba[i * 4 + k] = static_cast<unsigned char>(std::lround(std::clamp(img[i][k], 0.0f, 1.0f) * 255.0f));
    return stbi_write_png(path.c_str(), n, n, 4, rgba.data(), n * 4) != 0;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: ropeteam-web-icons OUT_FOLDER\n");
        return 2;
    }
    Engine::SpriteAtlas atlas;
    Engine::SpriteArt::PaintAll(atlas);
    for (int n : {192, 512}) {
        const std::string path = std::string(argv[1]) + "/icon-" + std::to_string(n) + ".png";
        if (!Paint(atlas, n, path)) {
            std::fprintf(stderr, "ropeteam-web-icons: could not write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
