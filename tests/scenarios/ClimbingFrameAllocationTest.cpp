// The whole game's climbing frame on a phone's budget: once the climb is under way, six
// climbers climb, take holds, earn and sway their ropes without a single heap allocation, on a
// save file as the game keeps it, the batches it hands to the store's helper thread about once
// a second included (frames that place a new mountain chunk are left out). The
// only frames allowed to allocate are those in which a pool reaches a size it never had: the
// coins' floating labels (a copy of the label is built) or the tween slots (grown by half at
// once); a tap's shake or a coin's sequence in a recycled slot allocates nothing. The first
// five seconds of counting may still meet a few firsts, after that none.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "AllocationCounter.h"
#include "RuntimeFixture.h"
#include "app/Autoplayer.h"
#include "app/Scenes.h"
#include "appcore/pools/Pool.h"
#include "engine/PreferenceStore.h"
#include "engine/tween/TweenModule.h"
#include "game/climbers/UnitsMergeController.h"
#include "game/climbers/UnitsMovementController.h"
#include "game/flow/LevelManager.h"
#include "game/flow/MountainController.h"
#include "game/interface/UIManager.h"
#include "game/level/UpgradesSettings.h"

namespace {
class ClimbingFrameAllocationTest : public RuntimeFixture {};
}  // namespace

TEST_F(ClimbingFrameAllocationTest, ASteadyClimbingFrameMakesNoPerFrameAllocation) {
    if (!AllocationCounter::Active()) {
        std::fprintf(stderr, "\n*** NOT TESTED: allocation counting is not active in this build ***\n\n");
        GTEST_SKIP() << "allocation counting is not active in this build";
    }
    UseStoreFile();
    RegisterScenes(R());
    R().LoadScene(R().FirstSceneName());
    Autoplayer player(R(), {});
    ASSERT_TRUE(player.WaitForLevel());
    Game::LevelManager* level = Game::LevelManager::Instance();
    Game::UnitsMergeController* board = level->UnitsMergeController();
    ASSERT_NE(board, nullptr);
    while (board->HasEmptyPlace() && board->CurrentUnitsCount() < 6) {
        const int before = board->CurrentUnitsCount();
        board->TrySpawnUnit(1);
        ASSERT_GT(board->CurrentUnitsCount(), before);
    }
    for (int i = 0; i < 50; ++i) level->UpgradesSettings()->IncreseSafeDistance(level->PrefsContainer().Level());
    Frames(2);
    level->Play();
    auto* mountain = R().FindComponent<Game::MountainController>();
    ASSERT_NE(mountain, nullptr);
    Game::UnitsMovementController* climb = level->UnitsMovementController();
    long long frame = 0;
    auto step = [&] {
        if (frame++ % 10 == 0) climb->SpeedUp();  // six taps a second
        R().Step(1.0f / 60.0f);
    };
    for (int i = 0; i < 120; ++i) step();  // at the rock, first holds taken, buffers grown
    constexpr int kWarmFrames = 300;
    ASSERT_NE(level->UI() ? level->UI()->EarningTextPool() : nullptr, nullptr);
    // Every pool of the scene (earnings, sounds, effects): one growing to a new peak is a
    // growth frame, whichever it is (a slow machine brings more of them at once).
    const std::vector<AppCore::Pool*> pools = R().FindComponents<AppCore::Pool>(true);
    auto pooled = [&pools] {
        size_t all = 0;
        for (AppCore::Pool* pool : pools) all += pool->AllCount();
        return all;
    };
    auto& tweens = R().GetModule<Engine::TweenModule>();
    size_t allocations = 0, warming = 0, growthFrames = 0;
    int counted = 0;
    std::string where;
    // What the mountain has placed: the newest chunk, its end height, the finish chunk.
    auto placed = [&] {
        const auto& chunks = mountain->SpawnedChunks();
        return std::make_tuple(mountain->LastChunkEndPos(), static_cast<const void*>(mountain->SpawnedFinishChunk()),
                               chunks.empty() ? 0u : chunks.back().Id().index);
    };
    for (int i = 0; i < 600 && level->Stage() == Game::LevelStage::Playing; ++i) {
        const auto chunksBefore = placed();
        const size_t pooledBefore = pooled(), slotsBefore = tweens.PoolSize();
        const AllocationCounter::Scope scope;
        step();
        // The game hands the coins to the store's helper about once a second of real time; a
        // fast machine plays this whole climb in less, so hand a batch over once a game second.
        if (i % 60 == 30) R().Prefs().WriteSoon();
        const size_t made = scope.Allocations();
        if (placed() != chunksBefore || level->Stage() != Game::LevelStage::Playing) continue;
        ++counted;
        if (pooled() != pooledBefore || tweens.PoolSize() != slotsBefore) {
            ++growthFrames;
            continue;
        }
        if (i < kWarmFrames) {
            warming += made;
            continue;
        }
        if (made > 0 && where.size() < 200) where += " frame " + std::to_string(i) + ": " + std::to_string(made) + ";";
        allocations += made;
    }
    ASSERT_GT(counted, 300) << "the team climbed on";
    EXPECT_GT(climb->TotalClimbedDistance(), 10.0f);
    EXPECT_EQ(allocations, 0u) << "over " << counted - kWarmFrames << " climbing frames:" << where;
    // The first seconds still meet firsts: a digit at a new size rasterised into the font's
    // atlas, Bullet's pair table doubling as more holds come into reach.
    EXPECT_LE(warming, 24u) << "in the first " << kWarmFrames << " frames";
    // Pools grow to a peak and stay there: a handful of frames, not a share of the climb.
    EXPECT_LE(growthFrames, 12u) << "frames in which a pool grew";
}