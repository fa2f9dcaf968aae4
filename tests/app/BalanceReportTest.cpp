/*
 * Checks the balance report script by running a copy of it in the shell against a fake game whose
 * attempts are planned in advance. The fixture builds a temporary tree with the script, a small
 * tuning file and the fake game; Run writes one plan file per run and seed, and Report starts the
 * script and returns its verdicts. The plans must be in place before Report is called, since the
 * fake game only prints the file that its options name. Each case swaps some plans of a sound set
 * and expects a single goal to fail.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

// scripts/balance-report.sh over a stand-in game that prints planned attempt lines, so each
// goal's verdict can be checked against runs whose numbers are known.
namespace {
namespace fs = std::filesystem;

// One run: the attempts it needs per level (the last of them is the win), and the balance and
// board its lines show.
struct Plan {
    // Entry 0 is level 1. {2, 2, 3} means a loss and a win on each of the first two levels, then
    // two losses and a win on the third: seven lines in all.
    std::vector<int> attempts;
    long long balance = 500;
    std::string board = "2,1,0,0,0,0";
};

class BalanceReportTest : public ::testing::Test {
protected:
    BalanceReportTest() {
        // The process id keeps test processes that run at the same time out of each other's files.
        dir = fs::path(::testing::TempDir()) / ("ropeteam_balance_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "scripts");
        fs::create_directories(dir / "assets");
        const fs::path source = fs::path(ROPETEAM_SOURCE_ASSETS).parent_path();
        fs::copy_file(source / "scripts/balance-report.sh", dir / "scripts/balance-report.sh");
        // Three climber looks.
        Write("assets/LevelSettings.json", "{\n  \"Units\": [\n    \"A\",\n    \"B\",\n    \"C\"\n  ],\n  \"Levels\": []\n}\n");
        // Takes strategy, rate and seed from the command line, skips other arguments, and prints
        // the plan lying beside it: "--strategy steady --tps 6 --seed 1" gives
        // plan_steady6_seed1.txt.
        Write("game",
              "#!/bin/sh\n"
              "while [ $# -gt 0 ]; do case \"$1\" in --strategy) s=$2; shift;; --tps) t=$2; shift;;"
              " --seed) seed=$2; shift;; esac; shift; done\n"
              "cat \"$(dirname \"$0\")/plan_${s}${t}_seed${seed}.txt\"\n");
        // A file written through a stream is not executable, and the script has to start this one
        // as a program.
        fs::permissions(dir / "game", fs::perms::owner_all, fs::perm_options::add);
    }
    ~BalanceReportTest() override { fs::remove_all(dir); }

    void Write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
    }

    // run is "steady:6"; seed counts from 1.
    void Run(const std::string& run, int seed, const Plan& plan) {
        std::ostringstream lines;
        // Runs on across the levels, while the inner count starts again at each: {2, 1} gives
        // attempt 1 lost and 2 won on level 1, then attempt 3 won on level 2.
        int attempt = 0;
        for (size_t level = 0; level < plan.attempts.size(); ++level)
            for (int a = 1; a <= plan.attempts[level]; ++a)
                lines << "attempt=" << ++attempt << " level=" << level + 1
                      << " result=" << (a == plan.attempts[level] ? "won" : "lost") << " height=40.0 earned=100 balance="
                      << plan.balance << " board=" << plan.board << "\n";
        // Drops the colon, "steady:6" to "steady6", to match the name the fake game puts together.
        // Writing the same run and seed again replaces the earlier plan.
        const std::string name = run.substr(0, run.find(':')) + run.substr(run.find(':') + 1);
        Write("plan_" + name + "_seed" + std::to_string(seed) + ".txt", lines.str());
    }

    // The report's goals.txt, one line per entry; the exit code in `code`.
    std::string Report() {
        // The goals look at three levels, but the economy run goes to level 4, which is why the
        // steady plans have four entries and the pacer's three.
        const std::string command = "cd '" + dir.string() +
                                    "' && ROPETEAM_ASSET_DIR='" + (dir / "assets").string() + "' SEEDS=2 LEVELS=3 STRATEGIES='steady:6 pacer:8' ECONOMY=steady:6 "
                                    "ECONOMY_LEVELS=4 JOBS=2 BIN='" + (dir / "game").string() +
                                    "' scripts/balance-report.sh out >run.log 2>&1";
        const int status = std::system(command.c_str());
        code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        // A missing goals.txt gives an empty text here, not an error.
        std::ifstream in(dir / "out/goals.txt");
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path dir;
    int code = -1;
};

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
}  // namespace

TEST_F(BalanceReportTest, EachGoalFailsOnTheRunsThatBreakItAndOnlyThen) {
    if (std::system("command -v gnuplot >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "NOT RUN: gnuplot is missing (scripts/deps.sh installs gnuplot-nox); the balance report "
                        "cannot be checked here";
    // A sound set of runs: level 1 at the second attempt, no level won at once by more than
    // half, the pacer fewer attempts than steady, the economy below the limit.
    const Plan steady{{2, 2, 3, 2}}, pacer{{2, 1, 2}}, pacerSlow{{2, 2, 2}};
    // The sound plans give the totals expected below: over levels 1 to 3 the pacer needs 5 + 6 =
    // 11 attempts in its two runs and steady tapping 7 + 7 = 14. Some cases sit right on a limit:
    // 14 against 14 is a failure, as the pacer must need fewer, and steady medians come from two
    // runs, so 8 and 7 give 7.5.
    struct Case {
        const char* what;
        std::map<std::string, Plan> changed;  // "run:seed" -> its plan instead of the sound one
        std::vector<std::string> expected;    // parts of goals.txt
    };
    const Case cases[] = {
        {"every goal met",
         {},
         {"goal 1, level 1 at the second or third attempt: ok", "at most half won at once, medians of 6 at most: ok",
          "pacer:8: 11 attempts over levels 1 to 3", "steady:6: 14 attempts over levels 1 to 3",
          "than steady tapping at any rate: ok", "highest climber level 2, climber looks in the tuning 3",
          "goal 4, the economy to level 4 at steady:6: ok"}},
        {"level 1 won at once",
         {{"pacer:8:1", Plan{{1, 2, 2}}}},
         {"pacer:8: level 1 took 1 to 2 attempts (goal: 2 or 3)", "goal 1, level 1 at the second or third attempt: FAILED"}},
        {"a level won at once in every run",
         {{"pacer:8:2", pacer}},
         {"pacer:8: level 2 won at the first attempt in 2 of 2 runs", "medians of 6 at most: FAILED"}},
        {"a median above six",
         {{"steady:6:1", Plan{{2, 2, 8, 2}}}, {"steady:6:2", Plan{{2, 2, 7, 2}}}},
         {"steady:6: level 3 took 7.5 attempts (median; goal: 6 at most)", "medians of 6 at most: FAILED"}},
        {"the pacer no better than steady",
         {{"pacer:8:1", Plan{{2, 2, 3}}}, {"pacer:8:2", Plan{{3, 2, 2}}}},
         {"pacer:8: 14 attempts", "than steady tapping at any rate: FAILED"}},
        {"the balance at the limit",
         {{"steady:6:2", Plan{{2, 2, 3, 2}, 2147483647}}},
         {"steady:6 seed 2: the balance reached 2,147,483,647", "goal 4, the economy to level 4 at steady:6: FAILED"}},
        {"a climber past the looks",
         {{"steady:6:1", Plan{{2, 2, 3, 2}, 500, "4,0,0,0,0,0"}}},
         {"highest climber level 4, climber looks in the tuning 3", "goal 4, the economy to level 4 at steady:6: FAILED"}},
        {"the economy's last level not won",
         {{"steady:6:1", Plan{{2, 2, 3}}}},
         {"steady:6 seed 1: level 4 not won", "goal 4, the economy to level 4 at steady:6: FAILED"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Writes all the sound plans again, which also undoes the changes of the case before. Only
        // seed 1 wins level 2 at once, exactly the half that is still allowed.
        for (int seed = 1; seed <= 2; ++seed) {
            Run("steady:6", seed, steady);
            Run("pacer:8", seed, seed == 1 ? pacer : pacerSlow);
        }
        for (const auto& [key, plan] : c.changed) {
            // The last colon parts the seed from the run: "pacer:8:2" is run "pacer:8" with seed
            // 2.
            const size_t colon = key.rfind(':');
            Run(key.substr(0, colon), std::stoi(key.substr(colon + 1)), plan);
        }
        const std::string goals = Report();
        // Holds for the failing cases too: a missed goal is a finding in the report, not an error
        // of the script.
        ASSERT_EQ(code, 0) << goals;
        for (const std::string& part : c.expected) EXPECT_TRUE(Has(goals, part)) << part << "\n" << goals;
        // A case breaks only the goal it is about.
        int failed = 0;
        for (size_t at = goals.find("FAILED"); at != std::string::npos; at = goals.find("FAILED", at + 1)) ++failed;
        EXPECT_EQ(failed, c.changed.empty() ? 0 : 1) << goals;
    }
}
