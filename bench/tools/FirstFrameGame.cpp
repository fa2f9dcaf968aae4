// The game's start in a window, as `ropeteam` starts it (runtime with a save file, scenes
// registered and the first one loaded, the portrait window, the renderer, then the frame loop),
// timed from the start of main: prints the first presented frame and the first presented frame
// that shows the game scene. Compare with minimal_window under the same X server
// (bench/first-frame.sh runs both).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/Scenes.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/platform/DesktopPlatform.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Screen.h"
#include "game/flow/LevelManager.h"

int main(int argc, char** argv) {
    const auto start = std::chrono::steady_clock::now();
    auto ms = [&] { return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(); };
    const std::string prefs = argc > 1 ? argv[1] : (std::filesystem::temp_directory_path() / "ropeteam-first-frame.sqlite").string();
    Engine::Log::SetQuiet(true);
    Engine::Runtime::Options options;
    options.headless = false;
    options.prefsPath = prefs;
    const bool verbose = std::getenv("ROPETEAM_FIRST_FRAME_VERBOSE") != nullptr;
    Engine::Runtime runtime(options);
    RegisterScenes(runtime);
    runtime.LoadScene(runtime.FirstSceneName());
    if (verbose) std::printf("  boot scene loaded %.2f ms\n", ms());
    Engine::DesktopPlatform platform;
    if (!platform.Init("Rope Team")) return 1;
    if (verbose) std::printf("  window open %.2f ms\n", ms());
    auto& renderer = runtime.GetModule<Engine::SceneRenderer>();
    renderer.Init();
    if (verbose) std::printf("  renderer ready %.2f ms\n", ms());
    double first = -1.0, game = -1.0;
    for (int frame = 0; frame < 600 && game < 0.0 && platform.NewFrame(runtime.GetInput()); ++frame) {
        runtime.GetModule<Engine::Screen>().FitSurface(platform.Width(), platform.Height());
        runtime.Step(1.0f / 60.0f);
        // The step draws at its end, after a scene change it made: this frame shows that scene.
        const bool inGame = Game::LevelManager::Instance() != nullptr;
        if (verbose) std::printf("  frame %d stepped %.2f ms%s\n", frame, ms(), inGame ? " (game scene)" : "");
        if (platform.PresentIfDrawn(renderer.FramesDrawn())) {
            if (first < 0.0) first = ms();
            if (inGame) game = ms();
        }
    }
    renderer.Shutdown();
    std::printf("first presented frame %.2f ms\ngame scene's first presented frame %.2f ms\n", first, game);
    return first < 0.0 || game < 0.0 ? 1 : 0;
}
