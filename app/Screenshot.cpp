#include "app/Screenshot.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "engine/platform/DesktopPlatform.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Screen.h"

namespace {
// An offscreen picture needs no session, but the window system's client libraries look for one
// while SDL probes its video drivers, and print "error: XDG_RUNTIME_DIR is invalid or not set"
// when the variable is unset or not an absolute path. While the context is made, such a
// variable points at an empty private folder of ours (so no session is found, quietly); after,
// it is as it was.
class QuietRuntimeDir {
public:
    QuietRuntimeDir() {
        const char* current = std::getenv("XDG_RUNTIME_DIR");
        if (current && current[0] == '/') return;
        if (current) _previous = current;
        std::string folder = (std::getenv("TMPDIR") && std::getenv("TMPDIR")[0] == '/' ? std::getenv("TMPDIR") : "/tmp");
        folder += "/ropeteam-runtime-XXXXXX";
        if (!mkdtemp(folder.data())) return;  // made with mode 0700
        _folder = folder;
        setenv("XDG_RUNTIME_DIR", _folder.c_str(), 1);
    }
    ~QuietRuntimeDir() {
        if (_folder.empty()) return;
        if (_previous) setenv("XDG_RUNTIME_DIR", _previous->c_str(), 1);
        else unsetenv("XDG_RUNTIME_DIR");
        rmdir(_folder.c_str());
    }
    QuietRuntimeDir(const QuietRuntimeDir&) = delete;
    QuietRuntimeDir& operator=(const QuietRuntimeDir&) = delete;

private:
    std::string _folder;
    std::optional<std::string> _previous;
};

bool InitOffscreenQuietly(Engine::DesktopPlatform& platform, int width, int height) {
    QuietRuntimeDir quiet;
    return platform.InitOffscreen(width, height);
}
}  // namespace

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
    if (!InitOffscreenQuietly(platform, kWidth, kHeight)) {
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
