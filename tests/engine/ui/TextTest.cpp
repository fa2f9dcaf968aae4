/*
 * Checks how strings become positioned glyphs: alignment, wrapping, truncation, sharing of glyphs
 * in the atlas, and what happens with a missing font or broken input. Tests change a property on a
 * Text and then ask for Glyphs, PreferredSize or GlyphBounds, without running a frame first, so
 * the layout has to be brought up to date by the query. Glyph boxes are in the same local space as
 * the text's rectangle, which lets the two be compared directly. Expected sizes are mostly ratios
 * or ranges, since exact glyph shapes come from the font.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "UiFixture.h"
#include "engine/ui/Text.h"

using namespace Engine;

namespace {

class TextTest : public UiFixture {
protected:
    Text* AddText(const std::string& s, glm::vec2 size, int fontSize = 40) {
        SceneObject* o = canvasObject->CreateChild("label");
        RectTransform::On(*o).SetSizeDelta(size);
        Text* t = o->AddComponent<Text>();
        t->SetText(s);
        t->SetFontSize(fontSize);
        return t;
    }
    void RequireFont() {
        if (!Ui().GetFont(FontStyle::Normal) || !Ui().GetFont(FontStyle::Bold))
            GTEST_SKIP() << "DejaVu fonts (fonts-dejavu-core) are not installed; text layout is not tested";
    }
};

struct Ink {
    // Starts inside out, so the first glyph sets both corners. With no glyphs, min stays greater
    // than max.
    glm::vec2 min{1e9f}, max{-1e9f};
};

Ink InkOf(Text& t) {
    Ink ink;
    for (const auto& g : t.Glyphs()) {
        ink.min = glm::min(ink.min, g.min);
        ink.max = glm::max(ink.max, g.max);
    }
    return ink;
}

}  // namespace

TEST_F(TextTest, InkStaysInsideTheRectForEveryAlignment) {
    RequireFont();
    Text* t = AddText("Lvl. 12", {400, 120}, 48);
    const UiRect r = t->Rect().Rect();
    // The nine anchors run row by row from the top left, so the remainder by 3 is the column and
    // the quotient the row: 5 is column 2, row 1, the right side at middle height.
    for (int a = 0; a <= 8; ++a) {
        t->SetAlignment(static_cast<TextAnchor>(a));
        for (FontStyle style : {FontStyle::Normal, FontStyle::Bold}) {
            t->SetStyle(style);
            const Ink ink = InkOf(*t);
            const std::string what = "alignment " + std::to_string(a);
            ASSERT_FALSE(t->Glyphs().empty()) << what;
            EXPECT_GE(ink.min.x, r.min.x) << what;
            EXPECT_LE(ink.max.x, r.max.x) << what;
            EXPECT_GE(ink.min.y, r.min.y) << what;
            EXPECT_LE(ink.max.y, r.max.y) << what;
            const int column = a % 3, row = a / 3;
            // The ink hugs the side it is aligned to.
            if (column == 0) {
                EXPECT_LT(ink.min.x - r.min.x, 10.0f) << what;
            } else if (column == 2) {
                EXPECT_LT(r.max.x - ink.max.x, 10.0f) << what;
            } else {
                EXPECT_NEAR((ink.min.x + ink.max.x) * 0.5f, 0.0f, 6.0f) << what;
            }
            if (row == 0) {
                // Looser than the sideways limit, because a line's height includes room above and
                // below the letters. The middle row is checked just for staying inside.
                EXPECT_LT(r.max.y - ink.max.y, 25.0f) << what;
            } else if (row == 2) {
                EXPECT_LT(ink.min.y - r.min.y, 25.0f) << what;
            }
        }
    }
}

TEST_F(TextTest, WrapsAtSpacesOverflowsOrTruncates) {
    RequireFont();
    Text* t = AddText("Tap to climb the mountain", {260, 400}, 40);
    // Measured with wrapping off to get the height of a single line, the unit for the checks
    // below.
    const glm::vec2 oneLine = [&] {
        t->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
        return t->PreferredSize();
    }();
    EXPECT_GT(oneLine.x, 260.0f) << "the sentence is wider than the rect";

    t->SetHorizontalOverflow(HorizontalWrapMode::Wrap);
    const glm::vec2 wrapped = t->PreferredSize();
    EXPECT_LE(wrapped.x, 260.0f);
    // Two lines would give 2 times the height and three give 3, so 2.5 separates them without
    // relying on exact rounding.
    EXPECT_GE(wrapped.y, 2.5f * oneLine.y) << "at least three lines";
    const Ink ink = InkOf(*t);
    EXPECT_LE(ink.max.x - ink.min.x, 260.0f);

    // Hard line breaks always break; a short rect truncates to the lines that fit.
    t->SetText("Tiredness increse\nCurrent: 0.50\nsafe distance: 12.00\n");
    t->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
    const float threeLines = t->PreferredSize().y;
    // Room for two lines plus one spare unit against rounding. If three lines took 141, this would
    // be 95, enough for 94 but not for the third. The line break at the end of the text adds no
    // line of its own.
    t->Rect().SetSizeDelta({400, threeLines / 3.0f * 2.0f + 1.0f});
    EXPECT_NEAR(t->PreferredSize().y, threeLines / 3.0f * 2.0f, 0.5f) << "two lines fit";
    t->SetVerticalOverflow(VerticalWrapMode::Overflow);
    // With vertical overflow the rectangle's height no longer limits the lines, so the third comes
    // back.
    EXPECT_GE(t->PreferredSize().y, threeLines);
}

TEST_F(TextTest, SizeScalesInkAndGlyphsShareTheAtlas) {
    RequireFont();
    Text* small = AddText("8", {400, 400}, 20);
    Text* large = AddText("8", {400, 400}, 80);
    const Ink a = InkOf(*small), b = InkOf(*large);
    // 80 / 20 = 4; the tolerance leaves room for rounding of the small glyph's box.
    EXPECT_NEAR((b.max.y - b.min.y) / (a.max.y - a.min.y), 4.0f, 0.4f);
    // Read after both InkOf calls, which have already put the 8 into the atlas at both sizes.
    // Taken earlier, the version would change for those glyphs and the reuse check would fail.
    const std::uint64_t version = Ui().Atlas().Version();
    // The Glyphs call is what forces the layout; creating the text alone would not prove that the
    // atlas was consulted.
    AddText("8", {400, 400}, 20)->Glyphs();
    EXPECT_EQ(Ui().Atlas().Version(), version) << "a glyph already rasterised is reused";
    AddText("Q", {400, 400}, 20)->Glyphs();
    EXPECT_GT(Ui().Atlas().Version(), version) << "a new glyph changes the atlas";
}

TEST_F(TextTest, MissingFontWarnsOnceAndDrawsNothing) {
    Ui().SetFontPath(FontStyle::Normal, "/nonexistent/NoSuchFont.ttf");
    Text* t = AddText("Level 1", {400, 100});
    Text* u = AddText("Level 2", {400, 100});
    UiDrawList list;
    Ui().BuildDrawList(list);
    // Two texts, two builds and two frames give the lookup several chances to fail, and all of
    // them together may log one warning.
    Ui().BuildDrawList(list);
    Frames(2);
    EXPECT_TRUE(t->Glyphs().empty());
    EXPECT_TRUE(u->Glyphs().empty());
    EXPECT_TRUE(list.vertices.empty());
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.ContainsFragment("Font not found: /nonexistent/NoSuchFont.ttf"));
}

TEST_F(TextTest, MalformedUtf8StillLaysOut) {
    RequireFont();
    // Three kinds of damage: 0xff, which no UTF-8 text contains; 0xc3, which needs a continuation
    // byte but is followed by a space; and a three-byte sequence cut off after two bytes by the
    // end of the string.
    Text* t = AddText(std::string("ok \xff\xc3 \xe2\x82"), {400, 100});
    EXPECT_FALSE(t->Glyphs().empty()) << "bad bytes read as replacement characters";
}

// The box of a text's glyphs is kept with its layout: always that of the glyphs as they are now,
// through a change of text, of size and of the rectangle; none for a text that shows nothing.
TEST_F(TextTest, GlyphBoundsFollowTheLayout) {
    RequireFont();
    Text* t = AddText("12$", {300, 80});
    auto expectBounds = [&](const char* when) {
        // The reference box is computed afresh from the glyphs, so a kept box that was not renewed
        // after a change differs from it. Both come from the same numbers, hence the exact
        // comparison.
        const Ink ink = InkOf(*t);
        glm::vec2 min, max;
        ASSERT_TRUE(t->GlyphBounds(min, max)) << when;
        EXPECT_EQ(min, ink.min) << when;
        EXPECT_EQ(max, ink.max) << when;
    };
    expectBounds("first layout");
    expectBounds("asked again");
    t->SetText("1.5k$");
    expectBounds("new text");
    t->SetFontSize(64);
    expectBounds("new size");
    RectTransform::On(t->GetObject()).SetSizeDelta({120, 200});
    expectBounds("new rectangle");
    t->SetText("");
    glm::vec2 min, max;
    // Empty text has no box, and the return value says so; min and max are not to be read then.
    EXPECT_FALSE(t->GlyphBounds(min, max));
    t->SetText("7");
    // The empty state must not stick once there are glyphs again.
    expectBounds("shown again");
}
