#include <gtest/gtest.h>

#include <string>

#include "GameProcess.h"

namespace {
using FileSizeLimitTest = GameProcessTest;

// A save that outgrows the process's file-size limit (a phone's quota, `ulimit -f`): the write
// fails with the store's message and the game plays every attempt to its end, where SIGXFSZ
// used to kill it.
TEST_F(FileSizeLimitTest, TheGamePlaysOnWithItsMessageWhenTheSaveMayNotGrow) {
    // dash counts ulimit -f in blocks of 512 bytes: 16 KiB, which three attempts outgrow (the
    // coins reach the save in batches, so the journal grows slower than one write a hold).
    const GameRun r = Game("--headless --autoplay --attempts 3 --seed 3 --prefs save.sqlite", "ulimit -f 32 &&");
    EXPECT_EQ(r.code, 0) << r.err;
    for (const char* line : {"attempt=1 ", "attempt=2 ", "attempt=3 "})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << " missing from:\n" << r.out;
    EXPECT_NE(r.err.find("write"), std::string::npos)
        << "the limit was never reached, so this test shows nothing:\n" << r.err;
}
}  // namespace
