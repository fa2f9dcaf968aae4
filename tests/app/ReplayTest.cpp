#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "engine/replay/Replay.h"
#include "engine/replay/ReplayReader.h"

#include "GameProcess.h"

// Recording and playback are compared the way players make them, in separate runs: object ids,
// and so the order of physics contacts, carry over between runtimes made one after another in
// one process.
namespace {
namespace fs = std::filesystem;

class ReplayCommandTest : public GameProcessTest {
protected:
    // Records a headless autoplay of two attempts from a fresh save file.
    GameRun Record() {
        return Game("--headless --autoplay --attempts 2 --seed 7 --prefs '" + Path("save.sqlite") + "' --record '" +
                    Path("r.txt") + "'");
    }
};
}  // namespace

TEST_F(ReplayCommandTest, ARecordedAutoplayReplaysToTheSameLinesAndHashes) {
    const GameRun recorded = Record();
    ASSERT_EQ(recorded.code, 0) << recorded.err;
    ASSERT_NE(recorded.out.find("attempt=2 "), std::string::npos) << recorded.out;
    const auto saveBefore = fs::last_write_time(Path("save.sqlite"));

    const GameRun replayed = Game("--replay '" + Path("r.txt") + "'");
    EXPECT_EQ(replayed.code, 0) << replayed.err;
    EXPECT_EQ(replayed.out, recorded.out);
    EXPECT_NE(replayed.err.find("ended as recorded"), std::string::npos) << replayed.err;
    EXPECT_NE(replayed.err.find("every state matched"), std::string::npos) << replayed.err;
    // Neither the save the run used nor the default one was touched.
    EXPECT_EQ(fs::last_write_time(Path("save.sqlite")), saveBefore);
    EXPECT_TRUE(fs::is_empty(dir / "data")) << "the replay opened a save in the data folder";
}

TEST_F(ReplayCommandTest, AChangedTuningValueReportsTheSecondTheGamesParted) {
    ASSERT_EQ(Record().code, 0);
    std::string error;
    const auto replay = Engine::ReplayReader::ReadFile(Path("r.txt"), "", error);
    ASSERT_TRUE(replay) << error;
    // The first tap is the first input the tuning below changes: the games part at the first
    // hash taken after it.
    Engine::ReplayClock clock;
    long long expected = 0;
    bool tapped = false;
    for (const Engine::ReplayFrame& f : replay->frames) {
        for (const auto& e : f.events) tapped = tapped || e.action == "tap";
        for (long long i = 0; i < f.repeat && !expected; ++i)
            if (clock.Advance(f.dt) && tapped) expected = clock.second;
        if (expected) break;
    }
    ASSERT_GT(expected, 0) << "the recording has no tap";

    // A build whose tap adds a little more speed.
    std::string level = Read(dir / "assets" / "LevelSettings.json");
    level = std::regex_replace(level, std::regex("\"AddSpeedByTap\": *[0-9.]+"), "\"AddSpeedByTap\": 0.31");
    std::ofstream(dir / "assets" / "LevelSettings.json", std::ios::binary) << level;

    const GameRun replayed = Game("--replay '" + Path("r.txt") + "'");
    EXPECT_EQ(replayed.code, 3) << replayed.err;
    EXPECT_NE(replayed.err.find("the games parted at second " + std::to_string(expected) + " "), std::string::npos)
        << "expected second " << expected << ": " << replayed.err;
}

TEST_F(ReplayCommandTest, DamagedOrForeignReplaysAreAMessageAndExitCodeOne) {
    ASSERT_EQ(Record().code, 0);
    const std::string text = Read(Path("r.txt"));
    struct Case {
        const char* what;
        std::string content;
        const char* message;
    };
    const Case cases[] = {
        {"another version", std::regex_replace(text, std::regex("\nversion [^\n]+\n"), "\nversion 0.0.0-other\n"),
         "was recorded by version 0.0.0-other; this is version"},
        {"a damaged line", std::regex_replace(text, std::regex("\nh 1 "), "\nh one "), "is damaged at line"},
        {"not a replay", "hello\n", "is not a replay"},
    };
    for (const Case& c : cases) {
        std::ofstream(Path("bad.txt"), std::ios::binary) << c.content;
        const GameRun r = Game("--replay '" + Path("bad.txt") + "'");
        EXPECT_EQ(r.code, 1) << c.what;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
        EXPECT_TRUE(r.out.empty()) << c.what;
    }
    // Cut short at any point after its header (a killed game): plays up to its last line.
    std::ofstream(Path("cut.txt"), std::ios::binary) << text.substr(0, text.size() * 2 / 3);
    const GameRun cut = Game("--replay '" + Path("cut.txt") + "'");
    EXPECT_EQ(cut.code, 0) << cut.err;
    EXPECT_NE(cut.err.find("cut short"), std::string::npos) << cut.err;
}

