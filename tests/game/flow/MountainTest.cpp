/*
 * Checks how the mountain is built around the leader: chunks placed ahead, old ones dropped, the
 * finish put on top, the win just below it and the distant view that follows. The tests move the
 * leader to a chosen height and run a single frame, so each threshold is approached from just
 * below and then crossed. This needs Space held and ReachTheRock done first, because a climber
 * that is still walking doesn't rise. Chunks are 20 units high, so thresholds and finish heights
 * are multiples of 20.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../GameTestScene.h"
#include "engine/render/RenderSettings.h"

namespace {

using Engine::LogLevel;
using Game::LevelStage;

class MountainTest : public GameTest::GameSceneFixture {
protected:
    // Base heights in the order of the mountain's own list, so comparisons cover the order as well
    // as the set.
    std::vector<float> ChunkHeights() {
        std::vector<float> out;
        for (const auto& chunk : Mountain().SpawnedChunks()) out.push_back(chunk->GetTransform().Position().y);
        return out;
    }
    // Searches for the components instead of asking the mountain for its finish, so that a second
    // one placed by mistake would be counted.
    int FinishChunks() { return static_cast<int>(R().FindComponents<Game::FinishChunk>(true).size()); }
    /// Full speed from now on (0.2 units per frame): one frame to pick the speed up, one to walk
    /// onto the rock.
    void ReachTheRock() { Frames(2); }
    /// One full-speed frame starting from just below `height`.
    void StepFrom(float height) {
        // The frame adds 0.2 to this height: a start at 19.7 ends at 19.9, still below 20, and a
        // start at 19.9 ends at 20.1, past it.
        SetLeaderHeight(height);
        Frames(1);
    }
};

TEST_F(MountainTest, FiveChunksOfTwentyArePlacedAheadOfTheLeaderAndDroppedBehindIt) {
    Prepare();
    LoadGame();
    EXPECT_EQ(ChunkHeights(), (std::vector<float>{0, 20}));
    Level().Play();
    HoldSpace(true);
    ReachTheRock();
    struct Step {
        float threshold;
        std::vector<float> after;
    };
    // Passing 20 adds the chunk at 40, and passing 40 adds 60 and drops 0. At 80 the five chunks
    // have been used up, so the list stays as it is and the finish goes on top at 100.
    const std::vector<Step> steps = {
        {20, {0, 20, 40}}, {40, {20, 40, 60}}, {60, {40, 60, 80}}, {80, {40, 60, 80}}};
    for (const Step& s : steps) {
        const std::vector<float> before = ChunkHeights();
        StepFrom(s.threshold - 0.3f);
        EXPECT_EQ(ChunkHeights(), before) << "placed early below " << s.threshold;
        StepFrom(s.threshold - 0.1f);
        EXPECT_EQ(ChunkHeights(), s.after) << "at " << s.threshold;
    }
    ASSERT_NE(Mountain().SpawnedFinishChunk(), nullptr);
    EXPECT_FLOAT_EQ(Mountain().SpawnedFinishChunk()->GetTransform().Position().y, 100.0f);
    EXPECT_FLOAT_EQ(Mountain().LastChunkEndPos(), 100.0f);

    // The win comes at 98, 2 below the finish: this step ends at 97.9 and the next at 98.1.
    StepFrom(97.7f);
    EXPECT_EQ(Level().Stage(), LevelStage::Playing);
    StepFrom(97.9f);
    EXPECT_EQ(Level().Stage(), LevelStage::Finish);
    EXPECT_EQ(FinishChunks(), 1);
}

TEST_F(MountainTest, InitializeDressesTheSceneAndLiftsTheCloudsToHalfTheMountain) {
    Prepare();
    LoadGame();
    auto& render = R().GetModule<Engine::RenderSettings>();
    EXPECT_EQ(render.FogColor(), glm::vec4(0.1f, 0.2f, 0.3f, 1.0f));
    ASSERT_NE(render.SkyMaterial(), nullptr);
    EXPECT_EQ(render.SkyMaterial()->Shader(), "Sky");
    // The environment hangs under the mountain object, so it is hidden along with it.
    EXPECT_NE(Mountain().GetObject().FindChild("TestEnv"), nullptr);
    const glm::vec3 clouds = R().ActiveScene().FindRoot("Clouds")->GetTransform().Position();
    // Five chunks of 20 make 100, half of which is 50.
    EXPECT_EQ(clouds, glm::vec3(3.0f, 50.0f, -4.0f));
}

TEST_F(MountainTest, FewerThanTwoChunksPlaceTheFinishOnceDuringInitialize) {
    struct Case {
        int chunks;
        float finishHeight;
    };
    // ChunksInLevel 0 is out of range and plays as 1.
    struct Row {
        int authored;
        Case played;
    };
    for (const Row& row : std::vector<Row>{{1, {1, 20.0f}}, {0, {1, 20.0f}}}) {
        const Case& c = row.played;
        FreshRuntime();
        Prepare(R"({"ChunksInLevel": )" + std::to_string(row.authored) +
                R"(, "Units": ["TestClimber1"], "Levels": [{"FinishChunk": "TestFinishChunk", "Chunks": ["TestChunk"]}]})");
        LoadGame();
        // Checked before Play: with one chunk there is no threshold left to climb to, so loading
        // itself must place the finish.
        ASSERT_NE(Mountain().SpawnedFinishChunk(), nullptr) << c.chunks;
        EXPECT_FLOAT_EQ(Mountain().SpawnedFinishChunk()->GetTransform().Position().y, c.finishHeight);
        Level().Play();
        HoldSpace(true);
        // Further frames give the mountain a chance to place a second finish, which the count
        // below would show.
        Frames(20);
        EXPECT_EQ(FinishChunks(), 1) << c.chunks;
        EXPECT_EQ(Mountain().SpawnedChunks().size(), static_cast<size_t>(c.chunks));
    }
    // One chunk: the win comes 2 units below the finish at 20.
    HoldSpace(false);
    FreshRuntime();
    Prepare(R"({"ChunksInLevel": 1, "Units": ["TestClimber1"],
                "Levels": [{"FinishChunk": "TestFinishChunk", "Chunks": ["TestChunk"]}]})");
    LoadGame();
    Level().Play();
    HoldSpace(true);
    ReachTheRock();
    // Ends at 17.9, just under the win at 18; the next step ends at 18.1.
    StepFrom(17.7f);
    EXPECT_EQ(Level().Stage(), LevelStage::Playing);
    StepFrom(17.9f);
    EXPECT_EQ(Level().Stage(), LevelStage::Finish);
}

TEST_F(MountainTest, UnknownChunkNamesAreLoggedAndTheMountainStillEnds) {
    Prepare(R"({"ChunksInLevel": 3, "Units": ["TestClimber1"],
                "Levels": [{"FinishChunk": "NoSuchFinish", "Chunks": ["NoSuchChunk"]}]})");
    LoadGame();
    EXPECT_TRUE(log.ContainsFragment("No object template named 'NoSuchChunk'"));
    Level().Play();
    HoldSpace(true);
    ReachTheRock();
    // Passing 20 and then 40 uses up the three chunks, and the second step is the one that asks
    // for the finish.
    for (float h : {19.9f, 39.9f}) StepFrom(h);
    EXPECT_TRUE(log.ContainsFragment("No object template named 'NoSuchFinish'"));
    // Missing chunks still take up their 20 units each, so the mountain ends at 3 * 20 = 60 and
    // can be won at 58.
    EXPECT_FLOAT_EQ(Mountain().LastChunkEndPos(), 60.0f);
    StepFrom(57.9f);
    EXPECT_EQ(Level().Stage(), LevelStage::Finish);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Finish chunk is null"));
}

TEST_F(MountainTest, FinishPointsAreClampedToTheAuthoredOnes) {
    Prepare();
    LoadGame();
    Level().Play();
    HoldSpace(true);
    ReachTheRock();
    // The finish doesn't exist until the leader passes 80, so all four thresholds have to be
    // crossed first.
    for (float h : {19.9f, 39.9f, 59.9f, 79.9f}) StepFrom(h);
    Game::FinishChunk* finish = Mountain().SpawnedFinishChunk();
    ASSERT_NE(finish, nullptr);
    struct Case {
        int index;
        const char* point;
    };
    // Indexes outside 0 to 2 go to the nearest end, so a team larger than the number of points
    // shares the last one.
    for (const Case& c : std::vector<Case>{{-1, "Point0"}, {0, "Point0"}, {1, "Point1"}, {2, "Point2"}, {5, "Point2"}})
        EXPECT_EQ(finish->GetPointByIndex(c.index)->Object().Name(), c.point) << c.index;
}

TEST_F(MountainTest, TheDistantViewReplacesTheClimbWhileCloudsCoverIt) {
    Prepare();
    LoadGame();
    // Lets the swap behind the clouds happen within the winning frame, so it can be checked
    // without waiting.
    Camera().runCloudsAtOnce = true;
    Level().Play();
    HoldSpace(true);
    ReachTheRock();
    for (float h : {19.9f, 39.9f, 59.9f, 79.9f, 97.9f}) StepFrom(h);
    ASSERT_EQ(Level().Stage(), LevelStage::Finish);
    EXPECT_FALSE(Mountain().GetObject().ActiveSelf());
    EXPECT_FALSE(Movement().GetObject().ActiveSelf());
    // The view is a root object of its own; under the mountain it would have been hidden together
    // with it.
    Engine::SceneObject* view = R().ActiveScene().FindRoot("TestFullMountains");
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->ActiveInHierarchy());
    // Placed at the top of the climb, 5 * 20 = 100.
    EXPECT_FLOAT_EQ(view->GetTransform().Position().y, 100.0f);
}

}  // namespace
