#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// ./test.sh and ./play.sh, run as a developer runs them, on a tiny project of their own shape
// (a game target and one test whose result a header decides), so each run takes seconds.
namespace {
namespace fs = std::filesystem;

class CommandScriptsTest : public ::testing::Test {
protected:
    CommandScriptsTest() {
        dir = fs::path(::testing::TempDir()) / ("ropeteam_scripts_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "scripts");
        const fs::path source = fs::path(ROPETEAM_SOURCE_ASSETS).parent_path();
        for (const char* script : {"test.sh", "play.sh"}) fs::copy_file(source / script, dir / script);
        Write("scripts/deps.sh", "#!/bin/sh\nexit 0\n");
        fs::permissions(dir / "scripts/deps.sh", fs::perms::owner_all, fs::perm_options::add);
        Write("CMakeLists.txt",
              "cmake_minimum_required(VERSION 3.16)\nproject(tiny C)\n"
              "option(ROPETEAM_TESTS \"\" ON)\noption(ROPETEAM_BENCH \"\" ON)\n"
              "add_executable(ropeteam game.c)\n"
              "if(ROPETEAM_TESTS AND EXISTS ${CMAKE_SOURCE_DIR}/check.c)\n"
              "  enable_testing()\n  add_executable(check check.c)\n  add_test(NAME check COMMAND check)\n"
              "endif()\n");
        Write("game.c", "int main(void) { return 0; }\n");
        Write("check.c", "#include \"result.h\"\nint main(void) { return RESULT; }\n");
        Write("result.h", "#define RESULT 0\n");
    }
    ~CommandScriptsTest() override { fs::remove_all(dir); }

    void Write(const char* name, const std::string& text) { std::ofstream(dir / name, std::ios::binary) << text; }

    // Exit code of the script; its output is kept in `output`.
    int Run(const std::string& script) {
        const std::string log = (dir / "run.log").string();
        const std::string command =
            "cd '" + dir.string() + "' && ROPETEAM_JOBS=2 ./" + script + " >'" + log + "' 2>&1";
        const int status = std::system(command.c_str());
        std::ifstream in(log);
        std::ostringstream s;
        s << in.rdbuf();
        output = s.str();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path dir;
    std::string output;
};

TEST_F(CommandScriptsTest, TestShAlwaysBuildsAndRunsTheTestsWhateverPlayShDidBefore) {
    ASSERT_EQ(Run("play.sh"), 0) << output;
    EXPECT_EQ(Run("test.sh"), 0) << output;
    EXPECT_NE(output.find("tests passed, 0 tests failed out of 1"), std::string::npos)
        << "after play.sh, test.sh ran no test:\n" << output;

    // A test changed to fail, after test.sh and play.sh: the next test.sh rebuilds and fails.
    ASSERT_EQ(Run("play.sh"), 0) << output;
    Write("result.h", "#define RESULT 1\n");
    EXPECT_NE(Run("test.sh"), 0) << "a failing test passed (not rebuilt, or not run):\n" << output;
    Write("result.h", "#define RESULT 0\n");

    // A tree configured by hand without tests gets them back.
    ASSERT_EQ(std::system(("cmake -S '" + dir.string() + "' -B '" + (dir / "build").string() +
                           "' -DROPETEAM_TESTS=OFF >/dev/null")
                              .c_str()),
              0);
    EXPECT_EQ(Run("test.sh"), 0) << output;
    EXPECT_NE(output.find("out of 1"), std::string::npos) << output;
}

TEST_F(CommandScriptsTest, TestShFailsWhenItFindsNoTest) {
    fs::remove(dir / "check.c");
    EXPECT_NE(Run("test.sh"), 0) << "no test found, yet the suite 'passed':\n" << output;
}
}  // namespace
