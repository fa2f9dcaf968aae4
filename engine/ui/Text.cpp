/*
 * Turns a UTF-8 string into positioned glyph quads and keeps them until something they depend on
 * changes. Setters only mark the layout dirty; the queries and Populate call LayOut first, which
 * returns early when its cache still holds. A new layout decodes the text, breaks it into lines,
 * drops lines that do not fit the height, then places glyphs line by line. Measuring happens in
 * raster pixels and is scaled back to canvas units.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/UiMeshWriter.h"

namespace Engine {

namespace {

// Decodes UTF-8; a malformed byte reads as U+FFFD and decoding goes on.
void Decode(const std::string& s, std::vector<std::uint32_t>& out) {
    out.clear();
    const size_t n = s.size();
    for (size_t i = 0; i < n;) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        std::uint32_t cp;
        size_t extra;
        // The lead byte's top bits give the sequence length; a stray continuation byte matches no
        // case. For C3 A9, C3 leaves 3 with one byte to follow, and (3 << 6) | 0x29 gives U+00E9.
        if (c < 0x80) {
            cp = c, extra = 0;
        } else if ((c >> 5) == 6) {
            cp = c & 0x1F, extra = 1;
        } else if ((c >> 4) == 14) {
            cp = c & 0x0F, extra = 2;
        } else if ((c >> 3) == 30) {
            cp = c & 0x07, extra = 3;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // A sequence cut off by the end of the string fails before its missing bytes are read.
        bool ok = i + extra < n;
        for (size_t k = 1; ok && k <= extra; ++k) {
            const unsigned char next = static_cast<unsigned char>(s[i + k]);
            ok = (next >> 6) == 2;
            cp = (cp << 6) | (next & 0x3F);
        }
        out.push_back(ok ? cp : 0xFFFD);
        // After a failure only the lead byte is skipped, so C3 41 gives U+FFFD and then a normal
        // 'A'.
        i += ok ? extra + 1 : 1;
    }
}

// A half-open range of codepoint indices and its width in canvas units; the space or line break
// that ended the line is outside both.
struct Line {
    size_t begin, end;
    float width;
};

// Scratch buffers shared by every text (the interface runs on the main thread only), so laying
// out a changed readout allocates nothing once they have grown.
std::vector<std::uint32_t>& CodepointScratch() {
    static std::vector<std::uint32_t> v;
    return v;
}
std::vector<Line>& LineScratch() {
    static std::vector<Line> v;
    return v;
}

}  // namespace

void Text::SetText(std::string text) {
    if (text == _text) return;
    _text = std::move(text);
    _dirty = true;
}
void Text::SetFontSize(int size) {
    size = std::max(size, 1);
    // Uses |= so that setting an unchanged value does not cancel a layout still owed for an
    // earlier change.
    _dirty |= size != _fontSize;
    _fontSize = size;
}
void Text::SetStyle(FontStyle style) {
    _dirty |= style != _style;
    _style = style;
}
void Text::SetAlignment(TextAnchor a) {
    _dirty |= a != _alignment;
    _alignment = a;
}
void Text::SetHorizontalOverflow(HorizontalWrapMode m) {
    _dirty |= m != _horizontal;
    _horizontal = m;
}
void Text::SetVerticalOverflow(VerticalWrapMode m) {
    _dirty |= m != _vertical;
    _vertical = m;
}
void Text::SetLineSpacing(float s) {
    _dirty |= s != _lineSpacing;
    _lineSpacing = s;
}

const std::vector<Text::GlyphQuad>& Text::Glyphs() {
    LayOut();
    return _glyphs;
}

bool Text::GlyphBounds(glm::vec2& min, glm::vec2& max) {
    LayOut();
    if (_glyphs.empty()) return false;
    if (!_boundsValid) {
        // Starts as an inside-out box, so the first glyph replaces both corners.
        glm::vec2 lo(1e9f), hi(-1e9f);
        for (const GlyphQuad& q : _glyphs) {
            lo = glm::min(lo, glm::min(q.min, q.max));
            hi = glm::max(hi, glm::max(q.min, q.max));
        }
        _boundsMin = lo;
        _boundsMax = hi;
        _boundsValid = true;
    }
    min = _boundsMin;
    max = _boundsMax;
    return true;
}

glm::vec2 Text::PreferredSize() {
    LayOut();
    return _preferred;
}

bool Text::Fits() {
    LayOut();
    return _fits;
}

void Text::LayOut() {
    const UiRect rect = Rect().Rect();
    const Canvas* canvas = GetCanvas();
    float pixelsPerUnit = 1.0f;
    if (canvas)
        pixelsPerUnit = canvas->RenderMode() == CanvasRenderMode::WorldSpace ? canvas->DynamicPixelsPerUnit()
                                                                             : canvas->ScaleFactor();
    // Raster sizes are shared between labels: exact when small, steps of 4 pixels when large.
    int px = static_cast<int>(std::lround(_fontSize * pixelsPerUnit));
    // A size of 40 at scale 1.55 gives 62 pixels, which rounds to 64; k below is then 40 / 64 =
    // 0.625 and brings measurements back to canvas units.
    if (px > 48) px = (px + 2) / 4 * 4;
    px = std::clamp(px, 4, 256);
    // Compares the raster size too, because a change of canvas scale alters the glyph images
    // without any setter being called.
    if (!_dirty && rect.Size() == _laidOutSize && px == _laidOutPixels) return;
    _dirty = false;
    _laidOutSize = rect.Size();
    _laidOutPixels = px;
    _glyphs.clear();
    _boundsValid = false;
    // Labels are reused with other numbers: room for a short line up front, so a longer
    // number on a pooled label does not grow the buffer mid-climb.
    _glyphs.reserve(std::max<size_t>(_text.size(), kGlyphRoom));
    _preferred = glm::vec2(0.0f);
    _fits = true;

    Font* font = GetRuntime().GetModule<CanvasSystem>().GetFont(_style);
    if (!font || _text.empty()) return;
    const float k = static_cast<float>(_fontSize) / static_cast<float>(px);  // units per raster pixel
    const float ascent = font->Ascent(static_cast<float>(px)) * k;
    const float descent = font->Descent(static_cast<float>(px)) * k;
    // Descent is subtracted, so it is expected to be negative for a face that reaches below the
    // baseline.
    const float lineHeight = (ascent - descent + font->LineGap(static_cast<float>(px)) * k) * _lineSpacing;
    std::vector<std::uint32_t>& cps = CodepointScratch();
    Decode(_text, cps);

    auto advanceOf = [&](std::uint32_t cp, std::uint32_t prev) {
        float a = font->GetGlyph(cp, px).advance * k;
        // A prev of 0 marks the start of a line, which gets no kerning. The placing loop below
        // adds the same kerning and advance, so measured and drawn widths agree.
        if (prev) a += font->Kerning(prev, cp, px) * k;
        return a;
    };

    // Break into lines: hard breaks, then (when wrapping) at the last space that fits.
    std::vector<Line>& lines = LineScratch();
    lines.clear();
    const float maxWidth = rect.Size().x;
    size_t lineStart = 0;
    // The <= lets an empty line follow a final line break; lineStart then moves past the size and
    // ends the loop.
    while (lineStart <= cps.size()) {
        size_t i = lineStart;
        float width = 0.0f;
        size_t lastSpace = SIZE_MAX;
        float widthAtSpace = 0.0f;
        std::uint32_t prev = 0;
        bool broke = false;
        for (; i < cps.size() && cps[i] != '\n'; ++i) {
            const float a = advanceOf(cps[i], prev);
            // With a width of 100 and advances of 30, "aa bb" reaches 90 after the space, and the
            // first b would make 120. The line becomes indices 0 to 2 with width 60, and the next
            // starts at index 3. The small tolerance keeps rounding from wrapping text that fits
            // exactly, and a word with no space before it is not broken.
            if (_horizontal == HorizontalWrapMode::Wrap && cps[i] != ' ' && width + a > maxWidth + 1e-3f &&
                lastSpace != SIZE_MAX) {
                lines.push_back({lineStart, lastSpace, widthAtSpace});
                // The space is dropped and the word after it is measured again from the start of
                // its new line.
                lineStart = lastSpace + 1;
                broke = true;
                break;
            }
            if (cps[i] == ' ') {
                lastSpace = i;
                widthAtSpace = width;
            }
            width += a;
            prev = cps[i];
        }
        if (broke) continue;
        lines.push_back({lineStart, i, width});
        lineStart = i + 1;
    }

    // A final line break ends the last line rather than starting an empty one.
    if (lines.size() > 1 && lines.back().begin == lines.back().end && !cps.empty() && cps.back() == '\n')
        lines.pop_back();
    size_t shown = lines.size();
    if (_vertical == VerticalWrapMode::Truncate && lineHeight > 0.0f) {
        // A height of 100 with lines of 40 shows 2. The clamp keeps at least one line, and its
        // upper bound is valid because a non-empty text yields at least one line.
        const size_t fit = static_cast<size_t>(std::floor((rect.Size().y + 1e-3f) / lineHeight));
        shown = std::clamp<size_t>(fit, 1, lines.size());
    }
    _fits = shown == lines.size();
    const float blockHeight = lineHeight * static_cast<float>(shown);
    // Relies on the numeric order of TextAnchor: LowerCenter is 7, giving column 1 and row 2.
    const int column = static_cast<int>(_alignment) % 3, row = static_cast<int>(_alignment) / 3;
    float top = row == 0 ? rect.max.y : row == 1 ? rect.Center().y + blockHeight * 0.5f : rect.min.y + blockHeight;

    for (size_t li = 0; li < shown; ++li) {
        const Line& line = lines[li];
        // Trailing spaces do not count for alignment.
        float width = line.width;
        float x = column == 0 ? rect.min.x : column == 1 ? rect.Center().x - width * 0.5f : rect.max.x - width;
        // y points up, so the baseline lies one ascent below the top and later lines subtract
        // further.
        const float baseline = top - ascent - lineHeight * static_cast<float>(li);
        std::uint32_t prev = 0;
        for (size_t i = line.begin; i < line.end; ++i) {
            const std::uint32_t cp = cps[i];
            if (prev) x += font->Kerning(prev, cp, px) * k;
            const Font::Glyph& g = font->GetGlyph(cp, px);
            if (g.drawn) {
                GlyphQuad q;
                // Glyph offsets run downwards from the baseline: with k 1, baseline 100, offset
                // -20 and height 25, the quad spans y 95 to 120.
                q.min = {x + g.offset.x * k, baseline - (g.offset.y + g.size.y) * k};
                q.max = {x + (g.offset.x + g.size.x) * k, baseline - g.offset.y * k};
                q.uv = g.uv;
                _glyphs.push_back(q);
            }
            // Moves on even when nothing was drawn, which keeps the gap of a blank glyph.
            x += g.advance * k;
            prev = cp;
        }
        _preferred.x = std::max(_preferred.x, width);
        if (width > maxWidth + 1e-3f) _fits = false;
    }
    _preferred.y = blockHeight;
}

void Text::Populate(UiMeshWriter& out) {
    LayOut();
    // Colour is applied at draw time, so changing it needs no new layout.
    const glm::vec4 color = Color() * Tint();
    for (const GlyphQuad& q : _glyphs) out.Quad(q.min, q.max, q.uv, color);
}

}  // namespace Engine
