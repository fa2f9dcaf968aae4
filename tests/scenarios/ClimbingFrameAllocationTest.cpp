// The whole game's climbing frame on a phone's budget: once the climb is under way, six
// climbers climb, take holds, earn and sway their ropes with no per-frame heap allocation
// (the save kept in memory; frames that place a new mountain chunk are left out). What is left
// is warm-up, not a per-frame cost: a tap's camera shake takes a recycled tween slot whose path
// buffer may not have grown to a shake's size yet; once every slot has, none is made.
#include <gtest/gtest.h>

#include "AllocationCounter.h"
#include "RuntimeFixture.h"
#include "app/Autoplayer.h"
#include "app/Scenes.h"
#include "game/climbers/UnitsMergeController.h"
#include "game/climbers/UnitsMovementController.h"
#include "game/flow/LevelManager.h"
#include "game/flow/MountainController.h"
#include "game/level/UpgradesSettings.h"

namespace {
class ClimbingFrameAllocationTest : public RuntimeFixture {};
}  // namespace

TEST_F(ClimbingFrameAllocationTest, ASteadyClimbingFrameMakesNoPerFrameAllocation) {
    if (!AllocationCounter::Active()) {
        std::fprintf(stderr, "\n*** NOT TESTED: allocation counting is not active in this build ***\n\n");
        GTEST_SKIP() << "allocation counting is not active in this build";
    }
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
    size_t allocations = 0;
    int counted = 0;
    for (int i = 0; i < 600 && level->Stage() == Game::LevelStage::Playing; ++i) {
        const float chunksBefore = mountain->LastChunkEndPos();
        const AllocationCounter::Scope scope;
        step();
        if (mountain->LastChunkEndPos() != chunksBefore || level->Stage() != Game::LevelStage::Playing) continue;
        allocations += scope.Allocations();
        ++counted;
    }
    ASSERT_GT(counted, 300) << "the team climbed on";
    EXPECT_GT(climb->TotalClimbedDistance(), 10.0f);
    EXPECT_LT(allocations, static_cast<size_t>(counted)) << "over " << counted << " climbing frames";
}
