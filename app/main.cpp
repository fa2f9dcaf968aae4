#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "app/Autoplayer.h"
#include "app/ReplayActions.h"
#include "app/CommandLine.h"
#include "app/Screenshot.h"
#include "app/Scenes.h"
#include "engine/DebugConsole.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Runtime.h"
#include "engine/platform/DesktopPlatform.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Screen.h"
#include "engine/replay/ReplayPlayer.h"
#include "engine/replay/ReplayReader.h"
#include "engine/replay/ReplayWriter.h"
#include "game/climbers/UnitsMovementController.h"
#include "game/flow/LevelManager.h"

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

Autoplayer::Options AutoplayOptions(const CommandLine& cl) {
    Autoplayer::Options options;
    options.attempts = cl.attempts;
    options.tapsPerSecond = cl.tapsPerSecond;
    options.strategy = Autoplayer::StrategyNamed(cl.strategy).value_or(Autoplayer::Strategy::Steady);
    // The picture after the end needs the last attempt to run on that long; the attempts
    // before it play exactly as without the picture.
    if (cl.afterFinish) options.lastAttemptSecondsAfterEnd = *cl.afterFinish + 0.5;
    return options;
}

// The autoplayer's decisions are its inputs: a recording keeps them to play them back.
void RecordDecisions(Autoplayer& player, Engine::ReplayWriter& writer) {
    if (writer.IsRecording()) player.onAction = [&writer](const std::string& action) { writer.RecordAction(action); };
}

int RunAutoplay(Engine::Runtime& runtime, const CommandLine& cl, Engine::ReplayWriter& writer) {
    Autoplayer player(runtime, AutoplayOptions(cl));
    RecordDecisions(player, writer);
    return player.Run(stdout, isatty(fileno(stderr)) ? stderr : nullptr);
}

// Autoplays, stopping in the last attempt at the moment the command line names.
int RunAutoplayScreenshot(Engine::Runtime& runtime, const CommandLine& cl, Engine::ReplayWriter& writer) {
    Autoplayer player(runtime, AutoplayOptions(cl));
    RecordDecisions(player, writer);
    const bool anyMoment = cl.atSecond || cl.atHeight || cl.afterFinish;
    char moment[96] = "the end of the autoplay";
    if (cl.atSecond) std::snprintf(moment, sizeof moment, "attempt %d at %.1f s", cl.attempts, *cl.atSecond);
    if (cl.atHeight) std::snprintf(moment, sizeof moment, "attempt %d at height %.1f", cl.attempts, *cl.atHeight);
    if (cl.afterFinish)
        std::snprintf(moment, sizeof moment, "attempt %d, %.1f s after its end", cl.attempts, *cl.afterFinish);
    player.onFrame = [&cl](int attempt, double seconds) {
        if (attempt != cl.attempts) return false;
        if (cl.atSecond) return seconds >= *cl.atSecond;
        if (cl.afterFinish) return seconds < 0.0 && -1.0 - seconds >= *cl.afterFinish - 1e-6;
        if (cl.atHeight && seconds >= 0.0) {
            auto* level = Game::LevelManager::Instance();
            auto* movement = level ? level->UnitsMovementController() : nullptr;
            return movement && movement->TotalClimbedDistance() >= *cl.atHeight;
        }
        return false;
    };
    return TakeScreenshot(
        runtime, *cl.screenshotPath,
        [&] { return player.Run(stdout, nullptr) == 0 && (!anyMoment || player.Stopped()); },
        [&moment] { return std::string(moment); });
}

// F1 flips the debug panel (the tiredness figures) and lists the console's options.
void ToggleDebugOptions(Engine::Runtime& runtime) {
    Engine::DebugConsole& console = runtime.Console();
    if (const Engine::DebugOption* panel = console.FindOption("DebugPanelEnabled")) panel->set(!panel->get());
    for (const auto* container : console.Containers())
        for (const auto& option : container->options)
            Engine::Log::Info("debug option " + container->title + "." + option.name + " = " +
                              (option.get() ? "on" : "off"));
}

// The game's scenes, the first one loaded; a screenshot draws at its own size.
bool BootScenes(Engine::Runtime& runtime, const CommandLine& cl) {
    RegisterScenes(runtime);
    if (cl.screenshotPath) runtime.GetModule<Engine::Screen>().SetSize(kScreenshotWidth, kScreenshotHeight);
    try {
        runtime.LoadScene(runtime.FirstSceneName());
    } catch (const Engine::SceneLoadError& e) {
        Engine::Log::Error(e.what());
        return false;
    }
    return true;
}

// F1 as the desktop loop reads it, once per frame after the step.
struct DebugKey {
    bool before = false;
    void AfterStep(Engine::Runtime& runtime) {
        const bool f1 = runtime.GetInput().KeyHeld(Engine::Key::F1);
        if (f1 && !before) ToggleDebugOptions(runtime);
        before = f1;
    }
};

