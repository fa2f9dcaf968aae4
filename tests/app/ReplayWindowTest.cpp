/*
 * Plays a scripted session in a real window while recording it, replays the file without a window,
 * and expects both to end in the same state. The parent test never builds a runtime; it forks one
 * child for each side, one after the other. The children hand back an exit code and a small result
 * file holding the state hash and the climbed distance, which the parent compares. Where no window
 * can be opened the test is skipped.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

#include "app/Autoplayer.h"
#include "app/ReplayActions.h"
#include "engine/platform/DesktopPlatform.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Screen.h"
#include "engine/replay/ReplayPlayer.h"
#include "engine/replay/ReplayReader.h"
#include "engine/replay/ReplayWriter.h"
#include "engine/replay/StateHash.h"
#include "tests/game/GameTestScene.h"

// A windowed session under Xvfb (a real window, frame times from the clock, every frame drawn)
// driven by scripted input, recorded, then played back headless. Each side runs in a child
// process forked from the same parent state, as two launches of the game would be: object ids
// (and with them the order of physics contacts) carry over between runtimes of one process.
namespace {
// An exit code apart from the 0, 2 and 3 the children also use, so the parent can tell a machine
// without a display from a recording that failed.
constexpr int kNoWindow = 77;

// Both sides build the game through this one function, so they start from the same scene. It is
// called after the writer has started or the recorded store has been filled, which puts scene
// loading under the same conditions in each.
void BootTestGame(Engine::Runtime& runtime) {
    GameTest::RegisterContent(runtime);
    runtime.RegisterScene("Game", [](Engine::Scene& scene) { GameTest::BuildScene(scene); });
    runtime.LoadScene("Game");
}

// The temporary stream closes at the end of the statement. That matters in a child, which leaves
// through `_Exit` and would lose anything still buffered.
void WriteResult(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// Child: plays four seconds in a window with taps and Space, recording; exits 0, or kNoWindow.
int RecordWindowed(const std::string& replayPath, const std::string& resultPath) {
    Engine::Runtime::Options options;
    options.headless = false;
    options.seed = 99;
    Engine::Runtime runtime(options);
    Engine::DesktopPlatform platform;
    if (!platform.Init("replay test")) return kNoWindow;
    auto& renderer = runtime.GetModule<Engine::SceneRenderer>();
    renderer.Init();
    Engine::ReplayWriter writer;
    std::string why;
    if (!writer.Start(runtime, replayPath, "test", why)) return 2;
    BootTestGame(runtime);
    Engine::Input& input = runtime.GetInput();
    double last = platform.Now();
    for (int frame = 0; frame < 240 && platform.NewFrame(input); ++frame) {
        if (frame == 5) {
            // Play is called directly and not through the input, so it has to be written to the
            // recording by name for the replay to perform it at the same frame.
            writer.RecordAction(Autoplayer::kActionPlay);
            Game::LevelManager::Instance()->Play();
        }
        // A tap starts on every tenth frame and ends two frames later: pressed at frame 10 with x
        // = 280, released at 12, pressed again at 20 with x = 290.
        if (frame > 5 && frame % 10 == 0) input.PressPointer({270.0f + static_cast<float>(frame), 300.0f});
        if (frame > 5 && frame % 10 == 2) input.ReleasePointer();
        if (frame == 100) input.SetKeyHeld(Engine::Key::Space, true);
        if (frame == 160) input.SetKeyHeld(Engine::Key::Space, false);
        const double now = platform.Now();
        // A stall is cut to a tenth of a second: after a half-second hitch the game steps 0.1 and
        // the other 0.4 is dropped, because `last` has already moved on to `now`.
        const float dt = static_cast<float>(std::min(now - last, 0.1));
        last = now;
        runtime.GetModule<Engine::Screen>().SetSize(platform.Width(), platform.Height());
        runtime.Step(dt);
        platform.Present();
    }
    writer.Finish();
    auto* movement = Game::LevelManager::Instance()->UnitsMovementController();
    // The distance is -1 when there is no movement controller, which keeps that case apart from a
    // climb of zero.
    WriteResult(resultPath, std::to_string(Engine::StateHash(runtime)) + " " +
                                std::to_string(movement ? movement->TotalClimbedDistance() : -1.0f));
    // Torn down in the reverse order of the set-up, so the renderer shuts down while the window's
    // platform is still up.
    renderer.Shutdown();
    platform.Shutdown();
    return 0;
}

// Child: plays the replay headless; writes the same result line and the player's message.
int ReplayHeadless(const std::string& replayPath, const std::string& resultPath) {
    std::string error;
    // The "test" passed here is the same string the writer was started with.
    const auto replay = Engine::ReplayReader::ReadFile(replayPath, "test", error);
    if (!replay) {
        WriteResult(resultPath, error);
        return 2;
    }
    Engine::Runtime::Options options;
    options.seed = replay->seed;
    Engine::Runtime runtime(options);
    // The recorded store goes in before the scene is built, so whatever the scene reads from it
    // while loading matches the recorded run.
    Engine::ReplayPlayer::FillStore(runtime.Prefs(), *replay);
    BootTestGame(runtime);
    Engine::ReplayPlayer player(runtime, *replay);
    ReplayActions actions(runtime, nullptr);
    player.onAction = [&actions](const std::string& action) { actions.Perform(action); };
    player.Run();
    auto* movement = Game::LevelManager::Instance()->UnitsMovementController();
    WriteResult(resultPath, std::to_string(Engine::StateHash(runtime)) + " " +
                                std::to_string(movement ? movement->TotalClimbedDistance() : -1.0f) + "\n" +
                                player.Message());
    return player.GetStatus() == Engine::ReplayPlayer::Status::Ended ? 0 : 3;
}

// Flushing before the fork keeps pending output from being copied into the child and printed
// twice. `_Exit` ends the child without running the exit handlers and static destructors it
// inherited from the test program. A child killed by a signal yields -1.
int InChild(const std::function<int()>& body) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) std::_Exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
}  // namespace

TEST(ReplayWindow, AWindowedRecordingReplaysHeadlessToTheSameState) {
    const std::string base = ::testing::TempDir() + "ropeteam_replay_window_" + std::to_string(::getpid());
    const std::string replayPath = base + ".txt", recorded = base + ".recorded", replayed = base + ".replayed";
    const int recordCode = InChild([&] { return RecordWindowed(replayPath, recorded); });
    if (recordCode == kNoWindow) {
        std::fprintf(stderr, "\n*** SKIPPED: no window or OpenGL context could be made (run under xvfb-run) ***\n\n");
        GTEST_SKIP() << "no window or OpenGL context";
    }
    ASSERT_EQ(recordCode, 0);
    const int replayCode = InChild([&] { return ReplayHeadless(replayPath, replayed); });
    const std::string windowed = ReadAll(recorded), headless = ReadAll(replayed);
    EXPECT_EQ(replayCode, 0) << headless;
    // The replay's file has the player's message on a second line, so only the part before the
    // line break is compared.
    EXPECT_EQ(headless.substr(0, headless.find('\n')), windowed) << headless;
    // `std::to_string` prints a zero distance as "0.000000"; the leading space ties the match to
    // the whole number, so "10.000000" does not trip it. Without this check two sessions that both
    // stood still would agree and pass.
    EXPECT_EQ(windowed.find(" 0.000000"), std::string::npos) << "the scripted session should have climbed: " << windowed;
    EXPECT_NE(ReadAll(replayPath).find(" k 1"), std::string::npos) << "Space was not recorded";
    for (const std::string& p : {replayPath, recorded, replayed}) std::remove(p.c_str());
}
