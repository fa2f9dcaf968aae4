#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Engine {

class SpriteAtlas;

/// Which of the interface's two faces a text uses.
enum class FontStyle { Normal = 0, Bold = 1 };

/// A TrueType face whose glyphs are rasterised into the interface atlas on first use, one
/// bitmap per pixel size. Owned by the CanvasSystem.
class Font {
public:
    /// One rasterised glyph. Offsets and advance in pixels of the raster size, y down from the
    /// baseline (as the rasteriser reports them).
    struct Glyph {
        glm::vec4 uv{0.0f};
        glm::ivec2 size{0};
        glm::ivec2 offset{0};
        float advance = 0.0f;
        bool drawn = false;  // false for blanks and for glyphs the atlas had no room for
    };

    /// Reads a .ttf file; nullptr when it cannot be read or parsed (the caller logs).
    static std::unique_ptr<Font> Load(const std::string& path, SpriteAtlas& atlas);
    ~Font();

    /// Ascent and descent (negative) and line gap in pixels at this raster size (the em size).
    float Ascent(float pixelSize) const;
    float Descent(float pixelSize) const;
    float LineGap(float pixelSize) const;
    float Kerning(std::uint32_t left, std::uint32_t right, int pixelSize) const;
    /// The glyph at a raster size; rasterised now if new. Transient reference: do not store.
    const Glyph& GetGlyph(std::uint32_t codepoint, int pixelSize);

private:
    struct Face;
    Font(std::unique_ptr<Face> face, SpriteAtlas& atlas);

    std::unique_ptr<Face> _face;
    SpriteAtlas& _atlas;
    std::unordered_map<std::uint64_t, Glyph> _glyphs;
};

}  // namespace Engine
