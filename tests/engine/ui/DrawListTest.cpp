/*
 * Builds small UI scenes, turns them into a UiDrawList and checks the vertices, colours, texture
 * coordinates and draw commands that come out. Each test changes components through the fixture
 * and calls Build, which makes a new list, so a later Build shows the effect of the latest change.
 * BoundsOf and AreaOf reduce the geometry to a box and a covered area, which lets tests check a
 * shape without depending on how it is cut into triangles. Vertex indices matter where drawing
 * order is checked: the element drawn first comes first in the list.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UiFixture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/DropShadow.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"

using namespace Engine;

namespace {

// Starts inside out, with min above max, so the first vertex replaces both. A box built from no
// vertices stays that way.
struct Box {
    glm::vec2 min{1e9f}, max{-1e9f};
};

// The range is half open, and endVertex is cut to the list's size, so the defaults cover the whole
// list. Depth is ignored.
Box BoundsOf(const UiDrawList& list, size_t firstVertex = 0, size_t endVertex = SIZE_MAX) {
    Box b;
    for (size_t i = firstVertex; i < std::min(endVertex, list.vertices.size()); ++i) {
        b.min = glm::min(b.min, glm::vec2(list.vertices[i].position));
        b.max = glm::max(b.max, glm::vec2(list.vertices[i].position));
    }
    return b;
}

// Area covered by the list's triangles (they never overlap within one element).
float AreaOf(const UiDrawList& list) {
    float area = 0.0f;
    for (size_t i = 0; i + 2 < list.indices.size(); i += 3) {
        const glm::vec2 a = list.vertices[list.indices[i]].position, b = list.vertices[list.indices[i + 1]].position,
                        c = list.vertices[list.indices[i + 2]].position;
        // Half the cross product of two edges; abs makes the winding irrelevant. Corners (0,0),
        // (200,0), (200,100) give 0.5 * 200 * 100 = 10000, half of that rectangle.
        area += 0.5f * std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
    }
    return area;
}

class DrawListTest : public UiFixture {
protected:
    UiDrawList Build() {
        UiDrawList list;
        Ui().BuildDrawList(list);
        return list;
    }
};

}  // namespace

TEST_F(DrawListTest, ImageCoversItsRectInScreenPixels) {
    SetScreen(540, 960);
    Image* img = AddImage("img", {0, 0}, {100, 200}, {300, 100});
    img->Rect().SetPivot({0, 0});
    img->SetColor({1, 0, 0, 1});
    UiDrawList list = Build();
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_EQ(list.screenWidth, 540);
    EXPECT_FALSE(list.commands[0].worldSpace);
    Box b = BoundsOf(list);
    // With its pivot at the bottom left the rect spans (100,200) to (400,300) in canvas units.
    // This screen halves them: (50,100) to (200,150).
    EXPECT_EQ(b.min, glm::vec2(50, 100));
    EXPECT_EQ(b.max, glm::vec2(200, 150));
    EXPECT_EQ(list.vertices[0].color, glm::vec4(1, 0, 0, 1));
    // Without a sprite the quad samples the atlas's white texel block.
    const Sprite& white = Ui().Atlas().White();
    EXPECT_GE(list.vertices[0].uv.x, white.uv.x);
    EXPECT_LE(list.vertices[0].uv.x, white.uv.z);
}

TEST_F(DrawListTest, GroupAlphaMultipliesAndZeroHidesChildren) {
    Image* panel = AddImage("panel", {0.5f, 0.5f}, {0, 0}, {400, 400});
    Image* child = AddImage("child", {0.5f, 0.5f}, {0, 0}, {100, 100}, &panel->GetObject());
    child->SetColor({1, 1, 1, 0.8f});
    auto* outer = panel->GetObject().AddComponent<CanvasGroup>();
    auto* inner = child->GetObject().AddComponent<CanvasGroup>();
    outer->SetAlpha(0.5f);
    inner->SetAlpha(0.5f);
    UiDrawList list = Build();
    // Four vertices for each image, the parent's first, so index 4 is where the child begins.
    ASSERT_EQ(list.vertices.size(), 8u);
    EXPECT_FLOAT_EQ(list.vertices[0].color.a, 0.5f);
    EXPECT_FLOAT_EQ(list.vertices[4].color.a, 0.2f) << "0.8 x 0.5 x 0.5";

    outer->SetAlpha(0.0f);
    EXPECT_TRUE(Build().vertices.empty());
    // Back to 1, so that the empty list below can only come from the inactive panel.
    outer->SetAlpha(1.0f);
    panel->GetObject().SetActive(false);
    EXPECT_TRUE(Build().vertices.empty());
}

TEST_F(DrawListTest, FillsCoverTheirShare) {
    Image* img = AddImage("gauge", {0.5f, 0.5f}, {0, 0}, {200, 100});
    img->SetType(ImageType::Filled);
    struct Case {
        FillMethod method;
        int origin;
        float amount;
        glm::vec2 min, max;  // expected bounds relative to the rect's bottom left
        float area;
    };
    const Case cases[] = {
        {FillMethod::Horizontal, 0, 0.5f, {0, 0}, {100, 100}, 10000},
        {FillMethod::Horizontal, 1, 0.25f, {150, 0}, {200, 100}, 5000},
        {FillMethod::Vertical, 0, 0.3f, {0, 0}, {200, 30}, 6000},
        {FillMethod::Vertical, 1, 1.0f, {0, 0}, {200, 100}, 20000},
        {FillMethod::Radial360, 2, 0.5f, {0, 0}, {100, 100}, 10000},   // from the top, clockwise: right half
        {FillMethod::Radial360, 0, 0.25f, {0, 0}, {100, 50}, 5000},    // from the bottom: lower left quadrant
        {FillMethod::Radial360, 2, 1.0f, {0, 0}, {200, 100}, 20000},
    };
    // Bottom-left corner of the 200 by 100 gauge, which is centred on (540, 960). Subtracting it
    // makes the bounds relative to the rect: Horizontal from origin 1 at 0.25 keeps the rightmost
    // 50 units, x from 150 to 200.
    const glm::vec2 origin{540 - 100, 960 - 50};
    for (const Case& c : cases) {
        img->SetFillMethod(c.method);
        img->SetFillOrigin(c.origin);
        img->SetFillAmount(c.amount);
        UiDrawList list = Build();
        const std::string what = "method " + std::to_string(int(c.method)) + " origin " + std::to_string(c.origin) +
                                 " amount " + std::to_string(c.amount);
        EXPECT_NEAR(AreaOf(list), c.area, 1.0f) << what;
        // Bounds are compared for straight fills and for a full circle; a partial radial fill is
        // checked by its area alone here.
        if (c.method != FillMethod::Radial360 || c.amount == 1.0f) {
            Box b = BoundsOf(list);
            EXPECT_EQ(b.min - origin, c.min) << what;
            EXPECT_EQ(b.max - origin, c.max) << what;
        }
    }
    // An empty fill must produce no vertices at all, not a quad of zero size.
    img->SetFillAmount(0.0f);
    EXPECT_TRUE(Build().vertices.empty());
    img->SetFillAmount(2.0f);
    EXPECT_EQ(img->FillAmount(), 1.0f) << "clamped";
}

TEST_F(DrawListTest, RadialFillSweepsClockwiseFromItsOrigin) {
    Image* img = AddImage("dial", {0.5f, 0.5f}, {0, 0}, {100, 100});
    img->SetType(ImageType::Filled);
    img->SetFillMethod(FillMethod::Radial360);
    img->SetFillOrigin(2);  // top
    img->SetFillAmount(0.5f);
    // The dial spans x from 490 to 590. A half sweep from the top is cut along the vertical centre
    // line, so one side of its bounds lies exactly on 540 and tells the direction.
    Box b = BoundsOf(Build());
    EXPECT_EQ(b.min.x, 540.0f) << "clockwise from the top covers the right half";
    img->SetFillClockwise(false);
    b = BoundsOf(Build());
    EXPECT_EQ(b.max.x, 540.0f) << "anticlockwise covers the left half";
}

TEST_F(DrawListTest, PreserveAspectAndSlicing) {
    const Sprite* cloud = Ui().Atlas().Find("cloud");  // 2:1
    ASSERT_NE(cloud, nullptr);
    Image* img = AddImage("cloud", {0.5f, 0.5f}, {0, 0}, {400, 400});
    img->SetSprite(cloud);
    img->SetPreserveAspect(true);
    Box b = BoundsOf(Build());
    // A 2:1 sprite in a 400 by 400 rect is limited by the width: 400 wide, 400 / 2 = 200 high.
    EXPECT_EQ(b.max - b.min, glm::vec2(400, 200));
    EXPECT_EQ((b.max + b.min) * 0.5f, glm::vec2(540, 960)) << "centred";

    // A sliced button keeps its corners at sprite size however large it is drawn.
    const Sprite* button = Ui().Atlas().Find("button_green");
    ASSERT_NE(button, nullptr);
    img->SetSprite(button);
    img->SetPreserveAspect(false);
    img->SetType(ImageType::Sliced);
    img->Rect().SetSizeDelta({240, 260});
    UiDrawList list = Build();
    // Slicing cuts the image into a 3 by 3 grid with four vertices for each cell, none of them
    // shared.
    ASSERT_EQ(list.vertices.size(), 9u * 4u);
    // First quad: the bottom-left corner, border-sized, sampling the sprite's corner.
    EXPECT_EQ(glm::vec2(list.vertices[2].position) - glm::vec2(list.vertices[0].position), glm::vec2(32, 32));
    EXPECT_NEAR(list.vertices[0].uv.x, button->uv.x, 1e-6f);
    // Vertex 0 is at the bottom left, and the sprite's bottom edge is held in uv.w, not uv.y.
    EXPECT_NEAR(list.vertices[0].uv.y, button->uv.w, 1e-6f);
    // The full area shows that the nine cells leave no gaps between them.
    EXPECT_NEAR(AreaOf(list), 240.0f * 260.0f, 1.0f);
}

TEST_F(DrawListTest, DropShadowDrawsAnOffsetCopyBehind) {
    Image* img = AddImage("img", {0.5f, 0.5f}, {0, 0}, {100, 100});
    img->SetColor({1, 1, 1, 0.5f});
    auto* shadow = img->GetObject().AddComponent<DropShadow>();
    shadow->SetEffectColor({0, 0, 0, 0.5f});
    shadow->SetEffectDistance({4, -6});
    UiDrawList list = Build();
    ASSERT_EQ(list.vertices.size(), 8u);
    // Vertices 0 to 3 are the shadow and 4 to 7 the image, so matching corners differ by the
    // effect distance.
    EXPECT_EQ(glm::vec2(list.vertices[0].position) - glm::vec2(list.vertices[4].position), glm::vec2(4, -6));
    EXPECT_EQ(list.vertices[0].color, glm::vec4(0, 0, 0, 0.25f)) << "shadow first, its alpha times the element's";
    EXPECT_EQ(list.vertices[4].color, glm::vec4(1, 1, 1, 0.5f));
}

TEST_F(DrawListTest, CanvasesDrawWorldFirstThenBySortOrder) {
    AddImage("base", {0.5f, 0.5f}, {0, 0}, {10, 10});
    SceneObject* top = R().CreateObject("top");
    top->AddComponent<Canvas>()->SetSortOrder(3);
    RectTransform::On(*top->CreateChild("img")).GetObject().AddComponent<Image>();
    SceneObject* world = R().CreateObject("labels");
    world->AddComponent<Canvas>()->SetRenderMode(CanvasRenderMode::WorldSpace);
    world->CreateChild("label")->AddComponent<Image>();
    // The orders 1 and 3 decide between the two screen canvases, while the world canvas comes
    // first without being given an order.
    canvas->SetSortOrder(1);
    UiDrawList list = Build();
    ASSERT_EQ(list.commands.size(), 3u);
    EXPECT_TRUE(list.commands[0].worldSpace);
    EXPECT_EQ(list.commands[1].canvas, canvas);
    EXPECT_EQ(list.commands[2].sortOrder, 3);
    // The last command must end exactly where the index array does, or some indices would belong
    // to no command.
    EXPECT_EQ(list.commands[2].firstIndex + list.commands[2].indexCount, list.indices.size());
}

TEST_F(DrawListTest, WorldSpaceCanvasDrawsInWorldUnits) {
    SceneObject* o = R().CreateObject("labels");
    Canvas* world = o->AddComponent<Canvas>();
    world->SetRenderMode(CanvasRenderMode::WorldSpace);
    world->Rect().SetSizeDelta({200, 100});
    o->GetTransform().SetPosition({0, 10, 5});
    o->GetTransform().SetLocalScale(glm::vec3(0.01f));
    SceneObject* label = o->CreateChild("label");
    RectTransform::On(*label).SetSizeDelta({100, 50});
    label->AddComponent<Image>();
    // Switches off the fixture's own canvas, so the single command must come from the world
    // canvas.
    canvasObject->SetActive(false);
    UiDrawList list = Build();
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_TRUE(list.commands[0].worldSpace);
    // The 100 by 50 label scaled by 0.01 is 1 by 0.5 units around (0, 10, 5). Taking abs lets one
    // check fit the four corners: 0.5 from the centre in x and 0.25 in y.
    for (const UiVertex& v : list.vertices) {
        EXPECT_NEAR(std::abs(v.position.x), 0.5f, 1e-5f);
        EXPECT_NEAR(std::abs(v.position.y - 10.0f), 0.25f, 1e-5f);
        EXPECT_FLOAT_EQ(v.position.z, 5.0f);
    }
}
