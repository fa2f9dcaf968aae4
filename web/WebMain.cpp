// The game in a browser: the same runtime, scenes and fixed 1/60 s steps as the desktop, driven
// by the page's animation frames, with the save kept in IndexedDB. The page (index.html,
// page.js) loads this; pre.js mounts the save folder before main runs.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "app/Autoplayer.h"
#include "app/Scenes.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Runtime.h"
#include "engine/android/AndroidBridge.h"
#include "engine/platform/WebHaptics.h"
#include "engine/platform/WebPlatform.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/climbers/UnitsMovementController.h"
#include "game/interface/ClimbedDistanceView.h"
#include "game/flow/LevelManager.h"
#include "web/SaveSync.h"
#include "web/StepProbe.h"

// From pre.js: where IndexedDB is mounted, and whether the browser let us have it.
EM_JS(int, ropeteam_storage_ok, (), { return Module['ropeteamStorageOk'] ? 1 : 0; });
EM_JS(char*, ropeteam_save_folder, (), {
    var s = Module['ropeteamSaveFolder'] || '';
    var n = lengthBytesUTF8(s) + 1;
    var p = _malloc(n);
    stringToUTF8(s, p, n);
    return p;
});
EM_JS(char*, ropeteam_query, (), {
    var s = location.search || '';
    var n = lengthBytesUTF8(s) + 1;
    var p = _malloc(n);
    stringToUTF8(s, p, n);
    return p;
});
EM_JS(void, ropeteam_notice, (const char* text), {
    if (typeof window.ropeteamNotice === 'function') window.ropeteamNotice(UTF8ToString(text));
});
EM_JS(void, ropeteam_first_frame, (), {
    if (typeof window.ropeteamFirstFrame === 'function') window.ropeteamFirstFrame();
});

// The page's Web Audio as the tests see it: "none", "running", "suspended" or "closed".
EM_JS(int, ropeteam_audio_state, (), {
    if (typeof AL === 'undefined' || !AL.contexts) return 0;
    for (var id in AL.contexts) {
        var c = AL.contexts[id];
        if (c && c.audioCtx) return c.audioCtx.state === 'running' ? 1 : c.audioCtx.state === 'suspended' ? 2 : 3;
    }
    return 0;
});

namespace {
constexpr double kStep = 1.0 / 60.0;
constexpr int kMaxStepsPerFrame = 4;  // after a stall the game slows rather than racing to catch up
constexpr const char* kUnsavedNotice =
    "This browser refused storage: the game plays on, but progress is not saved";

std::string TakeJsString(char* s) {
    std::string out = s ? s : "";
    std::free(s);
    return out;
}

// "?seed=7&bench" → the value of one key ("" when present without one; nullopt when absent).
std::optional<std::string> QueryValue(const std::string& query, const std::string& key) {
    size_t at = 0;
    while (at < query.size()) {
        if (query[at] == '?' || query[at] == '&') ++at;
        const size_t end = std::min(query.find('&', at), query.size());
        const std::string pair = query.substr(at, end - at);
        const size_t eq = pair.find('=');
        if (pair.substr(0, eq) == key) return eq == std::string::npos ? "" : pair.substr(eq + 1);
        at = end;
    }
    return std::nullopt;
}

struct WebGame {
    std::unique_ptr<Engine::Runtime> runtime;
    Engine::WebPlatform platform;
    SaveSync sync;
    double last = 0.0;
    double accumulator = 0.0;
    long long frames = 0;
    long long taps = 0;  // steps in which a press landed
    long long stopAfter = -1;  // ?frames=N: step N frames, then hold the picture (tests)
    bool firstFrame = false;
    bool unsavedSaid = false;

    void SayUnsavedOnce() {
        if (unsavedSaid) return;
        unsavedSaid = true;
        Engine::Log::Warning(kUnsavedNotice);
        ropeteam_notice(kUnsavedNotice);
    }

    // Page hidden: stop the clock, write the save; shown: go on from the same moment.
    void Visibility(bool hidden) {
        if (hidden) {
            WriteSave();
        } else {
            last = platform.Now();
            accumulator = 0.0;
        }
    }
    void WriteSave() {
        runtime->Prefs().Flush();
        sync.SyncNow();
    }

