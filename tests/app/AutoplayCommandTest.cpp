#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/DesktopPlatform.h"

// The game binary itself, each run a process of its own from a save of its own: what a player
// or the balance report types.
namespace {
namespace fs = std::filesystem;

struct GameRun {
    int code = -1;
    std::vector<std::string> lines;  // the attempt lines on standard output
    std::string err;
};

class AutoplayCommandTest : public ::testing::Test {
protected:
    AutoplayCommandTest() {
        dir = fs::path(::testing::TempDir()) /
              ("ropeteam_autoplay_cmd_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
    }
    ~AutoplayCommandTest() override { fs::remove_all(dir); }

    GameRun Game(const std::string& args, const std::string& save) {
        const std::string out = (dir / "out.txt").string(), err = (dir / "err.txt").string();
        const std::string command = "XDG_DATA_HOME='" + (dir / "data").string() + "' ROPETEAM_ASSET_DIR='" +
                                    ROPETEAM_SOURCE_ASSETS + "' '" + ROPETEAM_BINARY + "' " + args + " --prefs '" +
                                    (dir / save).string() + "' >'" + out + "' 2>'" + err + "'";
        GameRun r;
        const int status = std::system(command.c_str());
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream in(out);
        for (std::string line; std::getline(in, line);)
            if (line.rfind("attempt=", 0) == 0) r.lines.push_back(line);
        std::ifstream e(err);
        std::ostringstream s;
        s << e.rdbuf();
        r.err = s.str();
        return r;
    }
    std::string Path(const char* name) const { return (dir / name).string(); }

    fs::path dir;
};

bool GlAvailable() {
    Engine::DesktopPlatform probe;
    return probe.InitOffscreen(16, 16);
}
}  // namespace

// A picture option only says where the picture is taken: the attempts before the pictured one
// are the same as in a plain headless run of the same seed and save.
TEST_F(AutoplayCommandTest, PictureOptionsChangeNoAttemptBeforeThePicture) {
    if (!GlAvailable()) {
        std::fprintf(stderr, "\n*** SKIPPED: no OpenGL context could be made for --screenshot (run under xvfb-run) ***\n\n");
        GTEST_SKIP() << "no OpenGL context";
    }
    const int before = 4;
    const GameRun plain = Game("--headless --autoplay --attempts " + std::to_string(before) + " --seed 3", "plain.sqlite");
    ASSERT_EQ(plain.code, 0) << plain.err;
    ASSERT_EQ(plain.lines.size(), static_cast<size_t>(before));
    const char* moments[] = {"--after-finish 6", "--after-finish 0.5", "--at-second 3", "--at-height 12"};
    int save = 0;
    for (const char* moment : moments) {
        SCOPED_TRACE(moment);
        const std::string name = "pictured" + std::to_string(++save) + ".sqlite";
        const GameRun pictured = Game("--autoplay --attempts " + std::to_string(before + 1) + " --seed 3 --screenshot '" +
                                          Path("shot.png") + "' " + moment,
                                      name);
        ASSERT_EQ(pictured.code, 0) << pictured.err;
        ASSERT_GE(pictured.lines.size(), static_cast<size_t>(before));
        EXPECT_EQ(std::vector<std::string>(pictured.lines.begin(), pictured.lines.begin() + before), plain.lines);
        EXPECT_TRUE(fs::exists(Path("shot.png")));
        fs::remove(Path("shot.png"));
    }
}

// The same seed, save and strategy give the same attempts, and the pacer is a strategy of its
// own: it plays differently from steady tapping at the same rate.
TEST_F(AutoplayCommandTest, TheStrategyIsPartOfTheRunAndRepeatable) {
    const GameRun pacer1 = Game("--headless --autoplay --attempts 3 --seed 2 --strategy pacer --tps 8", "p1.sqlite");
    const GameRun pacer2 = Game("--headless --autoplay --attempts 3 --seed 2 --strategy pacer --tps 8", "p2.sqlite");
    const GameRun steady = Game("--headless --autoplay --attempts 3 --seed 2 --strategy steady --tps 8", "s.sqlite");
    const GameRun plain = Game("--headless --autoplay --attempts 3 --seed 2 --tps 8", "d.sqlite");
    for (const GameRun* r : {&pacer1, &pacer2, &steady, &plain}) {
        ASSERT_EQ(r->code, 0) << r->err;
        ASSERT_EQ(r->lines.size(), 3u);
    }
    EXPECT_EQ(pacer1.lines, pacer2.lines);
    EXPECT_EQ(steady.lines, plain.lines) << "steady tapping is what the autoplayer does unless told otherwise";
    EXPECT_NE(pacer1.lines, steady.lines);
    const GameRun bad = Game("--headless --autoplay --strategy sprint", "b.sqlite");
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.err.find("--strategy needs steady or pacer"), std::string::npos) << bad.err;
}
