#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stb_image.h>

#include "RuntimeFixture.h"
#include "app/Scenes.h"
#include "app/Screenshot.h"
#include "engine/platform/DesktopPlatform.h"

namespace {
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
    const bool gl = GlAvailable();
    RegisterScenes(R());
    R().LoadScene(R().FirstSceneName());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.videoDriver && !gl) {
            std::fprintf(stderr, "\n*** SKIPPED case '%s': no OpenGL context could be made (run under xvfb-run) ***\n\n",
                         c.what);
            continue;
        }
        std::filesystem::remove(c.file);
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
