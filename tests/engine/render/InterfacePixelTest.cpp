/*
 * Draws interface elements into a small offscreen framebuffer and checks the pixels that come
 * back. SetUp makes a black-cleared camera and a canvas with one unit per pixel, so a rectangle in
 * a test is also the expected picture. A test first starts GL, then places elements, draws and
 * reads pixels; drawing needs the renderer that starting GL provides. Rectangles count y from the
 * bottom while the pixels read back count from the top, so lookups flip y.
 */
#include <string>

#include "GlFixture.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace Engine;

namespace {
// Black, because Inked() takes any colour channel clearly above zero as something drawn.
const glm::vec4 kBackground{0.0f, 0.0f, 0.0f, 1.0f};

// A screen rectangle in framebuffer pixels, origin bottom left, max exclusive.
struct PixelRect {
    int x0, y0, x1, y1;
    // A negative margin shrinks the rectangle and a positive one grows it. For x from 10 to 50,
    // margin -1 accepts 11 to 48 and margin 1 accepts 9 to 50.
    bool Contains(int x, int y, int margin) const {
        return x >= x0 - margin && x < x1 + margin && y >= y0 - margin && y < y1 + margin;
    }
};

class InterfacePixelTest : public GlFixture {
protected:
    void SetUp() override {
        R().CreateObject("camera")->AddComponent<Camera>()->SetBackgroundColor(kBackground);
        canvasObject = R().CreateObject("Canvas");
        // One canvas unit per framebuffer pixel keeps the expected rectangles exact.
        canvasObject->AddComponent<Canvas>()->SetReferenceResolution({W, H});
    }

    /// An element of r's size at r's place (pivot and anchor at the bottom left).
    SceneObject* Place(const PixelRect& r, SceneObject* parent = nullptr) {
        SceneObject* o = (parent ? parent : canvasObject)->CreateChild("element");
        auto& rt = RectTransform::On(*o);
        // With both anchors on one point the size delta is the full size, and with the pivot there
        // too the anchored position is the lower left corner. A nested element counts from its
        // parent's corner.
        rt.SetAnchors({0, 0}, {0, 0});
        rt.SetPivot({0, 0});
        rt.SetAnchoredPosition({static_cast<float>(r.x0), static_cast<float>(r.y0)});
        rt.SetSizeDelta({static_cast<float>(r.x1 - r.x0), static_cast<float>(r.y1 - r.y0)});
        return o;
    }
    Image* RedImage(const PixelRect& r, SceneObject* parent = nullptr) {
        Image* img = Place(r, parent)->AddComponent<Image>();
        img->SetColor({1, 0, 0, 1});
        return img;
    }
    bool Inked(int x, int y) const {
        // Row 0 of the picture is the top, so y 0 at the bottom maps to row 159.
        const glm::ivec4 p = Pixel(x, H - 1 - y);
        return p.r > 8 || p.g > 8 || p.b > 8;
    }

    /// Every pixel whose centre lies inside `covered` (shrunk by one pixel) is inked and every
    /// pixel outside it (grown by one pixel) is not: the picture matches to within a pixel.
    void ExpectCovers(const PixelRect& covered) {
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                // Pixels in the band around the edge are neither inside nor outside and go
                // unchecked, which leaves room for rounding and soft edges.
                const bool inside = covered.Contains(x, y, -1), outside = !covered.Contains(x, y, 1);
                if (inside) {
                    // ASSERT leaves this helper at the first wrong pixel, which avoids thousands
                    // of messages. It does not end the calling test.
                    ASSERT_TRUE(Inked(x, y)) << "pixel " << x << ", " << y << " inside the rect is empty";
                }
                if (outside) {
                    ASSERT_FALSE(Inked(x, y)) << "pixel " << x << ", " << y << " outside the rect is inked";
                }
            }
    }

    SceneObject* canvasObject = nullptr;
};
}  // namespace

TEST_F(InterfacePixelTest, ImageAtAnAnchoredPositionCoversItsRect) {
    // Comes before any drawing: it creates the renderer and target that Draw() uses, and sets the
    // screen to W by H. Being a macro, it can leave the test body itself when it skips.
    REQUIRE_GL();
    const PixelRect r{10, 20, 50, 70};
    RedImage(r);
    Draw();
    ExpectCovers(r);
    EXPECT_TRUE(NearColor(Pixel(30, H - 1 - 45), {255, 0, 0}));
}

TEST_F(InterfacePixelTest, HorizontalFillOfAHalfCoversTheLeftHalf) {
    REQUIRE_GL();
    const PixelRect r{10, 20, 70, 60};
    Image* img = RedImage(r);
    img->SetType(ImageType::Filled);
    img->SetFillMethod(FillMethod::Horizontal);
    img->SetFillOrigin(FillOrigin::Left);
    img->SetFillAmount(0.5f);
    Draw();
    // Half of the 60 pixel width is 30, so the filled part ends at x 10 + 30 = 40.
    ExpectCovers({10, 20, 40, 60});
}

