#include <gtest/gtest.h>

#include <string>

#include "GameProcess.h"

// A climb over many chunks, levels and looks plays the same, to the last bit of every state
// the replay hashes (each second: every object's pose, the random generator, the save), with
// the mountain's chunks pooled and with them instantiated fresh. Each run is a process of its
// own: object ids, which order physics contacts, carry over between runtimes of one process.
namespace {

class ChunkPoolReplayTest : public GameProcessTest {
protected:
    GameRun Record(const std::string& pool, const char* file) {
        return Game("--headless --autoplay --attempts 6 --seed 3 --prefs '" + Path(file) + ".sqlite' --record '" +
                        Path(file) + "'",
                    "ROPETEAM_CHUNK_POOL=" + pool);
    }
    GameRun Replay(const std::string& pool, const char* file) {
        return Game("--replay '" + Path(file) + "'", "ROPETEAM_CHUNK_POOL=" + pool);
    }
};

TEST_F(ChunkPoolReplayTest, PooledAndFreshChunksPlayTheSameClimbStateForState) {
    struct Case {
        const char* recordWith;
        const char* replayWith;
    };
    for (const Case c : {Case{"off", "on"}, Case{"on", "off"}}) {
        const GameRun recorded = Record(c.recordWith, c.recordWith);
        ASSERT_EQ(recorded.code, 0) << recorded.err;
        // Six attempts from a fresh install reach the second level: a second look, its own pool.
        ASSERT_NE(recorded.out.find(" level=2 "), std::string::npos) << recorded.out;
        const GameRun replayed = Replay(c.replayWith, c.recordWith);
        EXPECT_EQ(replayed.code, 0) << c.recordWith << " replayed " << c.replayWith << ": " << replayed.err;
        EXPECT_EQ(replayed.out, recorded.out);
        EXPECT_NE(replayed.err.find("every state matched"), std::string::npos) << replayed.err;
    }
}

}  // namespace
