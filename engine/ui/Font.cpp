/*
 * Loads a TrueType face with stb_truetype and rasterises its glyphs on demand into the sprite
 * atlas. GetGlyph draws a codepoint at a pixel size once and caches the result, while the metric
 * methods scale font units to pixels on each call. The atlas is held by reference and must outlive
 * the font.
 */
#include "engine/ui/Font.h"

#include <fstream>
#include <iterator>

#include "engine/ui/SpriteAtlas.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

namespace Engine {

// info points into data, so the bytes must stay in place and unchanged for as long as the face is
// used.
struct Font::Face {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;
};

std::unique_ptr<Font> Font::Load(const std::string& path, SpriteAtlas& atlas) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    auto face = std::make_unique<Face>();
    face->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A TrueType file opens with a 12-byte header, so anything shorter cannot be a font.
    if (face->data.size() < 12) return nullptr;
    const int offset = stbtt_GetFontOffsetForIndex(face->data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&face->info, face->data.data(), offset)) return nullptr;
    stbtt_GetFontVMetrics(&face->info, &face->ascent, &face->descent, &face->lineGap);
    return std::unique_ptr<Font>(new Font(std::move(face), atlas));
}

Font::Font(std::unique_ptr<Face> face, SpriteAtlas& atlas) : _face(std::move(face)), _atlas(atlas) {}
Font::~Font() = default;

float Font::Ascent(float px) const { return _face->ascent * stbtt_ScaleForMappingEmToPixels(&_face->info, px); }
// Normally negative, as the descent lies below the baseline.
float Font::Descent(float px) const { return _face->descent * stbtt_ScaleForMappingEmToPixels(&_face->info, px); }
float Font::LineGap(float px) const { return _face->lineGap * stbtt_ScaleForMappingEmToPixels(&_face->info, px); }

float Font::Kerning(std::uint32_t left, std::uint32_t right, int px) const {
    const int k = stbtt_GetCodepointKernAdvance(&_face->info, static_cast<int>(left), static_cast<int>(right));
    return k == 0 ? 0.0f : k * stbtt_ScaleForMappingEmToPixels(&_face->info, static_cast<float>(px));
}

const Font::Glyph& Font::GetGlyph(std::uint32_t codepoint, int px) {
    // Codepoint above, size in the low 16 bits: 65 at 32 px gives 65 * 65536 + 32 = 4259872.
    const std::uint64_t key = (std::uint64_t(codepoint) << 16) | std::uint64_t(px & 0xffff);
    auto it = _glyphs.find(key);
    if (it != _glyphs.end()) return it->second;

    Glyph g;
    const float scale = stbtt_ScaleForMappingEmToPixels(&_face->info, static_cast<float>(px));
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&_face->info, static_cast<int>(codepoint), &advance, &bearing);
    g.advance = advance * scale;
    int x0, y0, x1, y1;
    stbtt_GetCodepointBitmapBox(&_face->info, static_cast<int>(codepoint), scale, scale, &x0, &y0, &x1, &y1);
    const int w = x1 - x0, h = y1 - y0;
    // A space has an empty box: it takes no atlas room but keeps its advance.
    if (w > 0 && h > 0) {
        // When the atlas has no room, the glyph is cached with its advance alone and not tried
        // again.
        if (auto at = _atlas.Allocate(w, h)) {
            std::vector<unsigned char> bitmap(static_cast<size_t>(w) * h);
            stbtt_MakeCodepointBitmap(&_face->info, bitmap.data(), w, h, w, scale, scale, static_cast<int>(codepoint));
            // White with the coverage in the lowest byte: a coverage of 128 gives 0xffffff80.
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    _atlas.SetPixel(at->x + x, at->y + y, 0xffffff00u | bitmap[static_cast<size_t>(y) * w + x]);
            _atlas.Touch();
            g.uv = _atlas.UvOf({at->x, at->y, w, h});
            g.size = {w, h};
            // Measured from the pen position on the baseline with y down, so a glyph rising above
            // the baseline has a negative y.
            g.offset = {x0, y0};
            g.drawn = true;
        }
    }
    return _glyphs.emplace(key, g).first->second;
}

}  // namespace Engine
