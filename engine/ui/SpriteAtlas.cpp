/*
 * Packs blocks into one RGBA8 buffer in rows called shelves, paints sprites there and looks them
 * up by name. Add takes a place from Allocate, writes texels through SetPixel, then registers the
 * sprite and raises the version. A caller that uses Allocate and SetPixel directly has to call
 * Touch itself, as neither changes the version.
 */
#include "engine/ui/SpriteAtlas.h"

#include <algorithm>
#include <cassert>

#include "engine/Log.h"

namespace Engine {

namespace {
// Clamps first, since converting an out-of-range float to a byte is undefined; the added half
// rounds to nearest, so 0.5 becomes 128.
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
}  // namespace

SpriteAtlas::SpriteAtlas(int width, int height)
    : _width(width), _height(height), _pixels(static_cast<size_t>(width) * height * 4, 0) {
    // Sampled at its centre only, so filtering never reaches the neighbours.
    const Sprite* white = Add("white", 4, 4, [](glm::vec2) { return glm::vec4(1.0f); });
    auto& w = const_cast<Sprite&>(*white);
    // The rect starts at 1,1, so u runs from 2.5 to 3.5 texels: between the centres of the two
    // middle texels, where bilinear filtering reads only white.
    w.uv = {(w.rect.x + 1.5f) / _width, (w.rect.y + 1.5f) / _height, (w.rect.x + 2.5f) / _width,
            (w.rect.y + 2.5f) / _height};
    _white = white;
}

SpriteAtlas::SpriteAtlas(const SpriteAtlas& other)
    : _width(other._width),
      _height(other._height),
      _pixels(other._pixels),
      _version(other._version),
      _shelfX(other._shelfX),
      _shelfY(other._shelfY),
      _shelfHeight(other._shelfHeight),
      _fullReported(other._fullReported),
      _sprites(other._sprites) {
    // The name map holds pointers into the deque, so it is rebuilt here; copied pointers would
    // lead into the other atlas.
    for (const Sprite& sprite : _sprites) _byName.emplace(sprite.name, &sprite);
    _white = _byName.at("white");
}

const Sprite* SpriteAtlas::Find(std::string_view name) const {
    auto it = _byName.find(std::string(name));
    if (it != _byName.end()) return it->second;
    std::string n(name);
    if (std::find(_reportedMissing.begin(), _reportedMissing.end(), n) == _reportedMissing.end()) {
        _reportedMissing.push_back(n);
        Log::Warning("Sprite not found: " + n);
    }
    return nullptr;
}

std::vector<std::string> SpriteAtlas::Names() const {
    std::vector<std::string> out;
    for (const Sprite& s : _sprites) out.push_back(s.name);
    return out;
}

std::optional<glm::ivec2> SpriteAtlas::Allocate(int w, int h) {
    if (w <= 0 || h <= 0 || w + 2 > _width) return std::nullopt;
    // With a width of 2048, a block 60 wide at x 2000 needs 2061 columns, so it opens a new shelf
    // one texel below the tallest block of the current one.
    if (_shelfX + w + 1 > _width) {
        _shelfY += _shelfHeight + 1;
        _shelfX = 1;
        _shelfHeight = 0;
    }
    if (_shelfY + h + 1 > _height) {
        if (!_fullReported) Log::Warning("Interface atlas is full; further sprites and glyphs are not drawn");
        _fullReported = true;
        // Nothing is reserved on failure, so a shorter block may still fit later.
        return std::nullopt;
    }
    glm::ivec2 at{_shelfX, _shelfY};
    _shelfX += w + 1;
    _shelfHeight = std::max(_shelfHeight, h);
    return at;
}

void SpriteAtlas::SetPixel(int x, int y, std::uint32_t rgba) {
    assert(x >= 0 && y >= 0 && x < _width && y < _height);
    std::uint8_t* p = &_pixels[(static_cast<size_t>(y) * _width + x) * 4];
    // Red is the top byte, whatever the machine's byte order: 0xFF8000FF is stored as 255, 128, 0,
    // 255.
    p[0] = static_cast<std::uint8_t>(rgba >> 24);
    p[1] = static_cast<std::uint8_t>(rgba >> 16);
    p[2] = static_cast<std::uint8_t>(rgba >> 8);
    p[3] = static_cast<std::uint8_t>(rgba);
}

void SpriteAtlas::SetPixel(int x, int y, glm::vec4 c) {
    SetPixel(x, y, (std::uint32_t(ToByte(c.r)) << 24) | (std::uint32_t(ToByte(c.g)) << 16) |
                       (std::uint32_t(ToByte(c.b)) << 8) | std::uint32_t(ToByte(c.a)));
}

glm::vec4 SpriteAtlas::UvOf(glm::ivec4 r) const {
    return {static_cast<float>(r.x) / _width, static_cast<float>(r.y) / _height,
            static_cast<float>(r.x + r.z) / _width, static_cast<float>(r.y + r.w) / _height};
}

const Sprite* SpriteAtlas::Add(const std::string& name, int w, int h, const Painter& paint, glm::vec4 border) {
    if (auto it = _byName.find(name); it != _byName.end()) return it->second;
    auto at = Allocate(w, h);
    if (!at) return nullptr;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Row 0 is the sprite's top; the painter works y up.
            const glm::vec2 p{x + 0.5f, (h - 1 - y) + 0.5f};
            SetPixel(at->x + x, at->y + y, paint(p));
        }
    Sprite s;
    s.name = name;
    s.rect = {at->x, at->y, w, h};
    s.uv = UvOf(s.rect);
    s.border = border;
    _sprites.push_back(std::move(s));
    _byName.emplace(name, &_sprites.back());
    ++_version;
    return &_sprites.back();
}

}  // namespace Engine
