#include "app/Screenshot.h"

#include <cstdio>

#include "engine/platform/DesktopPlatform.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Screen.h"

int TakeScreenshot(Engine::Runtime& runtime, const std::string& path, long long frames) {
    return TakeScreenshot(
        runtime, path,
        [&runtime, frames] {
            for (long long i = 0; i < frames && !runtime.App().QuitRequested(); ++i) runtime.Step(1.0f / 60.0f);
            return true;
        },
        [frames] { return "frame " + std::to_string(frames); });
}

int TakeScreenshot(Engine::Runtime& runtime, const std::string& path, const std::function<bool()>& play,
                   const std::function<std::string()>& what) {
    constexpr int kWidth = kScreenshotWidth, kHeight = kScreenshotHeight;
    runtime.GetModule<Engine::Screen>().SetSize(kWidth, kHeight);
    Engine::DesktopPlatform platform;
    if (!platform.InitOffscreen(kWidth, kHeight)) {
        std::fprintf(stderr, "ropeteam: cannot take a screenshot: no OpenGL context could be made\n");
        return 1;
    }
    auto& renderer = runtime.GetModule<Engine::SceneRenderer>();
    Engine::RenderTarget target;
    if (!renderer.Init() || !target.Load(kWidth, kHeight)) {
        std::fprintf(stderr, "ropeteam: cannot take a screenshot: no usable OpenGL context\n");
        renderer.Shutdown();
        return 1;
    }
    if (!play()) {
        std::fprintf(stderr, "ropeteam: no screenshot: the game never reached %s\n", what().c_str());
        target.Unload();
        renderer.Shutdown();
        return 1;
    }
    target.Bind();
    renderer.RenderFrame(kWidth, kHeight);
    std::string error;
    const bool saved = target.SavePng(path, error);
    target.Unload();
    renderer.Shutdown();
    if (!saved) {
        std::fprintf(stderr, "ropeteam: cannot save the screenshot: %s\n", error.c_str());
        return 1;
    }
    std::printf("ropeteam: screenshot of %s saved to %s\n", what().c_str(), path.c_str());
    return 0;
}