TEST_F(ReplayCommandTest, RecordingOntoTheSaveIsRefusedAndTheSaveKept) {
    ASSERT_EQ(Game("--headless --autoplay --attempts 1 --prefs save.sqlite").code, 0);
    const std::string save = Read(Path("save.sqlite"));
    ASSERT_FALSE(save.empty());
    for (const char* record : {"save.sqlite", "./save.sqlite", "data/../save.sqlite", "save.sqlite-wal"}) {
        const GameRun r = Game(std::string("--headless --frames 5 --prefs save.sqlite --record ") + record);
        EXPECT_EQ(r.code, 1) << record;
        EXPECT_NE(r.err.find("would write over"), std::string::npos) << record << ": " << r.err;
        EXPECT_EQ(Read(Path("save.sqlite")), save) << record;
    }
    // The default save too.
    ASSERT_EQ(Game("--headless --frames 5").code, 0);
    const GameRun r = Game("--headless --frames 5 --record data/ropeteam/prefs.sqlite");
    EXPECT_EQ(r.code, 1) << r.err;
    // The next start still finds the progress.
    const GameRun dump = Game("--prefs-dump --prefs save.sqlite");
    EXPECT_EQ(dump.code, 0) << dump.err;
    EXPECT_NE(dump.out.find("Money"), std::string::npos) << dump.out;
}

// What a bug report may bring: each is a one-line message naming the file and exit code 1, at
// once, where it used to read without end, block or play for days.
TEST_F(ReplayCommandTest, HostileReplaysEndAtOnceWithExitCodeOne) {
    ASSERT_EQ(Record().code, 0);
    const std::string text = Read(Path("r.txt"));
    const size_t begin = text.find("begin\n") + 6;
    const std::string header = text.substr(0, begin);
    const size_t headerLines = static_cast<size_t>(std::count(header.begin(), header.end(), '\n'));
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0644), 0);
    struct Case {
        const char* what;
        std::string path;
        std::string content;  // written to path when not empty
        std::string message;
    };
    const std::string line = " is damaged at line " + std::to_string(headerLines + 2) + ": ";
    const Case cases[] = {
        {"an endless device", "/dev/zero", "", " is not a regular file"},
        {"a FIFO", Path("fifo"), "", " is not a regular file"},
        {"10^9 steps", Path("steps.txt"), header + "d 0.0166666675\ns 1000000000\n", line + "steps run past"},
        {"a huge frame time", Path("dt.txt"), header + "d 0.1\nd 1e30\n", line + "frame time"},
        {"a NaN frame time", Path("nan.txt"), header + "d 0.1\nd nan\n", line + "bad frame time"},
        {"a NaN tap position", Path("tap.txt"), header + "d 0.1\nf p nan 5\n", line + "bad pointer"},
        {"a huge tap position", Path("far.txt"), header + "d 0.1\nf p 1e30 5\n", line + "bad pointer"},
    };
    for (const Case& c : cases) {
        if (!c.content.empty()) std::ofstream(c.path, std::ios::binary) << c.content;
        const GameRun r = Game("--replay '" + c.path + "'");
        EXPECT_EQ(r.code, 1) << c.what << ": " << r.err;
        EXPECT_NE(r.err.find("ropeteam: the replay " + c.path + c.message), std::string::npos) << c.what << ": " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.what << ": " << r.err;
        EXPECT_TRUE(r.out.empty()) << c.what;
    }
    // Nor does a recording wait on a FIFO.
    const GameRun record = Game("--headless --frames 5 --prefs save.sqlite --record '" + Path("fifo") + "'");
    EXPECT_EQ(record.code, 1) << record.err;
    EXPECT_NE(record.err.find("not a regular file"), std::string::npos) << record.err;
}
