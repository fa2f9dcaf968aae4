/*
 * Drives TakeScreenshot on the fixture's runtime and through the game's command line, checking the
 * code returned, the file written and the environment left behind. The in-process tests load the
 * first registered scene before they take a picture, and GlAvailable decides whether picture cases
 * can run on this machine. Environment variables belong to the whole test process, so each change
 * made here is undone before the test ends.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stb_image.h>

#include "GameProcess.h"
#include "RuntimeFixture.h"
#include "app/Scenes.h"
#include "app/Screenshot.h"
#include "engine/platform/DesktopPlatform.h"

namespace {
// Makes a real offscreen context instead of guessing from the environment. The probe is a local,
// so it is destroyed before the caller goes on.
bool GlAvailable() {
    Engine::DesktopPlatform probe;
    return probe.InitOffscreen(16, 16);
}
}  // namespace

using ScreenshotTest = RuntimeFixture;

TEST_F(ScreenshotTest, WritesThePngOrFailsWithExitCodeOne) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "ropeteam-screenshot-test";
    std::filesystem::create_directories(dir);
    struct Case {
        const char* what;
        const char* videoDriver;  // nullptr: the machine's own
        std::filesystem::path file;
        int exitCode;
    };
    const Case cases[] = {
        {"a screenshot of the game", nullptr, dir / "shot.png", 0},
        {"a file that cannot be written", nullptr, dir / "missing-folder" / "shot.png", 1},
        {"no GL context (a video driver without GL)", "dummy", dir / "none.png", 1},
    };
    // Asked before a case sets SDL_VIDEODRIVER, so the answer is about the machine's own driver.
    const bool gl = GlAvailable();
    RegisterScenes(R());
    R().LoadScene(R().FirstSceneName());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The dummy driver case expects a failure, so it needs no GL and runs everywhere.
        if (!c.videoDriver && !gl) {
            std::fprintf(stderr, "\n*** SKIPPED case '%s': no OpenGL context could be made (run under xvfb-run) ***\n\n",
                         c.what);
            continue;
        }
        // A file left by an earlier run would make the existence and decoding checks below
        // meaningless.
        std::filesystem::remove(c.file);
        // Undone straight after the call and before any check, so an early return cannot carry the
        // driver into later cases.
        if (c.videoDriver) setenv("SDL_VIDEODRIVER", c.videoDriver, 1);
        const int code = TakeScreenshot(R(), c.file.string(), 3);
        if (c.videoDriver) unsetenv("SDL_VIDEODRIVER");
        EXPECT_EQ(code, c.exitCode);
        if (c.exitCode != 0) {
            EXPECT_FALSE(std::filesystem::exists(c.file));
            continue;
        }
        int w = 0, h = 0, channels = 0;
        unsigned char* image = stbi_load(c.file.string().c_str(), &w, &h, &channels, 4);
        ASSERT_NE(image, nullptr) << "the file is a readable PNG";
        EXPECT_EQ(w, kScreenshotWidth);
        EXPECT_EQ(h, kScreenshotHeight);
        stbi_image_free(image);
    }
    if (!gl) GTEST_SKIP() << "no OpenGL context: only the no-context case ran";
}

namespace {
using ScreenshotProcessTest = GameProcessTest;

// A picture taken with no session (no display, XDG_RUNTIME_DIR unset, empty or relative, as in
// a container or CI job) prints no complaint about the session folder.
TEST_F(ScreenshotProcessTest, AnOffscreenPictureSaysNothingOfTheRuntimeFolder) {
    for (const char* setting : {"unset XDG_RUNTIME_DIR", "export XDG_RUNTIME_DIR=", "export XDG_RUNTIME_DIR=run"}) {
        SCOPED_TRACE(setting);
        std::filesystem::remove(Path("shot.png"));
        const GameRun r =
            Game("--screenshot shot.png --frames 2 --prefs save.sqlite", std::string("unset DISPLAY; ") + setting + ";");
        // Only exit code 1 together with this message counts as a machine without GL; any other
        // failure goes on to the checks below.
        if (r.code == 1 && r.err.find("no OpenGL context") != std::string::npos) {
            std::fprintf(stderr, "\n*** SKIPPED '%s': no offscreen OpenGL context without a display here ***\n\n",
                         setting);
            continue;
        }
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_TRUE(std::filesystem::exists(Path("shot.png")));
        EXPECT_EQ(r.err.find("XDG_RUNTIME_DIR"), std::string::npos) << r.err;
    }
}
}  // namespace

// The variable is the process's own again once the picture is taken.
TEST_F(ScreenshotTest, TheRuntimeFolderVariableIsLeftAsItWas) {
    if (!GlAvailable()) {
        std::fprintf(stderr, "\n*** SKIPPED: no OpenGL context could be made (run under xvfb-run) ***\n\n");
        return;
    }
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    // Copied because a later setenv may invalidate the text getenv returned. From here on, saved
    // only tells whether the variable was set, which an empty copy could not.
    const std::string before = saved ? saved : "";
    RegisterScenes(R());
    R().LoadScene(R().FirstSceneName());
    const std::string file = (std::filesystem::temp_directory_path() / "ropeteam-runtime-dir-test.png").string();
    // The cast gives the list a single element type; a bare nullptr beside string literals would
    // not deduce.
    for (const char* value : {static_cast<const char*>(nullptr), "run", "/somewhere/absolute"}) {
        if (value) setenv("XDG_RUNTIME_DIR", value, 1);
        else unsetenv("XDG_RUNTIME_DIR");
        EXPECT_EQ(TakeScreenshot(R(), file, 1), 0);
        const char* after = std::getenv("XDG_RUNTIME_DIR");
        if (value) EXPECT_STREQ(after, value);
        else EXPECT_EQ(after, nullptr) << after;
    }
    std::filesystem::remove(file);
    if (saved) setenv("XDG_RUNTIME_DIR", before.c_str(), 1);
    else unsetenv("XDG_RUNTIME_DIR");
}
