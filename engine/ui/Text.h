#pragma once
#include <string>
#include <vector>

#include "engine/ui/CanvasElement.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

/// Where the block of lines sits in the rectangle.
enum class TextAnchor {
    UpperLeft = 0, UpperCenter = 1, UpperRight = 2,
    MiddleLeft = 3, MiddleCenter = 4, MiddleRight = 5,
    LowerLeft = 6, LowerCenter = 7, LowerRight = 8,
};
/// Wrap: lines break at spaces to fit the width. Overflow: lines run past the rectangle.
enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
/// Truncate: lines that do not fit the height are dropped (the first line always shows).
/// Overflow: every line shows.
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };

/// A text label: UTF-8 string, size in canvas units, colour, alignment, wrapping. Glyphs come
/// from the interface's TrueType faces; without a font it draws nothing (warned once).
class Text : public CanvasElement {
public:
    /// One laid-out glyph in the element's own plane.
    struct GlyphQuad {
        glm::vec2 min{0.0f}, max{0.0f};
        glm::vec4 uv{0.0f};
    };

    // Room for a short line when the element is made (scene load), not at its first layout
    // in a frame: pooled labels are first laid out mid-climb.
    Text() { _glyphs.reserve(kGlyphRoom); }

    const std::string& GetText() const { return _text; }
    void SetText(std::string text);
    /// Height of a line's em in canvas units; at least 1.
    int FontSize() const { return _fontSize; }
    void SetFontSize(int size);
    FontStyle Style() const { return _style; }
    void SetStyle(FontStyle style);
    TextAnchor Alignment() const { return _alignment; }
    void SetAlignment(TextAnchor a);
    HorizontalWrapMode HorizontalOverflow() const { return _horizontal; }
    void SetHorizontalOverflow(HorizontalWrapMode m);
    VerticalWrapMode VerticalOverflow() const { return _vertical; }
    void SetVerticalOverflow(VerticalWrapMode m);
    /// Multiplies the font's line height.
    float LineSpacing() const { return _lineSpacing; }
    void SetLineSpacing(float s);

    /// The glyphs as drawn now (laid out again when anything they depend on changed).
    /// Transient: valid until the next change.
    const std::vector<GlyphQuad>& Glyphs();
    /// The box around every corner of Glyphs(), in the element's own plane; false when no
    /// glyph shows. Kept with the layout, so asking again costs no walk over the glyphs.
    bool GlyphBounds(glm::vec2& min, glm::vec2& max);
    /// Width of the widest line and height of all shown lines, canvas units.
    glm::vec2 PreferredSize();
    /// Whether the whole text shows inside its rectangle: no line dropped by truncation and no
    /// line wider than the rectangle (a word longer than the width runs past it even when
    /// wrapping). An empty text fits.
    bool Fits();

    void Populate(UiMeshWriter& out) override;

private:
    void LayOut();

    std::string _text;
    int _fontSize = 40;
    FontStyle _style = FontStyle::Normal;
    TextAnchor _alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode _horizontal = HorizontalWrapMode::Wrap;
    VerticalWrapMode _vertical = VerticalWrapMode::Truncate;
    float _lineSpacing = 1.0f;

    // Layout cache.
    static constexpr size_t kGlyphRoom = 16;
    bool _dirty = true;
    glm::vec2 _laidOutSize{-1.0f};
    int _laidOutPixels = 0;
    std::vector<GlyphQuad> _glyphs;
    glm::vec2 _boundsMin{0.0f}, _boundsMax{0.0f};
    bool _boundsValid = false;  // the two above are those of _glyphs
    glm::vec2 _preferred{0.0f};
    bool _fits = true;
};

}  // namespace Engine
