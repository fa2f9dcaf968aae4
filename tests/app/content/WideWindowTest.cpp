// The portrait game in a window of another shape: a wide window keeps the portrait view in its
// middle (pillarbox) with the interface inside it and the pointer mapped to it; and the window
// only ever shows frames the renderer finished.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <vector>

#include "RuntimeFixture.h"
#include "app/Scenes.h"
#include "engine/SceneObject.h"
#include "engine/platform/DesktopPlatform.h"
#include "engine/render/GlApi.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasElement.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/LevelManager.h"

namespace {

constexpr int kWideW = 960, kWideH = 540;

bool NoDisplay(Engine::DesktopPlatform& platform, int w, int h) {
    if (platform.InitOffscreen(w, h)) return false;
    std::fprintf(stderr, "\n*** SKIPPED: no OpenGL context could be made (run under xvfb-run) ***\n\n");
    return true;
}

// Every drawn interface element of the screen canvases, as its screen rectangle, by path.
struct Box {
    std::string path;
    glm::vec2 min, max;
};
void CollectBoxes(Engine::SceneObject& o, const std::string& path, std::vector<Box>& out) {
    if (!o.ActiveSelf()) return;
    const std::string here = path.empty() ? o.Name() : path + "/" + o.Name();
    if (o.GetComponent<Engine::CanvasElement>() && o.GetComponent<Engine::RectTransform>()) {
        const auto corners = Engine::RectTransform::On(o).WorldCorners();
        const glm::vec2 a(corners[0]), b(corners[2]);
        if (glm::length(b - a) > 1.0f) out.push_back({here, glm::min(a, b), glm::max(a, b)});
    }
    for (size_t i = 0; i < o.ChildCount(); ++i) CollectBoxes(o.Child(i), here, out);
}

std::vector<Box> InterfaceBoxes(Engine::Runtime& runtime) {
    std::vector<Box> boxes;
    Engine::SceneObject* ui = runtime.ActiveScene().FindRoot("UI");
    if (ui) CollectBoxes(*ui, "", boxes);
    return boxes;
}

bool Inside(const Box& b, glm::vec2 size) {
    constexpr float slack = 1.0f;
    return b.min.x >= -slack && b.min.y >= -slack && b.max.x <= size.x + slack && b.max.y <= size.y + slack;
}

class WideWindowTest : public RuntimeFixture {
protected:
    void Boot(int surfaceW, int surfaceH) {
        R().GetModule<Engine::Screen>().FitSurface(surfaceW, surfaceH);
        RegisterScenes(R());
        R().LoadScene("Game");
        Frames(3);
    }
};

}  // namespace

TEST(PortraitViewTest, AWideSurfaceShowsAPortraitViewInItsMiddle) {
    struct Case {
        int w, h;
        Engine::ViewRect view;
    };
    const Case cases[] = {
        {540, 960, {0, 0, 540, 960}},     // a phone's 9:16 fills the window
        {1080, 2340, {0, 0, 1080, 2340}}, // 19.5:9
        {1536, 2048, {0, 0, 1536, 2048}}, // a tablet's 3:4
        {960, 540, {277, 0, 405, 540}},   // a wide window: bars beside a 3:4 view
        {2000, 100, {962, 0, 75, 100}},
        {0, 0, {0, 0, 1, 1}},             // a minimised window
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        EXPECT_EQ(Engine::Screen::PortraitView(c.w, c.h), c.view);
        Engine::Screen screen;
        screen.FitSurface(c.w, c.h);
        EXPECT_EQ(screen.Width(), c.view.width);
        EXPECT_EQ(screen.Height(), c.view.height);
    }
    Engine::Screen screen;
    screen.FitSurface(kWideW, kWideH);
    bool inside = false;
    EXPECT_EQ(screen.SurfaceToView({277.0f + 10.0f, 20.0f}, &inside), glm::vec2(10.0f, 20.0f));
    EXPECT_TRUE(inside);
    screen.SurfaceToView({100.0f, 20.0f}, &inside);
    EXPECT_FALSE(inside) << "the left bar";
    screen.SurfaceToView({900.0f, 20.0f}, &inside);
    EXPECT_FALSE(inside) << "the right bar";
}

// Whatever the start screen shows inside a phone's view it also shows inside the wide window's
// view, and the play control is where the player sees it.
TEST_F(WideWindowTest, TheInterfaceStaysInsideThePortraitView) {
    Boot(kWideW, kWideH);
    ASSERT_NE(Game::LevelManager::Instance(), nullptr);
    const Engine::Screen& screen = R().GetModule<Engine::Screen>();
    ASSERT_EQ(screen.Width(), 405);
    ASSERT_EQ(screen.Height(), 540);
    const std::vector<Box> wide = InterfaceBoxes(R());
    ASSERT_FALSE(wide.empty());

    Engine::Runtime::Options options;
    options.headless = true;
    options.seed = 12345;
    std::vector<Box> phone;
    {
        Engine::Runtime other(options);
        other.GetModule<Engine::Screen>().FitSurface(540, 960);
        RegisterScenes(other);
        other.LoadScene("Game");
        other.StepFrames(3);
        phone = InterfaceBoxes(other);
    }
    int checked = 0;
    for (const Box& p : phone) {
        if (!Inside(p, {540.0f, 960.0f})) continue;
        for (const Box& w : wide)
            if (w.path == p.path) {
                ++checked;
                EXPECT_TRUE(Inside(w, {405.0f, 540.0f}))
                    << w.path << " spans " << w.min.x << "," << w.min.y << " to " << w.max.x << "," << w.max.y;
            }
    }
    EXPECT_GT(checked, 10);
}

