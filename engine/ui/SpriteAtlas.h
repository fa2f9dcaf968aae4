#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/ui/Sprite.h"

namespace Engine {

/// One RGBA8 texture holding every interface sprite and every glyph, so the interface draws from
/// one texture. Sprites are painted in code (see SpriteArt); glyphs are added by fonts as text
/// needs them. Owned by the CanvasSystem. The default size fits what the game paints (its
/// sprites and a whole game's glyphs take about 260 rows of 2048) with room to spare; once full,
/// further sprites and glyphs are not drawn, with a warning.
class SpriteAtlas {
public:
    /// A pixel painter: given the centre of a pixel in sprite coordinates (origin bottom-left,
    /// y up, in pixels) returns straight (not premultiplied) RGBA in 0..1.
    using Painter = std::function<glm::vec4(glm::vec2)>;

    static constexpr int kDefaultWidth = 2048, kDefaultHeight = 512;
    explicit SpriteAtlas(int width = kDefaultWidth, int height = kDefaultHeight);
    /// A copy with its own pixels and sprites (names resolve to the copy's sprites).
    SpriteAtlas(const SpriteAtlas& other);
    SpriteAtlas& operator=(const SpriteAtlas&) = delete;

    int Width() const { return _width; }
    int Height() const { return _height; }
    /// width * height * 4 bytes, rows top to bottom, straight alpha.
    const std::vector<std::uint8_t>& Pixels() const { return _pixels; }
    /// Bumped whenever any pixel changes (a sprite or glyph was added); upload again when it moves.
    std::uint64_t Version() const { return _version; }

    /// The sprite of that name, or nullptr (with one warning per unknown name).
    const Sprite* Find(std::string_view name) const;
    /// A small opaque white square, the picture of an image without a sprite.
    const Sprite& White() const { return *_white; }
    /// Every sprite name, in the order added.
    std::vector<std::string> Names() const;

    /// Paints a new sprite of w x h pixels; nullptr when the atlas is full (logged) or the name
    /// is taken (the existing sprite is returned).
    const Sprite* Add(const std::string& name, int w, int h, const Painter& paint, glm::vec4 border = glm::vec4(0.0f));
    /// Reserves a w x h block (1 px gap around it) and returns its top-left texel.
    std::optional<glm::ivec2> Allocate(int w, int h);
    /// Writes one texel (straight RGBA8); no bounds check beyond an assert.
    void SetPixel(int x, int y, std::uint32_t rgba);
    void SetPixel(int x, int y, glm::vec4 rgba);
    void Touch() { ++_version; }
    /// UVs of a pixel rectangle.
    glm::vec4 UvOf(glm::ivec4 rect) const;

private:
    int _width, _height;
    std::vector<std::uint8_t> _pixels;
    std::uint64_t _version = 1;
    // Shelf packer.
    int _shelfX = 1, _shelfY = 1, _shelfHeight = 0;
    bool _fullReported = false;
    std::deque<Sprite> _sprites;  // deque: pointers stay valid as it grows
    std::unordered_map<std::string, const Sprite*> _byName;
    mutable std::vector<std::string> _reportedMissing;
    const Sprite* _white = nullptr;
};

}  // namespace Engine
