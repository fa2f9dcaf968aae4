#include <cstdio>
#include <memory>

#include "app/CommandLine.h"
#include "app/Screenshot.h"
#include "app/Scenes.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Runtime.h"
#include "engine/platform/DesktopPlatform.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Screen.h"

#ifndef ROPETEAM_VERSION
#define ROPETEAM_VERSION "0.0.0"
#endif

namespace {
constexpr float kHeadlessStep = 1.0f / 60.0f;

int RunHeadless(Engine::Runtime& runtime, long long frames) {
    long long stepped = 0;
    for (; stepped < frames && !runtime.App().QuitRequested(); ++stepped) runtime.Step(kHeadlessStep);
    std::printf("ropeteam: %lld frames, %.2f s of game time, scene '%s'\n", stepped, runtime.GetTime().GameTime(),
                runtime.ActiveScene().Name().c_str());
    return 0;
}

int RunDesktop(Engine::Runtime& runtime) {
    Engine::DesktopPlatform platform;
    if (!platform.Init("Rope Team")) return 1;
    auto& renderer = runtime.GetModule<Engine::SceneRenderer>();
    renderer.Init();
    double last = platform.Now();
    while (!runtime.App().QuitRequested() && platform.NewFrame(runtime.GetInput())) {
        const double now = platform.Now();
        // A stalled frame (window dragged, debugger) must not fling the climbers.
        const float dt = static_cast<float>(std::min(now - last, 0.1));
        last = now;
        runtime.GetModule<Engine::Screen>().SetSize(platform.Width(), platform.Height());
        runtime.Step(dt);
        platform.Present();
        const int fps = runtime.GetTime().TargetFrameRate();
        if (fps > 0) platform.SleepSeconds(1.0 / fps - (platform.Now() - now));
    }
    renderer.Shutdown();
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    const CommandLine cl = CommandLine::Parse(argc, argv);
    if (!cl.error.empty()) {
        std::fprintf(stderr, "ropeteam: %s\n%s", cl.error.c_str(), CommandLine::Usage());
        return 2;
    }
    if (cl.help) {
        std::fputs(CommandLine::Usage(), stdout);
        return 0;
    }
    if (cl.version) {
        std::printf("ropeteam %s\n", ROPETEAM_VERSION);
        return 0;
    }

    const std::string prefsPath = cl.prefsPath.value_or(Engine::PreferenceStore::DefaultPath());
    if (cl.prefsDump) {
        std::string error;
        const auto store = Engine::PreferenceStore::ReadSnapshot(prefsPath, error);
        if (!store) {
            std::fprintf(stderr, "ropeteam: %s\n", error.c_str());
            return 1;
        }
        std::fputs(store->Dump().c_str(), stdout);
        return 0;
    }

    Engine::Runtime::Options options;
    // A screenshot steps like a headless run (fixed steps, simulated audio) and draws once.
    options.headless = cl.headless || cl.screenshotPath.has_value();
    options.seed = cl.seed;
    options.prefsPath = prefsPath;
    Engine::Runtime runtime(options);
    RegisterScenes(runtime);
    if (cl.screenshotPath) runtime.GetModule<Engine::Screen>().SetSize(kScreenshotWidth, kScreenshotHeight);
    try {
        runtime.LoadScene(runtime.FirstSceneName());
    } catch (const Engine::SceneLoadError& e) {
        Engine::Log::Error(e.what());
        return 1;
    }
    if (cl.screenshotPath) return TakeScreenshot(runtime, *cl.screenshotPath, cl.ScreenshotFrames());
    return cl.headless ? RunHeadless(runtime, cl.frames) : RunDesktop(runtime);
}