// A click in the window reaches the game in view pixels; a click on a bar is no touch.
TEST_F(WideWindowTest, AClickInTheWindowPressesWhatTheViewShowsThere) {
    Engine::DesktopPlatform platform;
    if (NoDisplay(platform, kWideW, kWideH)) GTEST_SKIP() << "no OpenGL context";
    ASSERT_EQ(platform.View(), (Engine::ViewRect{277, 0, 405, 540}));
    Boot(platform.Width(), platform.Height());
    Engine::SceneObject* play = R().ActiveScene().FindRoot("UI")->FindChild("StartPanel")->FindChild("PlayButton");
    ASSERT_NE(play, nullptr);
    const auto corners = Engine::RectTransform::On(*play).WorldCorners();
    const glm::vec2 centre = (glm::vec2(corners[0]) + glm::vec2(corners[2])) * 0.5f;

    auto click = [&](glm::vec2 windowPixel) {
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.x = static_cast<int>(windowPixel.x);
            e.button.y = static_cast<int>(windowPixel.y);
            SDL_PushEvent(&e);
            platform.NewFrame(R().GetInput());
            Frames(1);
        }
    };
    // The window's own pixels: x from the left edge, y from the top (drawable = window here).
    ASSERT_EQ(platform.Width(), kWideW);
    click({10.0f, static_cast<float>(kWideH) - centre.y});  // on the left bar, level with the button
    EXPECT_EQ(Game::LevelManager::Instance()->Stage(), Game::LevelStage::Start);
    click({277.0f + centre.x, static_cast<float>(kWideH) - centre.y});
    EXPECT_EQ(Game::LevelManager::Instance()->Stage(), Game::LevelStage::Playing);
}

// Drawn into a wide surface, the scene fills the portrait middle and the bars are black.
TEST_F(WideWindowTest, AWideWindowDrawsBlackBarsBesideThePortraitView) {
    Engine::DesktopPlatform platform;
    if (NoDisplay(platform, 16, 16)) GTEST_SKIP() << "no OpenGL context";
    Boot(kWideW, kWideH);
    auto& renderer = R().GetModule<Engine::SceneRenderer>();
    Engine::RenderTarget target;
    ASSERT_TRUE(renderer.Init());
    ASSERT_TRUE(target.Load(kWideW, kWideH));
    target.Bind();
    const Engine::Screen& screen = R().GetModule<Engine::Screen>();
    const long long before = renderer.FramesDrawn();
    renderer.RenderFrame(screen.View(), screen.SurfaceWidth(), screen.SurfaceHeight());
    EXPECT_EQ(renderer.FramesDrawn(), before + 1);
    std::vector<std::uint8_t> px;
    target.ReadPixels(px);
    auto at = [&](int x, int y) { return &px[(static_cast<size_t>(y) * kWideW + static_cast<size_t>(x)) * 4]; };
    auto black = [&](int x, int y) { return at(x, y)[0] < 8 && at(x, y)[1] < 8 && at(x, y)[2] < 8; };
    int barBlack = 0, barTotal = 0, viewLit = 0, viewTotal = 0;
    for (int y = 0; y < kWideH; y += 7) {
        for (int x : {0, 100, 270, 688, 800, 959}) {
            ++barTotal;
            barBlack += black(x, y);
        }
        for (int x = 290; x < 670; x += 19) {
            ++viewTotal;
            viewLit += !black(x, y);
        }
    }
    EXPECT_EQ(barBlack, barTotal);
    EXPECT_GT(viewLit, viewTotal * 9 / 10) << "the sky, the rock and the interface fill the view";
    target.Unload();
    renderer.Shutdown();
}

// A frame the renderer did not finish is never shown: without a drawn frame there is nothing
// new to present, and the window keeps the last frame it showed.
TEST_F(WideWindowTest, OnlyFinishedFramesArePresented) {
    Engine::DesktopPlatform platform;
    if (NoDisplay(platform, 64, 64)) GTEST_SKIP() << "no OpenGL context";
    Boot(64, 64);
    auto& renderer = R().GetModule<Engine::SceneRenderer>();
    renderer.RenderFrame(64, 64);  // not initialised: draws nothing
    EXPECT_EQ(renderer.FramesDrawn(), 0);
    EXPECT_FALSE(platform.PresentIfDrawn(renderer.FramesDrawn()));
    ASSERT_TRUE(renderer.Init());
    renderer.RenderFrame(64, 64);
    EXPECT_EQ(renderer.FramesDrawn(), 1);
    EXPECT_TRUE(platform.PresentIfDrawn(renderer.FramesDrawn()));
    EXPECT_FALSE(platform.PresentIfDrawn(renderer.FramesDrawn())) << "the same frame twice";
    // A frame that fails part way (here a view the driver refuses) is not counted.
    renderer.RenderFrame(Engine::ViewRect{0, 0, -5, 64}, 64, 64);
    EXPECT_EQ(renderer.FramesDrawn(), 1);
    EXPECT_FALSE(platform.PresentIfDrawn(renderer.FramesDrawn()));
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1u);
    renderer.RenderFrame(64, 64);
    EXPECT_TRUE(platform.PresentIfDrawn(renderer.FramesDrawn()));
    renderer.Shutdown();
}
