/*
 * Checks where UI rectangles end up on screen once canvas scale, anchors, pivots and transforms
 * are combined. The tests build elements with the fixture's AddImage, change the screen size, rect
 * or transform, and compare world corners with hand-computed points. Changes to the screen size
 * reach the canvas during a frame step, so tests that resize run Frames before reading results. A
 * screen canvas works in units of pixels divided by its scale factor, which is why expected pixel
 * values are unit offsets times the scale. The world-space canvas case is the exception and
 * measures in world units.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/render/Camera.h"

using namespace Engine;

namespace {

// Compares x and y within 0.01 and ignores z, so a depth left on a projected label does not matter
// here.
void ExpectNear2(glm::vec3 actual, glm::vec2 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-2f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-2f) << what;
}

class LayoutTest : public UiFixture {};

}  // namespace

TEST_F(LayoutTest, ScreenCanvasScalesFromTheReferenceResolution) {
    struct Case {
        int w, h;
        float match, scale;
    };
    const Case cases[] = {
        {1080, 1920, 0.5f, 1.0f},          // the reference itself
        {540, 960, 0.0f, 0.5f},            // half size: any match gives one half
        {540, 960, 1.0f, 0.5f},
        {1440, 1920, 0.0f, 1440.0f / 1080.0f},  // wider: match width
        {1440, 1920, 1.0f, 1.0f},               // wider: match height
        {1440, 1920, 0.5f, std::sqrt(1440.0f / 1080.0f)},  // blended in log space
    };
    // A button-sized box in the top right corner, 20 in and 30 down; a bar stretched over the
    // bottom half, 20 in from either side.
    Image* corner = AddImage("corner", {1, 1}, {-20, -30}, {240, 260});
    // With the pivot at the top right, the anchored position places that corner. The far corner
    // then lies 20 + 240 = 260 units in and 30 + 260 = 290 down, the numbers used in the loop.
    corner->Rect().SetPivot({1, 1});
    Image* bar = AddImage("bar", {0, 0}, {0, 0}, {-40, 0});
    // Once the anchors span the width, the size delta is added to that span instead of being the
    // size itself. The -40 set above therefore takes 20 units off either side, and the 0 leaves
    // exactly the lower half.
    bar->Rect().SetAnchors({0, 0}, {1, 0.5f});

    for (const Case& c : cases) {
        const std::string what = std::to_string(c.w) + "x" + std::to_string(c.h) + " match " + std::to_string(c.match);
        SetScreen(c.w, c.h);
        canvas->SetMatchWidthOrHeight(c.match);
        // The new size and match take effect in this step. The same two images are carried through
        // all the cases, so stale layout from the previous case would show up as a wrong corner.
        Frames(1);
        const float s = c.scale;
        EXPECT_NEAR(canvas->ScaleFactor(), s, 1e-4f) << what;
        // The canvas is measured in its own units: 540 pixels at scale 0.5 give a width of 1080.
        EXPECT_NEAR(canvas->Rect().Rect().Size().x, c.w / s, 1e-2f) << what;

        // Corner 0 is the bottom left and corner 2 the top right, in pixels for a screen canvas.
        const auto k = corner->Rect().WorldCorners();
        ExpectNear2(k[2], {c.w - 20 * s, c.h - 30 * s}, what + " corner top right");
        ExpectNear2(k[0], {c.w - 260 * s, c.h - 290 * s}, what + " corner bottom left");

        const auto b = bar->Rect().WorldCorners();
        ExpectNear2(b[0], {20 * s, 0}, what + " bar bottom left");
        ExpectNear2(b[2], {c.w - 20 * s, c.h * 0.5f}, what + " bar top right");
    }
}

TEST_F(LayoutTest, ChildrenFollowParentResizeAndTransformScaleAndRotation) {
    Image* panel = AddImage("panel", {0.5f, 0.5f}, {0, 0}, {400, 200});
    Image* child = AddImage("child", {1, 1}, {0, 0}, {50, 50}, &panel->GetObject());
    child->Rect().SetPivot({1, 1});
    // The panel is centred at (540, 960) and reaches 200 right and 100 up, which puts its corner
    // at (740, 1060). No frame is run in this test, so the corners have to be current whenever
    // they are read.
    EXPECT_EQ(child->Rect().WorldCorners()[2], glm::vec3(740, 1060, 0));

    panel->Rect().SetSizeDelta({600, 200});
    EXPECT_EQ(child->Rect().WorldCorners()[2], glm::vec3(840, 1060, 0)) << "anchored to the parent's corner";

    // Scale and rotation stay the Transform's (tweens drive them there).
    panel->GetTransform().SetLocalScale({0.5f, 0.5f, 1});
    // The corner is (300, 100) from the panel's pivot. Half of that, (150, 50), added to (540,
    // 960) gives (690, 1010).
    ExpectNear2(child->Rect().WorldCorners()[2], {690, 1010}, "scaled about the pivot");
    // Scale goes back to one first, so that the rotation is measured alone: (300, 100) turns into
    // (-100, 300), which lands on (440, 1260).
    panel->GetTransform().SetLocalScale({1, 1, 1});
    panel->GetTransform().SetLocalEulerAngles({0, 0, 90});
    ExpectNear2(child->Rect().WorldCorners()[2], {440, 1260}, "turned a quarter anticlockwise");
}

TEST_F(LayoutTest, PositionWrittenThroughTheTransformIsKept) {
    // Labels over the world are placed by writing the projected screen point as a position.
    SetScreen(540, 960);
    Image* label = AddImage("label", {0, 0}, {0, 0}, {100, 40});
    Frames(1);
    label->GetTransform().SetPosition({300, 200, 5});
    // Two steps, so that neither the first layout pass after the write nor a later one moves the
    // label back.
    Frames(2);
    EXPECT_EQ(label->GetTransform().Position(), glm::vec3(300, 200, 5)) << "layout keeps an outside write";
    EXPECT_NEAR(label->Rect().AnchoredPosition().x, 600.0f, 1e-3f) << "in canvas units (scale 0.5)";
    EXPECT_NEAR(label->Rect().AnchoredPosition().y, 400.0f, 1e-3f);

    label->Rect().SetAnchoredPosition({100, 100});
    // The anchored position changes x and y, 100 * 0.5 = 50, while the depth of 5 written earlier
    // stays.
    EXPECT_EQ(label->GetTransform().Position(), glm::vec3(50, 50, 5));
}

TEST_F(LayoutTest, WorldToScreenProjectionPlacesAScreenLabelOverAWorldPoint) {
    SetScreen(540, 960);
    Camera* cam = R().CreateObject("camera")->AddComponent<Camera>();
    cam->GetTransform().SetPosition({0, 0, -10});
    Image* label = AddImage("label", {0, 0}, {0, 0}, {100, 40});
    Frames(1);  // the canvas fits the new screen size during the step
    const glm::vec3 screen = cam->WorldToScreenPoint({1, 2, 0});
    label->GetTransform().SetPosition(screen);
    Frames(1);
    const auto k = label->Rect().WorldCorners();
    // The label's pivot is its middle, so the midpoint of two opposite corners must be the
    // projected point.
    ExpectNear2((k[0] + k[2]) * 0.5f, glm::vec2(screen), "label centred on the projected point");
}

TEST_F(LayoutTest, WorldSpaceCanvasKeepsItsTransform) {
    SceneObject* o = R().CreateObject("labels");
    Canvas* world = o->AddComponent<Canvas>();
    world->SetRenderMode(CanvasRenderMode::WorldSpace);
    world->Rect().SetSizeDelta({200, 100});
    o->GetTransform().SetPosition({5, 2, 1});
    o->GetTransform().SetLocalScale({0.01f, 0.01f, 0.01f});
    // A layout pass has to run here, since it is the step that could overwrite the position and
    // scale set above.
    Frames(1);
    const auto k = world->Rect().WorldCorners();
    // 200 x 100 units at scale 0.01 make a 2 x 1 rectangle around (5, 2), so x runs from 4 to 6
    // and y from 1.5 to 2.5.
    ExpectNear2(k[0], {4, 1.5f}, "bottom left in world units");
    ExpectNear2(k[2], {6, 2.5f}, "top right in world units");
    EXPECT_FLOAT_EQ(world->ScaleFactor(), 1.0f);
}
