#include <gtest/gtest.h>

#include <vector>

#include "app/CommandLine.h"

namespace {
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
    EXPECT_EQ(c.prefsPath.value_or(""), "/tmp/p.sqlite");
    EXPECT_TRUE(c.prefsDump);
}

TEST(CommandLine, ScreenshotStepsSixtyFramesUnlessToldOtherwise) {
    const CommandLine plain = Parse({"--screenshot", "out.png"});
    EXPECT_TRUE(plain.error.empty()) << plain.error;
    EXPECT_EQ(plain.screenshotPath.value_or(""), "out.png");
    EXPECT_EQ(plain.ScreenshotFrames(), 60);
    EXPECT_EQ(Parse({"--screenshot", "out.png", "--frames", "5"}).ScreenshotFrames(), 5);
    EXPECT_FALSE(Parse({"--screenshot"}).error.empty());
}

TEST(CommandLine, RefusesWhatItCannotRead) {
    const std::vector<std::vector<const char*>> bad = {
        {"--frames"}, {"--frames", "ten"}, {"--frames", "-1"}, {"--seed", "4294967296"}, {"--prefs"}, {"--prefs", ""},
        {"--fly"}};
    for (const auto& args : bad) EXPECT_FALSE(Parse(args).error.empty()) << args[0];
}
