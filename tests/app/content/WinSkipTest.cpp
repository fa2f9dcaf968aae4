// The win sequence in the real scene: it plays whole when nobody taps; a tap once the flag is
// planted skips to the win panel and its count-up; a tap before that does nothing.
#include <gtest/gtest.h>

#include <string>

#include "RuntimeFixture.h"
#include "app/Scenes.h"
#include "engine/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/climbers/UnitsMovementController.h"
#include "game/flow/LevelManager.h"
#include "game/interface/IntExtensions.h"
#include "game/level/LevelContext.h"

namespace {

class WinSkipTest : public RuntimeFixture {
protected:
    void SetUp() override {
        // Fast, untiring tuning: the climb to the summit takes seconds.
        R().GetResources().AddText(
            "UpgradesSettings",
            R"({"baseSpeed": 10, "TirednessExponentialMultiplier": 0, "MinTirednessIncrese": 0, "MaxTirednessIncrese": 1000})");
        R().Prefs().SetInt("tutorial_compliete", 1);
        R().Prefs().SetInt("tutorial_already_lost", 1);
        R().Prefs().SetInt("earnedMoney", 2500);
        RegisterScenes(R());
        R().LoadScene("Game");
        Frames(2);
        Level().UnitsMovementController()->OnFlagPlanted.AddUnowned([this](Game::Unit&) { flagPlanted = true; });
        Level().Context()->OnWon.AddUnowned([this](int earned) { wonWith = earned; });
    }
    Game::LevelManager& Level() { return *Game::LevelManager::Instance(); }
    Engine::SceneObject& Ui(const std::string& name) { return *R().ActiveScene().FindRoot("UI")->FindChild(name); }
    float WinAlpha() { return Ui("WinPanel").GetComponent<Engine::CanvasGroup>()->Alpha(); }
    std::string Earned() {
        return Ui("WinPanel").FindChild("Card")->FindChild("EarnedMoney")->GetComponent<Engine::Text>()->GetText();
    }
    // A finger's tap in the middle of the screen.
    void TapScreen() {
        R().GetInput().PressPointer({540.0f, 960.0f});
        Frames(1);
        R().GetInput().ReleasePointer();
        Frames(1);
    }
    // Climbs with Space held until the win; returns the seconds it took.
    void ClimbToTheWin() {
        Level().Play();
        R().GetInput().SetKeyHeld(Engine::Key::Space, true);
        for (int i = 0; i < 60 * 40 && Level().Stage() == Game::LevelStage::Playing; ++i) Frames(1);
        R().GetInput().SetKeyHeld(Engine::Key::Space, false);
        ASSERT_EQ(Level().Stage(), Game::LevelStage::Finish);
    }
    bool flagPlanted = false;
    int wonWith = -1;
};

TEST_F(WinSkipTest, ATapAfterTheFlagIsPlantedSkipsToTheWinPanelAndItsCountUp) {
    ClimbToTheWin();
    // Before the flag: taps change nothing.
    Frames(30);
    ASSERT_FALSE(flagPlanted);
    TapScreen();
    Frames(30);
    EXPECT_EQ(WinAlpha(), 0.0f) << "a tap before the flag is planted does not skip";
    double waited = 1.0 + 4.0 / 60.0;
    for (int i = 0; i < 60 * 12 && !flagPlanted; ++i, waited += 1.0 / 60.0) Frames(1);
    ASSERT_TRUE(flagPlanted) << "the leader never planted the flag";
    ASSERT_LT(waited, 12.0) << "the flag came too late to show a skip";
    EXPECT_EQ(WinAlpha(), 0.0f);

    TapScreen();
    Seconds(0.3);
    EXPECT_EQ(WinAlpha(), 1.0f) << "the panel fades in at once (0.25 s)";
    EXPECT_TRUE(Ui("WinPanel").GetComponent<Engine::CanvasGroup>()->Interactable());
    EXPECT_FALSE(Ui("CloudsOverlay").ActiveSelf()) << "no clouds over the panel";
    ASSERT_GT(wonWith, 2500);
    const std::string total = Game::IntExtensions::ToStringWithAbbreviations(wonWith);
    Seconds(1.0);
    EXPECT_NE(Earned(), "0") << "counting up";
    EXPECT_NE(Earned(), total) << "still counting";
    Seconds(1.2);
    EXPECT_EQ(Earned(), total) << "the count-up ends on the earned money";
    // Nothing of the skipped sequence comes back later.
    Seconds(14.0);
    EXPECT_EQ(WinAlpha(), 1.0f);
    EXPECT_FALSE(Ui("CloudsOverlay").ActiveSelf());
    EXPECT_EQ(Earned(), total);
}

TEST_F(WinSkipTest, WithoutATapTheWholeSequencePlaysAndThePanelComesAfterThirteenSeconds) {
    ClimbToTheWin();
    Seconds(13.0 - 0.05);
    EXPECT_EQ(WinAlpha(), 0.0f);
    Seconds(0.35);
    EXPECT_EQ(WinAlpha(), 1.0f);
    TapScreen();  // a tap on the shown panel changes nothing
    EXPECT_EQ(WinAlpha(), 1.0f);
}

}  // namespace
