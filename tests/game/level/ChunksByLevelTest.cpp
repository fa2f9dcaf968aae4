#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../GameTestScene.h"
#include "game/level/LevelSettings.h"

// Later levels climb further: the authored ChunksByLevel list gives each saved level its count
// of ordinary chunks, and the mountain, its finish, its clouds and the win all follow it.
namespace {

using Engine::LogLevel;
using Game::LevelStage;

class ChunksByLevelTest : public GameTest::GameSceneFixture {
protected:
    static std::string LevelJson(const std::string& chunksByLevel) {
        return R"({"ChunksInLevel": 2, "ChunksOffset": 20, "Units": ["TestClimber1"], "ChunksByLevel": )" +
               chunksByLevel + R"(, "Levels": [{"FinishChunk": "TestFinishChunk", "Chunks": ["TestChunk"]}]})";
    }
    Game::LevelSettings& Settings() { return *Level().LevelSettings(); }
};

TEST_F(ChunksByLevelTest, EachSavedLevelReadsItsEntryAndLevelsPastTheListTheLast) {
    struct Case {
        const char* list;
        std::vector<std::pair<int, int>> levelChunks;  // saved level, ordinary chunks
    };
    const Case cases[] = {
        {"[2, 3, 5]", {{0, 2}, {1, 3}, {2, 5}, {3, 5}, {2147483647, 5}, {-1, 2}, {-2147483647 - 1, 2}}},
        {"[]", {{0, 2}, {7, 2}, {2147483647, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        FreshRuntime();
        Prepare(LevelJson(c.list));
        LoadGame();
        ASSERT_NE(Level().LevelSettings(), nullptr);
        for (const auto& [level, chunks] : c.levelChunks) {
            EXPECT_EQ(Settings().ChunksForLevel(level), chunks) << "saved level " << level;
            EXPECT_FLOAT_EQ(Settings().MountainHeightForLevel(level), 20.0f * static_cast<float>(chunks));
        }
        EXPECT_EQ(Settings().ChunksInLevel(), 2) << "the first level's count stays the authored field";
    }
}

TEST_F(ChunksByLevelTest, AnEntryBelowOneIsNamedAndClimbsAsChunksInLevel) {
    Prepare(LevelJson("[3, 0, -4, 4]"));
    LoadGame();
    EXPECT_EQ(Settings().ChunksForLevel(0), 3);
    EXPECT_EQ(Settings().ChunksForLevel(1), 2);
    EXPECT_EQ(Settings().ChunksForLevel(2), 2);
    EXPECT_EQ(Settings().ChunksForLevel(3), 4);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "LevelSettings: ChunksByLevel[1] is 0, below 1; using ChunksInLevel (2) instead"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "LevelSettings: ChunksByLevel[2] is -4, below 1; using ChunksInLevel (2) instead"));
}

// The third level (saved level 2) has four chunks: its finish stands at 80, its clouds at 40,
// and it is won 2 units below the finish, not at the first level's height.
TEST_F(ChunksByLevelTest, TheMountainOfALaterLevelIsTallerAndWonAtItsOwnTop) {
    Prefs().SetInt("level", 2);
    Prepare(LevelJson("[2, 3, 4]"));
    LoadGame();
    const glm::vec3 clouds = R().ActiveScene().FindRoot("Clouds")->GetTransform().Position();
    EXPECT_FLOAT_EQ(clouds.y, 40.0f);
    Level().Play();
    HoldSpace(true);
    Frames(2);
    for (float h = 18.0f; h < 78.0f; h += 0.5f) {
        SetLeaderHeight(h);
        Frames(1);
        ASSERT_EQ(Level().Stage(), LevelStage::Playing) << "won early at " << h;
    }
    ASSERT_NE(Mountain().SpawnedFinishChunk(), nullptr);
    EXPECT_FLOAT_EQ(Mountain().SpawnedFinishChunk()->GetTransform().Position().y, 80.0f);
    EXPECT_FLOAT_EQ(Mountain().LastChunkEndPos(), 80.0f);
    SetLeaderHeight(77.9f);
    Frames(1);
    EXPECT_EQ(Level().Stage(), LevelStage::Finish);
    EXPECT_EQ(Level().PrefsContainer().Level(), 3);
}

}  // namespace