    void Frame() {
        const double now = platform.Now();
        if (platform.Hidden()) {
            last = now;
            return;
        }
        accumulator += std::min(now - last, 0.25);
        last = now;
        int steps = 0;
        // A display a little faster or slower than 60 Hz still gets one step per frame: the
        // accumulator may run a tenth of a step ahead or behind before a frame is skipped or doubled.
        while (accumulator >= kStep * 0.9 && steps < kMaxStepsPerFrame && (stopAfter < 0 || frames < stopAfter)) {
            platform.NewFrame(runtime->GetInput());
            // A wide or landscape page shows the portrait view in its middle, as the desktop does.
            runtime->GetModule<Engine::Screen>().FitSurface(platform.Width(), platform.Height());
            runtime->Step(static_cast<float>(kStep));
            if (runtime->GetInput().PointerWentDown()) ++taps;
            accumulator -= kStep;
            ++steps;
            ++frames;
        }
        if (steps == 0 && accumulator > kStep) accumulator = kStep;  // held by ?frames
        if (steps == kMaxStepsPerFrame) accumulator = std::min(accumulator, kStep);
        if (steps > 0 && !firstFrame) {
            firstFrame = true;
            ropeteam_first_frame();
        }
        sync.Tick(now);
        if (sync.Refused()) SayUnsavedOnce();
    }
};
WebGame* g_game = nullptr;

void FrameCallback(void*) { g_game->Frame(); }

Engine::SceneObject* FindUi(const std::string& path) {
    Engine::SceneObject* o = g_game->runtime->ActiveScene().FindRoot("UI");
    std::string rest = path;
    while (o && !rest.empty()) {
        const auto slash = rest.find('/');
        o = o->FindChild(rest.substr(0, slash));
        rest = slash == std::string::npos ? "" : rest.substr(slash + 1);
    }
    return o;
}

std::string g_reply;  // the last answer handed to the page; valid until the next call
}  // namespace

// Read by the browser tests and the bench page: what the game shows, as JSON.
extern "C" EMSCRIPTEN_KEEPALIVE const char* ropeteam_state() {
    if (!g_game) return "{}";
    Engine::Runtime& runtime = *g_game->runtime;
    Game::LevelManager* level = Game::LevelManager::Instance();
    std::string distance;
    if (auto* view = runtime.FindComponent<Game::ClimbedDistanceView>())
        if (auto* text = view->GetObject().GetComponentInChildren<Engine::Text>(true)) distance = text->GetText();
    std::string board;
    int stage = -1;
    int climberPrice = -1;
    float climbed = 0.0f;
    AttemptResult read;
    if (level) {
        Autoplayer::ReadStart(*level, read);
        Autoplayer::ReadSettled(*level, read);
        stage = static_cast<int>(level->Stage());
        climberPrice = Autoplayer::Price(*level, Autoplayer::Purchase::Climber);
        if (auto* movement = level->UnitsMovementController()) climbed = movement->TotalClimbedDistance();
        for (size_t i = 0; i < read.board.size(); ++i) board += (i ? "," : "") + std::to_string(read.board[i]);
    }
    static const char* kAudio[] = {"none", "running", "suspended", "closed"};
    g_reply = fmt::format(
        R"({{"audio":"{}","taps":{},"frames":{},"gameTime":{:.4f},"hidden":{},"stage":{},"level":{},"balance":{},"climberPrice":{},"board":[{}],)"
        R"("climbed":{:.3f},"distanceText":"{}","width":{},"height":{},"persistent":{}}})",
        kAudio[std::clamp(ropeteam_audio_state(), 0, 3)], g_game->taps, g_game->frames, runtime.GetTime().GameTime(), g_game->platform.Hidden() ? "true" : "false", stage, read.level,
        read.balance, climberPrice, board, climbed, distance, g_game->platform.Width(), g_game->platform.Height(),
        runtime.Prefs().IsPersistent() && !g_game->sync.Refused() ? "true" : "false");
    return g_reply.c_str();
}

