// The text outline's ring behind the glyphs, a text's whole-or-cut report, and a canvas that
// keeps its whole reference on any screen.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/DropShadow.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextOutline.h"
#include "engine/ui/UiDrawList.h"

using namespace Engine;

namespace {

class OutlineAndFitTest : public UiFixture {
protected:
    Text* AddText(const std::string& s, glm::vec2 size, int fontSize = 40) {
        SceneObject* o = canvasObject->CreateChild("text");
        RectTransform::On(*o).SetSizeDelta(size);
        auto* text = o->AddComponent<Text>();
        text->SetText(s);
        text->SetFontSize(fontSize);
        return text;
    }
    UiDrawList Build() {
        UiDrawList list;
        Ui().BuildDrawList(list);
        return list;
    }
};

TEST_F(OutlineAndFitTest, AnOutlineRingsTheGlyphsBehindThemInItsColour) {
    Text* text = AddText("Hi", {300, 100});
    ASSERT_FALSE(text->Glyphs().empty()) << "no font";
    const size_t glyphs = text->Glyphs().size();
    const size_t plain = Build().vertices.size();
    ASSERT_EQ(plain, glyphs * 4);

    auto* outline = text->GetObject().AddComponent<TextOutline>();
    outline->SetEffectColor({0.1f, 0.2f, 0.3f, 0.5f});
    outline->SetWidth(3.0f);
    text->SetColor({1, 1, 1, 1});
    UiDrawList list = Build();
    ASSERT_EQ(list.vertices.size(), plain * 9) << "eight copies and the text";
    // The copies come first (drawn behind), in the ring's colour, and reach 3 units past the
    // glyphs on every side; the text itself is last and white.
    glm::vec2 ringMin(1e9f), ringMax(-1e9f), textMin(1e9f), textMax(-1e9f);
    for (size_t i = 0; i < list.vertices.size(); ++i) {
        const auto& v = list.vertices[i];
        const glm::vec2 p(v.position);
        if (i < plain * 8) {
            EXPECT_NEAR(v.color.r, 0.1f, 1e-4f);
            EXPECT_NEAR(v.color.a, 0.5f, 1e-4f);
            ringMin = glm::min(ringMin, p), ringMax = glm::max(ringMax, p);
        } else {
            EXPECT_EQ(v.color, glm::vec4(1.0f));
            textMin = glm::min(textMin, p), textMax = glm::max(textMax, p);
        }
    }
    // On the 1080 x 1920 default screen a canvas unit is a pixel.
    EXPECT_NEAR(textMin.x - ringMin.x, 3.0f, 1e-3f);
    EXPECT_NEAR(ringMax.x - textMax.x, 3.0f, 1e-3f);
    EXPECT_NEAR(textMin.y - ringMin.y, 3.0f, 1e-3f);
    EXPECT_NEAR(ringMax.y - textMax.y, 3.0f, 1e-3f);

    // A disabled outline or one of width 0 draws nothing.
    outline->SetWidth(0.0f);
    EXPECT_EQ(Build().vertices.size(), plain);
    outline->SetWidth(-2.0f);
    EXPECT_EQ(outline->Width(), 0.0f);
}

TEST_F(OutlineAndFitTest, ATextSaysWhetherItShowsWhole) {
    struct Case {
        const char* text;
        glm::vec2 box;
        bool fits;
    };
    const Case cases[] = {
        {"", {10, 10}, true},
        {"OUT OF BREATH", {2000, 100}, true},
        {"OUT OF BREATH", {300, 60}, false},    // wraps to a second line the height drops
        {"OUT OF BREATH", {300, 400}, true},    // wraps and every line shows
        {"1000.0k", {60, 400}, false},          // one word wider than the box runs past it
        {"one\ntwo\nthree", {400, 60}, false},  // hard breaks past the height
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.box.x) + " x " + std::to_string(c.box.y));
        Text* text = AddText(c.text, c.box);
        EXPECT_EQ(text->Fits(), c.fits);
        R().Destroy(&text->GetObject());
        Frames(1);
    }
}

TEST_F(OutlineAndFitTest, AnExpandingCanvasKeepsTheWholeReferenceOnScreen) {
    canvas->SetReferenceResolution({1080, 1920});
    canvas->SetExpandToFit(true);
    struct Case {
        int w, h;
        float scale;
    };
    // Narrower than the reference: the width decides; wider: the height does.
    for (const Case& c : {Case{1080, 2340, 1.0f}, Case{540, 960, 0.5f}, Case{1536, 2048, 2048.0f / 1920.0f},
                          Case{960, 540, 540.0f / 1920.0f}}) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        SetScreen(c.w, c.h);
        canvas->UpdateLayout();
        EXPECT_FLOAT_EQ(canvas->ScaleFactor(), c.scale);
        const glm::vec2 size = canvas->Rect().SizeDelta();
        EXPECT_GE(size.x, 1080.0f - 1e-2f);
        EXPECT_GE(size.y, 1920.0f - 1e-2f);
    }
}

}  // namespace
