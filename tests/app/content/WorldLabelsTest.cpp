// The labels over the world in the real scene: a limp climber's level label stays over its
// body; labels never cover each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "RuntimeFixture.h"
#include "app/Scenes.h"
#include "engine/PreferenceStore.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/climbers/RagdollController.h"
#include "game/climbers/Unit.h"
#include "game/climbers/UnitsMergeController.h"
#include "game/climbers/UnitsMovementController.h"
#include "game/flow/LevelManager.h"
#include "game/interface/UnitLevelView.h"

namespace {

class WorldLabelsTest : public RuntimeFixture {
protected:
    void Load(int climbers) {
        R().Prefs().SetInt("tutorial_compliete", 1);
        R().Prefs().SetInt("tutorial_already_lost", 1);
        RegisterScenes(R());
        R().LoadScene("Game");
        Frames(2);
        auto* board = Level().UnitsMergeController();
        while (board->CurrentUnitsCount() < climbers && board->HasEmptyPlace()) board->TrySpawnUnit(1);
        Frames(30);
    }
    Game::LevelManager& Level() { return *Game::LevelManager::Instance(); }
};

TEST_F(WorldLabelsTest, ALimpClimbersLabelStaysOverItsBody) {
    Load(3);
    Level().Play();
    R().GetInput().SetKeyHeld(Engine::Key::Space, true);
    Seconds(3.0);
    auto& units = Level().UnitsMovementController()->Units();
    ASSERT_EQ(units.size(), 3u);
    Game::Unit* back = units.back().Get();
    ASSERT_NE(back, nullptr);
    auto* view = back->LevelView<Game::UnitLevelView>();
    ASSERT_NE(view, nullptr);
    Engine::Transform* body = back->RagdollControlle()->Body();
    const float standingAbove = back->LevelUiPivot().Position().y - body->Position().y;
    back->Fall();
    Frames(1);
    ASSERT_NE(view->Target(), nullptr);
    // Straight above the body, about as high as over the standing climber.
    const glm::vec3 offset = view->Target()->Position() - body->Position();
    EXPECT_NEAR(offset.x, 0.0f, 1e-4f);
    EXPECT_NEAR(offset.z, 0.0f, 1e-4f);
    EXPECT_NEAR(offset.y, standingAbove, 0.2f);
    // The team climbs on and drags the limp body below the place the climber held.
    float farthest = 0.0f;
    for (int frame = 0; frame < 180; ++frame) {
        Frames(1);
        Engine::Transform* target = view->Target();
        ASSERT_NE(target, nullptr);
        const glm::vec3 over = body->Position() + offset;
        EXPECT_NEAR(glm::distance(target->Position(), over), 0.0f, 1e-3f) << "frame " << frame;
        // Where a label riding on the climber's own transform would have been.
        const glm::vec3 onRoot = back->GetTransform().Position() + glm::vec3(0.0f, 2.1f, 0.0f);
        farthest = std::max(farthest, glm::distance(onRoot, over));
    }
    EXPECT_GT(farthest, 0.5f) << "the body never left its climber's place: the case is not shown";
    R().GetInput().SetKeyHeld(Engine::Key::Space, false);
}

}  // namespace
