// The start screen as drawn, checked on its pixels: each part the player must see is found by
// drawing the screen once with it and once without it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stb_image.h>
#include <string>
#include <vector>

#include "RuntimeFixture.h"
#include "app/Autoplayer.h"
#include "app/Scenes.h"
#include "app/Screenshot.h"
#include "engine/SceneObject.h"
#include "engine/platform/DesktopPlatform.h"
#include "engine/render/Renderer.h"
#include "game/climbers/Unit.h"
#include "game/climbers/UnitMergePlace.h"
#include "game/climbers/UnitsMergeController.h"
#include "game/interface/UIManager.h"
#include "game/flow/LevelManager.h"

namespace {
// Four bytes per pixel, rows from the top without padding. An empty rgba means that no picture
// could be made.
struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
};

// Tries to create a tiny offscreen context, which is dropped again when the probe goes out of
// scope.
bool GlAvailable() {
    Engine::DesktopPlatform probe;
    return probe.InitOffscreen(16, 16);
}

// Every picture comes from a runtime of its own with the same seed and the same number of frames,
// so what differs between two of them can be put down to the change applied.
class StartScreenTest : public RuntimeFixture {
protected:
    void SetUp() override {
        // A skip returns before dir is set, and TearDown() takes the empty path to mean that there
        // is nothing to remove.
        if (!GlAvailable()) {
            std::fprintf(stderr, "\n*** SKIPPED: no OpenGL context could be made (run under xvfb-run) ***\n\n");
            GTEST_SKIP() << "no OpenGL context: the start screen cannot be drawn";
        }
        // The process id keeps test processes running at the same time out of each other's folder.
        dir = std::filesystem::temp_directory_path() / ("ropeteam-start-screen-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }

    /// A fresh boot to the start screen, `change` applied, a second of frames, then drawn.
    Picture Draw(const std::string& name, const std::function<void()>& change) {
        Relaunch();
        RegisterScenes(R());
        R().LoadScene(R().FirstSceneName());
        const std::string file = (dir / (name + ".png")).string();
        const int code = TakeScreenshot(
            R(), file,
            [&] {
                // Returning false reports that the level never became ready.
                if (!Autoplayer(R(), {}).WaitForLevel()) return false;
                // A null change gives the plain start screen that the others are compared with.
                if (change) change();
                R().StepFrames(60);
                return true;
            },
            [&name] { return name; });
        Picture p;
        if (code != 0) {
            ADD_FAILURE() << "no picture of " << name;
            return p;
        }
        int channels = 0;
        // The 4 asks for RGBA whatever the file holds; channels only receives the file's own
        // count.
        unsigned char* data = stbi_load(file.c_str(), &p.width, &p.height, &channels, 4);
        if (!data) {
            ADD_FAILURE() << "unreadable picture of " << name;
            return p;
        }
        p.rgba.assign(data, data + static_cast<size_t>(p.width) * p.height * 4);
        stbi_image_free(data);
        return p;
    }

    /// Pixels that differ clearly between two pictures, and the rows (from the top) that hold
    /// the middle 90 % of them (a stray speck of an ambient particle does not count).
    struct Difference {
        int pixels = 0, top = -1, bottom = -1;
    };
    static Difference Compare(const Picture& a, const Picture& b) {
        Difference d;
        // Missing or differently sized pictures count as no difference, so a check for a minimum
        // number of pixels fails instead of reading past a buffer.
        if (a.rgba.size() != b.rgba.size() || a.rgba.empty()) return d;
        std::vector<int> rows(static_cast<size_t>(a.height), 0);
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x) {
                const size_t i = (static_cast<size_t>(y) * a.width + x) * 4;
                int delta = 0;
                for (int c = 0; c < 3; ++c) delta += std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c]));
                // The sum runs over red, green and blue, leaving alpha out: a shift of 16 in each
                // of the three is just enough, as is 48 in a single one.
                if (delta >= 48) ++rows[static_cast<size_t>(y)];
            }
        for (int n : rows) d.pixels += n;
        for (int y = 0, seen = 0; y < a.height; ++y) {
            seen += rows[static_cast<size_t>(y)];
            // Whole-number form of the 5 % and 95 % marks. With 1000 differing pixels, top is the
            // row where the running count reaches 51, bottom the row where it reaches 950. With
            // none, top stays -1.
            if (d.top < 0 && seen * 20 > d.pixels) d.top = y;
            if (d.bottom < 0 && seen * 20 >= d.pixels * 19) d.bottom = y;
        }
        return d;
    }

    std::filesystem::path dir;
};
}  // namespace

TEST_F(StartScreenTest, ShowsTheStartPanelAndTheBoardsClimber) {
    const Picture start = Draw("start", nullptr);
    ASSERT_EQ(start.width, kScreenshotWidth);
    ASSERT_EQ(start.height, kScreenshotHeight);

    const Picture noPanel = Draw("no-panel", [] { Game::LevelManager::Instance()->UI()->HideStartPanel(); });
    const Difference panel = Compare(start, noPanel);
    // A fiftieth of the picture is 2 % of its pixels.
    EXPECT_GT(panel.pixels, start.width * start.height / 50) << "the start panel covers a good part of the screen";

    const Picture noClimber = Draw("no-climber", [] {
        auto* board = Game::LevelManager::Instance()->UnitsMergeController();
        Game::Unit* climber = board->Places().front()->CurrentUnit();
        // This leaves the lambda only; the picture is still drawn, with the climber in it.
        ASSERT_NE(climber, nullptr) << "a fresh install has a climber on the first place";
        // Only its drawing goes: the camera keeps framing it.
        for (auto* renderer : climber->GetObject().GetComponentsInChildren<Engine::Renderer>()) renderer->SetEnabled(false);
    });
    const Difference climber = Compare(start, noClimber);
    EXPECT_GT(climber.pixels, 400) << "the board's climber is drawn";
    // The upper bound catches a change that moved the camera or the background along with the
    // climber.
    EXPECT_LT(climber.pixels, start.width * start.height / 4) << "and only the climber changed";
    EXPECT_GT(climber.top, start.height / 5) << "it stands below the top of the screen";
    EXPECT_LT(climber.bottom - climber.top, start.height / 3) << "in one place";
}