TEST_F(InterfacePixelTest, GroupAlphaZeroHidesItsChildren) {
    REQUIRE_GL();
    struct Case {
        float alpha;
        bool visible;
    };
    const Case cases[] = {{1.0f, true}, {0.0f, false}};
    SceneObject* group = Place({0, 0, W, H});
    auto* canvasGroup = group->AddComponent<CanvasGroup>();
    // A plain object between the group and the image, so the alpha has to pass through a level
    // that has no group of its own.
    SceneObject* inner = Place({0, 0, W, H}, group);
    RedImage({20, 30, 60, 90}, inner);
    for (const Case& c : cases) {
        canvasGroup->SetAlpha(c.alpha);
        Draw();
        // (40, 60) is the centre of the image. The same scene is drawn twice, so the second pass
        // also shows that a changed alpha reaches the next frame.
        EXPECT_EQ(Inked(40, 60), c.visible) << "group alpha " << c.alpha;
    }
}

TEST_F(InterfacePixelTest, TextPutsInkInsideItsRectAndNoneOutside) {
    REQUIRE_GL();
    const PixelRect r{8, 60, 82, 100};
    Text* text = Place(r)->AddComponent<Text>();
    text->SetText("Lvl. 12");
    text->SetFontSize(24);
    text->SetColor({1, 1, 1, 1});
    Draw();
    int inside = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            if (!Inked(x, y)) continue;
            // The margin of one pixel allows for soft glyph edges.
            ASSERT_TRUE(r.Contains(x, y, 1)) << "ink at " << x << ", " << y << " outside the label";
            ++inside;
        }
    // Without this lower limit, a label that drew nothing would pass the loop above.
    EXPECT_GT(inside, 20) << "the label's glyphs are drawn";
}

TEST_F(InterfacePixelTest, WorldSpaceCanvasDrawsOverTheObjectItLabels) {
    REQUIRE_GL();
    SceneObject* label = R().CreateObject("label");
    auto* canvas = label->AddComponent<Canvas>();
    canvas->SetRenderMode(CanvasRenderMode::WorldSpace);
    // Off centre on purpose: at depth 6 this lands near pixel (63, 103), and the canvas is about
    // 14 pixels wide, so the screen centre at (45, 80) stays free for the last check.
    label->GetTransform().SetPosition({0.8f, 1.0f, 6.0f});
    // Facing the camera: the canvas plane is seen from its front.
    auto& rt = RectTransform::On(*label);
    rt.SetSizeDelta({0.6f, 0.6f});
    SceneObject* o = label->CreateChild("dot");
    auto& dot = RectTransform::On(*o);
    // Anchors at opposite corners with a zero size delta stretch the dot over the whole canvas.
    dot.SetAnchors({0, 0}, {1, 1});
    dot.SetSizeDelta({0, 0});
    o->AddComponent<Image>()->SetColor({0, 1, 0, 1});
    Draw();
    const glm::vec3 s = Camera::Main()->WorldToScreenPoint({0.8f, 1.0f, 6.0f});
    EXPECT_TRUE(NearColor(Pixel(static_cast<int>(s.x), H - 1 - static_cast<int>(s.y)), {0, 255, 0}));
    EXPECT_TRUE(NearColor(Centre(), {0, 0, 0})) << "nothing else is drawn";
}

TEST_F(InterfacePixelTest, InterfaceIsFewDrawCallsAndTheAtlasUploadsOnlyWhenItChanges) {
    REQUIRE_GL();
    // Strips 3 pixels wide with 1 pixel gaps; the last ends at x 79, within the 90 pixel canvas.
    for (int i = 0; i < 20; ++i) RedImage({i * 4, 0, i * 4 + 3, 10});
    Text* text = Place({0, 40, W, 80})->AddComponent<Text>();
    text->SetText("1.2k");
    Draw();
    EXPECT_EQ(renderer->DrawCalls(), 1) << "twenty images and a text from one atlas in one call";
    // Taken after the first draw, so the checks below count only later uploads and do not depend
    // on how many the first frame needed.
    const long long uploads = renderer->AtlasUploads();
    Draw();
    EXPECT_EQ(renderer->AtlasUploads(), uploads) << "nothing new in the atlas";
    text->SetText("1.2k \u00e9Q");  // new glyphs grow the atlas
    Draw();
    // One more upload, although more than one new glyph was added: they go up together.
    EXPECT_EQ(renderer->AtlasUploads(), uploads + 1);
}
