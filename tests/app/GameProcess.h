#pragma once
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// The game binary itself, each run a process of its own, in a folder of the test's own with a
// copy of the assets and a data folder whose default save the test can watch.
struct GameRun {
    int code = -1;  ///< exit code; 128 + N when signal N ended it, 124 when it ran past two minutes
    std::string out, err;
};

class GameProcessTest : public ::testing::Test {
protected:
    GameProcessTest() {
        dir = std::filesystem::path(::testing::TempDir()) /
              ("ropeteam_game_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "data");
        std::filesystem::copy(ROPETEAM_SOURCE_ASSETS, dir / "assets", std::filesystem::copy_options::recursive);
    }
    ~GameProcessTest() override { std::filesystem::remove_all(dir); }

    /// Runs the game with these arguments (shell words). `before` runs first in the same shell
    /// (a ulimit, an environment change) and applies to the game.
    GameRun Game(const std::string& args, const std::string& before = "") {
        const std::string out = Path("out.txt"), err = Path("err.txt");
        const std::string command = "cd '" + dir.string() + "' && " + before + " XDG_DATA_HOME='" +
                                    (dir / "data").string() + "' ROPETEAM_ASSET_DIR='" + (dir / "assets").string() +
                                    "' exec timeout 120 '" + ROPETEAM_BINARY + "' " + args + " >'" + out + "' 2>'" + err + "'";
        GameRun r;
        const int status = std::system(command.c_str());
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
        r.out = Read(out);
        r.err = Read(err);
        return r;
    }
    static std::string Read(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string Path(const char* name) const { return (dir / name).string(); }

    std::filesystem::path dir;
};