// The centre of an interface element (a path under the UI root) in the canvas's CSS pixels from
// its top-left corner, as a touch lands; "null" when there is no such active element.
extern "C" EMSCRIPTEN_KEEPALIVE const char* ropeteam_ui_point(const char* path) {
    Engine::SceneObject* o = g_game ? FindUi(path ? path : "") : nullptr;
    if (!o || !o->ActiveInHierarchy()) return "null";
    const auto corners = Engine::RectTransform::On(*o).WorldCorners();
    const glm::vec2 centre = (glm::vec2(corners[0]) + glm::vec2(corners[2])) * 0.5f;
    // View pixels to the canvas's: the view may sit in the middle of a wide page.
    const Engine::ViewRect view = g_game->runtime->GetModule<Engine::Screen>().View();
    const double ratio = emscripten_get_device_pixel_ratio();
    const double h = g_game->platform.Height();
    g_reply = fmt::format(R"({{"x":{:.2f},"y":{:.2f}}})", (centre.x + view.x) / ratio, (h - (centre.y + view.y)) / ratio);
    return g_reply.c_str();
}

// The bench page: the headless game step here, in this browser.
extern "C" EMSCRIPTEN_KEEPALIVE const char* ropeteam_step_probe(int frames) {
    const StepProbe::Result r = StepProbe::Run(frames);
    g_reply = fmt::format(R"({{"ok":{},"frames":{},"medianMs":{:.5f},"meanMs":{:.5f}}})", r.ok ? "true" : "false",
                          r.frames, r.medianMs, r.meanMs);
    return g_reply.c_str();
}

int main() {
    const std::string query = TakeJsString(ropeteam_query());
    if (QueryValue(query, "bench")) {
        // The bench page only measures; ropeteam_step_probe is called from its script.
        emscripten_exit_with_live_runtime();
        return 0;
    }
    static WebGame game;
    g_game = &game;

    Engine::Runtime::Options options;
    options.headless = false;
    if (auto seed = QueryValue(query, "seed")) options.seed = static_cast<std::uint32_t>(std::strtoul(seed->c_str(), nullptr, 10));
    if (auto frames = QueryValue(query, "frames")) game.stopAfter = std::strtoll(frames->c_str(), nullptr, 10);
    const bool storage = ropeteam_storage_ok() != 0;
    const std::string folder = TakeJsString(ropeteam_save_folder());
    // The store's own default place, where pre.js mounted IndexedDB; in memory when refused.
    options.prefsPath = storage && !folder.empty() ? folder + "/prefs.sqlite" : "";
    game.runtime = std::make_unique<Engine::Runtime>(options);
    Engine::Runtime& runtime = *game.runtime;
    if (!storage || !runtime.Prefs().IsPersistent()) game.SayUnsavedOnce();
    game.sync.Watch(options.prefsPath);
    runtime.Prefs().SetOnFileWritten([] { g_game->sync.MarkWritten(); });

    runtime.App().SetUrlOpener([](const std::string& url) { return Engine::WebPlatform::OpenUrl(url); });
    runtime.GetModule<Engine::AndroidBridge>().SetPlatform(std::make_unique<Engine::WebHaptics>(
        [](const std::vector<int>& pattern) { Engine::WebPlatform::Vibrate(pattern); },
        Engine::WebPlatform::CanVibrate()));

    if (!game.platform.Init("#canvas")) return 1;
    game.platform.onVisibility = [](bool hidden) { g_game->Visibility(hidden); };
    game.platform.onLeave = [] { g_game->WriteSave(); };
    runtime.GetModule<Engine::Screen>().FitSurface(game.platform.Width(), game.platform.Height());
    runtime.GetModule<Engine::SceneRenderer>().Init();
    RegisterScenes(runtime);
    try {
        runtime.LoadScene(runtime.FirstSceneName());
    } catch (const Engine::SceneLoadError& e) {
        Engine::Log::Error(e.what());
        return 1;
    }
    game.last = game.platform.Now();
    game.accumulator = kStep;  // the first animation frame draws at once
    // 0 frames per second: the browser's animation frames, which stop while the page is hidden.
    emscripten_set_main_loop_arg(FrameCallback, nullptr, 0, false);
    return 0;
}
