#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/Autoplayer.h"
#include "app/ReplayActions.h"
#include "engine/replay/ReplayPlayer.h"
#include "engine/replay/ReplayReader.h"
#include "engine/replay/ReplayWriter.h"
#include "engine/replay/StateHash.h"
#include "tests/game/GameTestScene.h"

namespace {
// The test level with another speed a tap adds.
std::string LevelWithTap(const char* addSpeedByTap) {
    std::string json = GameTest::kLevelJson;
    const std::string from = "\"AddSpeedByTap\": 0.3";
    json.replace(json.find(from), from.size(), std::string("\"AddSpeedByTap\": ") + addSpeedByTap);
    return json;
}

// Collects what is printed to a FILE* into lines.
struct Lines {
    char* text = nullptr;
    size_t size = 0;
    std::FILE* file = open_memstream(&text, &size);
    std::vector<std::string> Take() {
        std::fclose(file);
        std::string all(text, size);
        std::free(text);
        std::vector<std::string> out;
        for (size_t start = 0, end; (end = all.find('\n', start)) != std::string::npos; start = end + 1)
            out.push_back(all.substr(start, end - start));
        return out;
    }
};

class AutoplayReplayTest : public GameTest::GameSceneFixture {
protected:
    AutoplayReplayTest() {
        path = ::testing::TempDir() + "ropeteam_autoplay_replay_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt";
    }
    ~AutoplayReplayTest() override { std::remove(path.c_str()); }

    // Autoplays three attempts from a fresh install while recording, as `--record` does.
    void Record() {
        Prepare(LevelWithTap("0.3"));
        Engine::ReplayWriter writer;
        std::string why;
        ASSERT_TRUE(writer.Start(R(), path, "test", why)) << why;
        LoadGame();
        Autoplayer::Options o;
        o.attempts = 3;
        o.maxAttemptSeconds = 120.0;
        Autoplayer player(R(), o);
        player.onAction = [&](const std::string& action) {
            if (action == Autoplayer::kActionTap && firstTapAt < 0.0) firstTapAt = R().GetTime().RealTime();
            writer.RecordAction(action);
        };
        Lines out;
        ASSERT_EQ(player.Run(out.file, nullptr), 0);
        recorded = out.Take();
        writer.Finish();
        recordedHash = Engine::StateHash(R());
        recordedPrefs = Prefs().Dump();
    }

    // Plays the file back on a fresh runtime with the recorded seed and store, as `--replay` does.
    Engine::ReplayPlayer::Status Replay(const char* addSpeedByTap) {
        std::string error;
        replay = Engine::ReplayReader::ReadFile(path, "test", error);
        EXPECT_TRUE(replay) << error;
        if (!replay) return Engine::ReplayPlayer::Status::Parted;
        options.seed = replay->seed;
        Relaunch();
        Engine::ReplayPlayer::FillStore(Prefs(), *replay);
        Prepare(LevelWithTap(addSpeedByTap));
        LoadGame();
        Lines out;
        ReplayActions actions(out.file);
        player = std::make_unique<Engine::ReplayPlayer>(R(), *replay);
        player->onAction = [&actions](const std::string& action) { actions.Perform(action); };
        const auto status = player->Run();
        replayed = out.Take();
        return status;
    }

    std::string path;
    std::vector<std::string> recorded, replayed;
    std::uint64_t recordedHash = 0;
    std::string recordedPrefs;
    double firstTapAt = -1.0;
    std::optional<Engine::Replay> replay;
    std::unique_ptr<Engine::ReplayPlayer> player;
};
}  // namespace

TEST_F(AutoplayReplayTest, ARecordedAutoplayReplaysToTheSameLinesAndState) {
    Record();
    ASSERT_EQ(recorded.size(), 3u);
    EXPECT_EQ(Replay("0.3"), Engine::ReplayPlayer::Status::Ended) << player->Message();
    EXPECT_EQ(replayed, recorded);
    EXPECT_EQ(Engine::StateHash(R()), recordedHash);
    EXPECT_EQ(Prefs().Dump(), recordedPrefs);
    EXPECT_GE(replay->hashes.size(), 10u) << "a hash a second was expected";
}

TEST_F(AutoplayReplayTest, AChangedTuningValueReportsTheSecondTheGamesParted) {
    Record();
    // A tap that adds a little more speed: the climb differs from the first tap on.
    ASSERT_GE(firstTapAt, 0.0);
    EXPECT_EQ(Replay("0.31"), Engine::ReplayPlayer::Status::Parted);
    EXPECT_EQ(player->PartedAt(), static_cast<long long>(std::floor(firstTapAt)) + 1) << player->Message();
    EXPECT_NE(player->Message().find("parted at second " + std::to_string(player->PartedAt())), std::string::npos);
    EXPECT_TRUE(replayed.empty()) << "it should stop inside the first attempt";
}