int RunDesktop(Engine::Runtime& runtime) {
    Engine::DesktopPlatform platform;
    if (!platform.Init("Rope Team")) return 1;
    auto& renderer = runtime.GetModule<Engine::SceneRenderer>();
    renderer.Init();
    double last = platform.Now();
    DebugKey debugKey;
    while (!runtime.App().QuitRequested() && platform.NewFrame(runtime.GetInput())) {
        const double now = platform.Now();
        // A stalled frame (window dragged, debugger) must not fling the climbers.
        const float dt = static_cast<float>(std::min(now - last, 0.1));
        last = now;
        // A wide window shows the portrait view in its middle.
        runtime.GetModule<Engine::Screen>().FitSurface(platform.Width(), platform.Height());
        runtime.Step(dt);
        debugKey.AfterStep(runtime);
        platform.PresentIfDrawn(renderer.FramesDrawn());
        const int fps = runtime.GetTime().TargetFrameRate();
        if (fps > 0) platform.SleepSeconds(1.0 / fps - (platform.Now() - now));
    }
    renderer.Shutdown();
    return 0;
}

// Plays a replay back: a fresh runtime with the recorded seed, a store in memory filled from
// the recording (the player's save is never opened), the recorded inputs, the autoplayer's
// decisions and the desktop's F1 as the recording had them.
int RunReplay(const CommandLine& cl) {
    std::string error;
    const auto replay = Engine::ReplayReader::ReadFile(*cl.replayPath, ROPETEAM_VERSION, error);
    if (!replay) {
        std::fprintf(stderr, "ropeteam: %s\n", error.c_str());
        return 1;
    }
    Engine::Runtime::Options options;
    options.headless = !cl.watch;
    options.seed = replay->seed;
    Engine::Runtime runtime(options);
    Engine::ReplayPlayer::FillStore(runtime.Prefs(), *replay);
    if (!BootScenes(runtime, cl)) return 1;
    ReplayActions actions(runtime, stdout);
    Engine::ReplayPlayer player(runtime, *replay);
    player.onAction = [&actions](const std::string& action) { actions.Perform(action); };
    DebugKey debugKey;
    auto step = [&] {
        player.Step();
        debugKey.AfterStep(runtime);
        return player.GetStatus() == Engine::ReplayPlayer::Status::Playing;
    };
    int code = 0;
    if (cl.screenshotPath) {
        code = TakeScreenshot(
            runtime, *cl.screenshotPath,
            [&] {
                while (step()) {
                }
                // The recording's surface size came back with it: lay the last frame out again
                // at the picture's size, with no time passing.
                runtime.GetModule<Engine::Screen>().SetSize(kScreenshotWidth, kScreenshotHeight);
                runtime.Step(0.0f);
                return true;
            },
            [] { return std::string("the end of the replay"); });
    } else if (cl.watch) {
        Engine::DesktopPlatform platform;
        if (!platform.Init("Rope Team (replay)")) return 1;
        auto& renderer = runtime.GetModule<Engine::SceneRenderer>();
        renderer.Init();
        // The window's own input is not the recording's: it only closes the window.
        Engine::Input ignored;
        double last = platform.Now();
        while (platform.NewFrame(ignored) && step()) {
            platform.PresentIfDrawn(renderer.FramesDrawn());
            const double now = platform.Now();
            platform.SleepSeconds(static_cast<double>(runtime.GetTime().UnscaledDeltaTime()) - (now - last));
            last = platform.Now();
        }
        renderer.Shutdown();
    } else {
        while (step()) {
        }
    }
    std::fprintf(stderr, "ropeteam: %s\n", player.Message().c_str());
    if (player.GetStatus() == Engine::ReplayPlayer::Status::Parted) return 3;
    return code;
}

// Window closed or quit pressed: everything saved reaches the file before the process ends.
int CloseStore(Engine::Runtime& runtime, int exitCode) {
    runtime.Prefs().Close();
    return exitCode;
}
}  // namespace

int main(int argc, char** argv) {
    // A save that outgrows a file-size limit must fail its write (kept pending and retried, with
    // the store's message), not end the game: SIGXFSZ would kill the process by default.
    std::signal(SIGXFSZ, SIG_IGN);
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

    if (cl.replayPath) return RunReplay(cl);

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

    // Checked before the store opens the save, so a refused run leaves it as it was.
    if (cl.recordPath) {
        const std::string conflict = CommandLine::RecordPathConflict(*cl.recordPath, prefsPath);
        if (!conflict.empty()) {
            std::fprintf(stderr, "ropeteam: %s\n", conflict.c_str());
            return 1;
        }
    }
    Engine::Runtime::Options options;
    // A screenshot steps like a headless run (fixed steps, simulated audio) and draws once.
    options.headless = cl.headless || cl.screenshotPath.has_value();
    options.seed = cl.seed;
    options.prefsPath = prefsPath;
    Engine::Runtime runtime(options);
    // Started before the first scene loads, so the replay holds the store as the game found it.
    Engine::ReplayWriter writer;
    if (cl.recordPath) {
        std::string why;
        if (!writer.Start(runtime, *cl.recordPath, ROPETEAM_VERSION, why)) {
            std::fprintf(stderr, "ropeteam: %s\n", why.c_str());
            return 1;
        }
    }
    // The replay's end mark goes out before the store closes.
    auto close = [&](int code) {
        writer.Finish();
        return CloseStore(runtime, code);
    };
    if (!BootScenes(runtime, cl)) return 1;
    if (cl.screenshotPath && cl.autoplay) return close(RunAutoplayScreenshot(runtime, cl, writer));
    if (cl.screenshotPath) return close(TakeScreenshot(runtime, *cl.screenshotPath, cl.ScreenshotFrames()));
    if (cl.autoplay) return close(RunAutoplay(runtime, cl, writer));
    return close(cl.headless ? RunHeadless(runtime, cl.frames) : RunDesktop(runtime));
}
