/*
 * Runs argument lists through the parser and checks the fields it fills, the defaults it leaves
 * and the combinations it refuses. A refusal shows up as a non-empty `error` in the returned
 * object, so the tests look there first. The last test skips parsing and asks `RecordPathConflict`
 * directly, against real files, links and folders in a temporary directory, whether a recording
 * would land on the save or on one of the files kept beside it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace {
// Takes the list by value, so putting the program name in front leaves the caller's list alone.
// Without that name the first option would sit in argv[0], where a command line carries the
// program and not an argument.
CommandLine Parse(std::vector<const char*> args) {
    args.insert(args.begin(), "ropeteam");
    return CommandLine::Parse(static_cast<int>(args.size()), const_cast<char**>(args.data()));
}
}  // namespace

TEST(CommandLine, ReadsEveryOption) {
    const CommandLine c = Parse({"--headless", "--frames", "120", "--seed", "7", "--prefs", "/tmp/p.sqlite", "--prefs-dump"});
    EXPECT_TRUE(c.error.empty()) << c.error;
    EXPECT_TRUE(c.headless);
    EXPECT_EQ(c.frames, 120);
    EXPECT_EQ(c.seed, 7u);
    // `value_or` turns an option that was never set into a failed comparison with a readable
    // message, where dereferencing an empty optional would be undefined.
    EXPECT_EQ(c.prefsPath.value_or(""), "/tmp/p.sqlite");
    EXPECT_TRUE(c.prefsDump);
}

TEST(CommandLine, ScreenshotStepsSixtyFramesUnlessToldOtherwise) {
    const CommandLine plain = Parse({"--screenshot", "out.png"});
    EXPECT_TRUE(plain.error.empty()) << plain.error;
    EXPECT_EQ(plain.screenshotPath.value_or(""), "out.png");
    EXPECT_EQ(plain.ScreenshotFrames(), 60);
    // An explicit `--frames` wins over the default of 60, even when it is smaller.
    EXPECT_EQ(Parse({"--screenshot", "out.png", "--frames", "5"}).ScreenshotFrames(), 5);
    EXPECT_FALSE(Parse({"--screenshot"}).error.empty());
}

TEST(CommandLine, ReadsTheAutoplayAndTheMomentOfItsScreenshot) {
    const CommandLine headless = Parse({"--headless", "--autoplay", "--attempts", "8", "--tps", "4.5"});
    EXPECT_TRUE(headless.error.empty()) << headless.error;
    EXPECT_TRUE(headless.autoplay);
    EXPECT_EQ(headless.attempts, 8);
    EXPECT_DOUBLE_EQ(headless.tapsPerSecond, 4.5);
    EXPECT_EQ(Parse({"--headless", "--autoplay"}).attempts, 1);
    EXPECT_DOUBLE_EQ(Parse({"--headless", "--autoplay"}).tapsPerSecond, 6.0);

    const CommandLine shot = Parse({"--autoplay", "--screenshot", "a.png", "--at-height", "12.5"});
    EXPECT_TRUE(shot.error.empty()) << shot.error;
    // -1 can stand for "not set" in these three checks because none of them expects a negative
    // moment.
    EXPECT_DOUBLE_EQ(shot.atHeight.value_or(-1), 12.5);
    EXPECT_DOUBLE_EQ(Parse({"--autoplay", "--screenshot", "a.png", "--at-second", "8"}).atSecond.value_or(-1), 8.0);
    EXPECT_DOUBLE_EQ(Parse({"--autoplay", "--screenshot", "a.png", "--after-finish", "3"}).afterFinish.value_or(-1), 3.0);
}

TEST(CommandLine, RefusesWhatItCannotRead) {
    // 4294967296 is 2^32, one more than a 32-bit unsigned seed can hold. Some lists fail only as a
    // combination: `--autoplay` needs `--headless` or a screenshot beside it, `--at-second` needs
    // a screenshot, `--at-height` needs an autoplay, and two moments for one screenshot exclude
    // each other.
    const std::vector<std::vector<const char*>> bad = {
        {"--frames"}, {"--frames", "ten"}, {"--frames", "-1"}, {"--seed", "4294967296"}, {"--prefs"}, {"--prefs", ""},
        {"--fly"}, {"--headless", "--autoplay", "--attempts", "0"}, {"--headless", "--autoplay", "--tps", "-1"},
        {"--headless", "--autoplay", "--tps", "fast"}, {"--autoplay"},
        {"--headless", "--autoplay", "--at-second", "3"}, {"--screenshot", "a.png", "--at-height", "3"},
        {"--autoplay", "--screenshot", "a.png", "--at-second", "3", "--at-height", "3"},
        {"--autoplay", "--screenshot", "a.png", "--at-second", "-2"}};
    for (const auto& args : bad) {
        // The arguments are joined only to name the failing list, since the assertion sits in a
        // loop and its line number would not tell which one it was.
        std::string joined;
        for (const char* a : args) joined += std::string(a) + " ";
        EXPECT_FALSE(Parse(args).error.empty()) << joined;
    }
}

TEST(CommandLine, ReadsTheReplayOptionsAndRefusesWhatAReplayBringsItself) {
    const CommandLine record = Parse({"--headless", "--autoplay", "--record", "r.txt"});
    EXPECT_TRUE(record.error.empty()) << record.error;
    EXPECT_EQ(record.recordPath.value_or(""), "r.txt");
    const CommandLine watch = Parse({"--replay", "r.txt", "--watch"});
    EXPECT_TRUE(watch.error.empty()) << watch.error;
    EXPECT_EQ(watch.replayPath.value_or(""), "r.txt");
    EXPECT_TRUE(watch.watch);
    EXPECT_TRUE(Parse({"--replay", "r.txt", "--screenshot", "a.png"}).error.empty());
    // `--watch` and `--screenshot` are each accepted with a replay above, yet refused together,
    // and `--watch` means nothing without a replay. An empty path counts as a missing one.
    const std::vector<std::vector<const char*>> refused = {
        {"--replay", "r.txt", "--seed", "3"},       {"--replay", "r.txt", "--prefs", "p.sqlite"},
        {"--replay", "r.txt", "--record", "s.txt"}, {"--replay", "r.txt", "--autoplay"},
        {"--replay", "r.txt", "--frames", "5"},     {"--replay", "r.txt", "--watch", "--screenshot", "a.png"},
        {"--watch"},                                {"--replay", ""},
        {"--record"},
    };
    for (const auto& args : refused) {
        std::string joined;
        for (const char* a : args) joined += std::string(a) + " ";
        EXPECT_FALSE(Parse(args).error.empty()) << joined;
    }
}

TEST(CommandLine, ReadsTheTappingStrategy) {
    EXPECT_EQ(Parse({"--headless", "--autoplay"}).strategy, "steady") << "steady tapping unless told otherwise";
    for (const char* name : {"steady", "pacer"}) {
        const CommandLine c = Parse({"--headless", "--autoplay", "--strategy", name, "--tps", "8"});
        EXPECT_TRUE(c.error.empty()) << c.error;
        EXPECT_EQ(c.strategy, name);
    }
    // Names match exactly, case included: "pacer" is accepted above and "Pacer" is not.
    for (const char* bad : {"fast", "", "Pacer"}) EXPECT_FALSE(Parse({"--headless", "--autoplay", "--strategy", bad}).error.empty()) << bad;
    EXPECT_FALSE(Parse({"--headless", "--autoplay", "--strategy"}).error.empty());
}

TEST(CommandLine, ARecordPathThatIsTheSaveOrItsCompanionsUnderAnySpellingIsRefused) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's folder.
    // Clearing it first removes what a killed run with the same id may have left, which would make
    // the link calls below fail on existing names.
    const fs::path dir = fs::path(::testing::TempDir()) / ("ropeteam_record_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "saves" / "sub");
    const std::string save = (dir / "saves" / "p.sqlite").string();
    std::ofstream(save) << "save";
    std::ofstream(save + "-wal") << "journal";  // -shm, -lock and -journal do not exist yet
    // A hard link has a path of its own that resolves to nothing else, so comparing paths cannot
    // reveal it; only the identity of the file can.
    fs::create_hard_link(save, dir / "hard");
    fs::create_symlink(save, dir / "soft");
    // The target does not exist yet, but opening this link for writing would create the save's
    // journal, so it has to be followed even while it dangles.
    fs::create_symlink(save + "-journal", dir / "dangling");
    fs::create_directory_symlink(dir / "saves", dir / "folder");
    std::ofstream(dir / "other.txt") << "x";
    // Refused cases reach the save or a companion by dots, links or a linked folder, whether or
    // not the companion exists. The accepted ones bound the rule: "-wal2" is no companion suffix,
    // "P.sqlite" is another file where names are case-sensitive, and a folder that does not exist
    // is no conflict in itself.
    const struct {
        std::string record;
        bool refused;
    } cases[] = {
        {save, true},
        {(dir / "saves" / "." / "p.sqlite").string(), true},
        {(dir / "saves" / "sub" / ".." / "p.sqlite").string(), true},
        {(dir / "hard").string(), true},
        {(dir / "soft").string(), true},
        {(dir / "dangling").string(), true},
        {(dir / "folder" / "p.sqlite").string(), true},
        {(dir / "folder" / "p.sqlite-shm").string(), true},
        {save + "-wal", true},
        {save + "-shm", true},
        {save + "-lock", true},
        {save + "-journal", true},
        {(dir / "saves" / "p.sqlite-wal2").string(), false},
        {(dir / "saves" / "P.sqlite").string(), false},
        {(dir / "other.txt").string(), false},
        {(dir / "new.txt").string(), false},
        {(dir / "no" / "folder" / "r.txt").string(), false},
    };
    for (const auto& c : cases) {
        // The function answers with the reason for the conflict, and an empty string means there
        // is none.
        const std::string why = CommandLine::RecordPathConflict(c.record, save);
        EXPECT_EQ(!why.empty(), c.refused) << c.record << ": " << why;
    }
    // A save whose folder the store has yet to make.
    const std::string later = (dir / "later" / "deep" / "p.sqlite").string();
    // Neither "later" nor "deep" exists, so there is no file to identify and the match has to come
    // from the normalised path: "later/./deep/p.sqlite-wal" becomes the save's path plus "-wal".
    EXPECT_FALSE(CommandLine::RecordPathConflict((dir / "later" / "." / "deep" / "p.sqlite-wal").string(), later).empty());
    EXPECT_TRUE(CommandLine::RecordPathConflict((dir / "later" / "deep" / "r.txt").string(), later).empty());
    // The save spelt differently on its side too, before it exists.
    EXPECT_FALSE(CommandLine::RecordPathConflict((dir / "folder" / "fresh.sqlite").string(),
                                                 (dir / "saves" / "sub" / ".." / "fresh.sqlite").string())
                     .empty());
    fs::remove_all(dir);
}
