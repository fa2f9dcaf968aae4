// The way to the summit on the game screen: the bar fills with the climb, the level's best
// height is marked on it with its height written, and the summit's height tops it.
#include <gtest/gtest.h>

#include "RuntimeFixture.h"
#include "app/Scenes.h"
#include "engine/PreferenceStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/climbers/UnitsMovementController.h"
#include "game/flow/LevelManager.h"
#include "game/interface/SummitProgressView.h"
#include "game/level/LevelSettings.h"

namespace {

// Loads the Game scene with a chosen best height in the preferences, then compares the progress
// bar's fill, marker and labels with the level's own settings and the distance climbed. Load has
// to run before any other helper, because it finds the bar that Best and Fill dereference. Each
// further Load points them at the newly loaded scene's bar.
class SummitProgressTest : public RuntimeFixture {
protected:
    void Load(float best) {
        R().Prefs().SetInt("tutorial_compliete", 1);
        R().Prefs().SetInt("tutorial_already_lost", 1);
        // Stored before the scene loads, so the view already has the best height when its first
        // frames run.
        R().Prefs().SetFloat("highScore", best);
        RegisterScenes(R());
        R().LoadScene("Game");
        Frames(2);
        bar = R().ActiveScene().FindRoot("UI")->FindChild("GamePanel")->FindChild("SummitProgress");
        ASSERT_NE(bar, nullptr);
    }
    Engine::SceneObject& Best() { return *bar->FindChild("Best"); }
    std::string TextOf(Engine::SceneObject& o) { return o.GetComponent<Engine::Text>()->GetText(); }
    float Fill() { return bar->FindChild("Fill")->GetComponent<Engine::Image>()->FillAmount(); }
    Game::LevelManager& Level() { return *Game::LevelManager::Instance(); }
    Engine::SceneObject* bar = nullptr;
};

TEST_F(SummitProgressTest, TheBarShowsTheSummitTheBestHeightAndTheClimb) {
    Load(29.0f);
    auto* view = bar->GetComponent<Game::SummitProgressView>();
    ASSERT_NE(view, nullptr);
    // The summit lies 2 below the mountain's height, so the 58.0m label expected below goes with a
    // mountain of 60.
    const float summit = Level().LevelSettings()->MountainHeight() - 2.0f;
    EXPECT_EQ(view->SummitHeight(), summit);
    EXPECT_EQ(TextOf(*bar->Parent()->FindChild("SummitHeight")), "58.0m");
    ASSERT_TRUE(Best().ActiveSelf());
    EXPECT_EQ(TextOf(*Best().FindChild("Text")), "29.0m");
    const float height = Engine::RectTransform::On(*bar).Rect().Size().y;
    // With a summit of 58, a best of 29 puts the marker at 29 / 58 = 0.5 of the bar's height.
    EXPECT_NEAR(Engine::RectTransform::On(Best()).AnchoredPosition().y, height * 29.0f / summit, 1e-3f);
    EXPECT_EQ(Fill(), 0.0f) << "nothing climbed at the start";

    Level().Play();
    R().GetInput().SetKeyHeld(Engine::Key::Space, true);
    Seconds(4.0);
    const float climbed = Level().UnitsMovementController()->TotalClimbedDistance();
    ASSERT_GT(climbed, 1.0f);
    // No frame runs between reading the distance and the fill, so both describe the same moment.
    // The tolerance of 0.02 is a share of the bar, about 1.2 of a 58 summit.
    EXPECT_NEAR(Fill(), climbed / summit, 0.02f);
    R().GetInput().SetKeyHeld(Engine::Key::Space, false);
}

TEST_F(SummitProgressTest, WithoutABestHeightThereIsNoMarker) {
    for (float best : {0.0f, -3.0f}) {
        Load(best);
        EXPECT_FALSE(Best().ActiveSelf()) << best;
    }
    // A best above the summit (a save from a longer mountain) sits at the top, not past it.
    Load(500.0f);
    // Unclamped, 500 / 58 would put the marker more than eight bar heights up. Only the position
    // is limited; the label keeps the full value.
    ASSERT_TRUE(Best().ActiveSelf());
    const float height = Engine::RectTransform::On(*bar).Rect().Size().y;
    EXPECT_NEAR(Engine::RectTransform::On(Best()).AnchoredPosition().y, height, 1e-3f);
    EXPECT_EQ(TextOf(*Best().FindChild("Text")), "500.0m");
}

}  // namespace
