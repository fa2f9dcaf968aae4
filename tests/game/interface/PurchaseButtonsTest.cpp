/*
 * Drives the purchase buttons of a loaded scene and checks what reaches the wallet, the saved
 * counters, the board and the labels. Every test calls PrepareInterface and then
 * LoadWithTutorialDone with the starting balance, so a counter that must be there at load is
 * stored before that second call. Click respects the enabled state of a button, while TryToBuy on
 * the component also runs when the purchase will be refused. Animations are checked by stepping
 * Frames or Seconds between two readings of the scale.
 */
#include <gtest/gtest.h>

#include <string>

#include "../InterfaceTestScene.h"
#include "engine/tween/Tween.h"

namespace {

using GameTest::InterfaceSceneFixture;

class PurchaseButtonsTest : public InterfaceSceneFixture {
protected:
    glm::vec3 ScaleOf(const std::string& button) { return Find("Hud/Buttons/" + button).GetTransform().LocalScale(); }
    int Money() { return Level().MoneyObserver().Money(); }
};

TEST_F(PurchaseButtonsTest, AffordableExactlyAtThePrice) {
    PrepareInterface();
    LoadWithTutorialDone(99);
    // Prices with the construction defaults: climber 100, merge 300, speed and stamina 250.
    struct Case {
        const char* button;
        int price;
    };
    const Case cases[] = {{"BuyClimber", 100}, {"Speed", 250}, {"Strenght", 250}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // AddMoney takes a difference, so this lands one coin short whatever the balance was: from
        // 99 with a price of 100 it adds 0, and from 0 with a price of 250 it adds 249.
        Level().MoneyObserver().AddMoney(c.price - 1 - Money());
        EXPECT_FALSE(Interactable(c.button));
        Click(c.button);
        EXPECT_EQ(Money(), c.price - 1) << "a greyed-out button takes no click";
        Level().MoneyObserver().AddMoney(1);
        EXPECT_TRUE(Interactable(c.button));
        Click(c.button);
        EXPECT_EQ(Money(), 0) << "an exact balance pays";
    }
    EXPECT_EQ(Prefs().GetInt("bought_climbers_level"), 1);
    EXPECT_EQ(Prefs().GetInt("speed_level"), 1);
    EXPECT_EQ(Prefs().GetInt("stamina_level"), 1);
    // One climber stands on the board after loading and one was bought.
    EXPECT_EQ(Board().CurrentUnitsCount(), 2);
    EXPECT_FLOAT_EQ(Level().UpgradesSettings()->GetSafeDistance(0), 10.0f) << "stamina for the level played";
    EXPECT_EQ(Find("Hud/Buttons/Speed").GetComponent<Engine::Image>()->GetSprite()->name, "button_grey");
}

TEST_F(PurchaseButtonsTest, LevelAndPriceTextsFollowThePurchases) {
    PrepareInterface();
    // Stored before loading, so the labels start from it. A label shows the counter plus one,
    // hence "Lvl. 4", and the price is 250 + 3 * 250 = 1000, written as "1.0k".
    Prefs().SetInt("stamina_level", 3);
    LoadWithTutorialDone(100);
    EXPECT_EQ(TextOf("Hud/Buttons/BuyClimber/Level"), "Lvl. 1");
    EXPECT_EQ(TextOf("Hud/Buttons/BuyClimber/Price"), "100");
    EXPECT_EQ(TextOf("Hud/Buttons/Speed/Level"), "Lvl. 1");
    EXPECT_EQ(TextOf("Hud/Buttons/Strenght/Level"), "Lvl. 4");
    EXPECT_EQ(TextOf("Hud/Buttons/Strenght/Price"), "1.0k");
    EXPECT_EQ(Find("Hud/Buttons/BuyClimber").GetComponent<Engine::Image>()->GetSprite()->name, "button_green");
    Click("BuyClimber");
    EXPECT_EQ(TextOf("Hud/Buttons/BuyClimber/Level"), "Lvl. 2");
    // The first purchase adds one step of 250 to the base price of 100.
    EXPECT_EQ(TextOf("Hud/Buttons/BuyClimber/Price"), "350");
    EXPECT_FALSE(Interactable("BuyClimber")) << "re-evaluated with the new price";
    EXPECT_EQ(TextOf("Hud/Balance"), "0");
}

TEST_F(PurchaseButtonsTest, PressAnimationRestartsFromScaleOne) {
    PrepareInterface();
    LoadWithTutorialDone(10'000);
    auto& buy = Button<Game::BuyClimberButton>("BuyClimber");
    // The balance covers both presses (100, then 350), so both count as purchases and the counter
    // ends at 2.
    buy.TryToBuy();
    Frames(4);
    const float pressed = ScaleOf("BuyClimber").x;
    EXPECT_LT(pressed, 0.95f);
    EXPECT_GT(pressed, 0.85f);
    // This press comes while the first animation still runs. Without a reset to 1 it would start
    // from the shrunken scale, and repeated presses could leave the button at the wrong size.
    buy.TryToBuy();
    EXPECT_FLOAT_EQ(ScaleOf("BuyClimber").x, 1.0f) << "the second press starts over from 1";
    Frames(3);
    EXPECT_LT(ScaleOf("BuyClimber").x, 0.95f);
    Seconds(0.3);
    EXPECT_FALSE(buy.ScaleSequence().IsActive());
    EXPECT_NEAR(ScaleOf("BuyClimber").x, 1.0f, 1e-4f);
    EXPECT_EQ(Prefs().GetInt("bought_climbers_level"), 2);
}

TEST_F(PurchaseButtonsTest, FailedPurchaseStillPressesAndWarns) {
    PrepareInterface();
    LoadWithTutorialDone(50);
    auto& speed = Button<Game::SpeedButton>("Speed");
    auto* balance = Find("Hud/Balance").GetComponent<Engine::Text>();
    // With 50 of the 250 needed the button is greyed out and a click would stop there. The direct
    // call gets as far as the refusal, which still has to animate.
    speed.TryToBuy();
    EXPECT_TRUE(speed.ScaleSequence().IsPlaying());
    EXPECT_EQ(Money(), 50);
    EXPECT_EQ(Prefs().GetInt("speed_level"), 0);
    EXPECT_EQ(TextOf("Hud/Buttons/Speed/Level"), "Lvl. 1");
    // The balance flashes towards red and pulses, then ends on its own colour and size.
    Frames(2);
    EXPECT_LT(balance->Color().g, 0.9f);
    EXPECT_GT(balance->GetTransform().LocalScale().x, 1.0f);
    Seconds(0.3);
    EXPECT_EQ(balance->Color(), glm::vec4(1.0f));
    EXPECT_NEAR(balance->GetTransform().LocalScale().x, 1.0f, 1e-4f);
    EXPECT_EQ(TextOf("Hud/Balance"), "50") << "a refusal does not rewrite the balance";
}

TEST_F(PurchaseButtonsTest, FullBoardDisablesBuyClimberUntilAMergeFreesPlaces) {
    // Three places: the climber present at load and two bought ones fill the board.
    PrepareInterface(3);
    LoadWithTutorialDone(100'000);
    Click("BuyClimber");
    Click("BuyClimber");
    ASSERT_EQ(Board().CurrentUnitsCount(), 3);
    EXPECT_FALSE(Interactable("BuyClimber")) << "no free place";
    // A change of the balance must not enable the button on price alone; the free places count as
    // well.
    Level().MoneyObserver().AddMoney(1);
    EXPECT_FALSE(Interactable("BuyClimber")) << "money alone does not enable it";
    Click("Merge");
    // Three climbers become one, which frees two places.
    EXPECT_EQ(Board().CurrentUnitsCount(), 1);
    EXPECT_TRUE(Interactable("BuyClimber"));
}

TEST_F(PurchaseButtonsTest, MergeButtonPopsInOnlyWhenItAppears) {
    PrepareInterface(6);
    LoadWithTutorialDone(100'000);
    Engine::SceneObject& merge = Find("Hud/Buttons/Merge");
    EXPECT_FALSE(merge.ActiveSelf()) << "no merge possible with one climber";
    Click("BuyClimber");
    EXPECT_FALSE(merge.ActiveSelf());
    // Called directly, with no Frames or Seconds before the checks, so the scale is read at the
    // very start of the pop-in. This is the third climber, the first moment a merge is possible.
    Button<Game::BuyClimberButton>("BuyClimber").TryToBuy();
    ASSERT_TRUE(merge.ActiveSelf());
    EXPECT_FLOAT_EQ(merge.GetTransform().LocalScale().y, 0.0f) << "pops in from zero height";
    EXPECT_FLOAT_EQ(merge.GetTransform().LocalScale().x, 1.0f);
    Seconds(0.3);
    EXPECT_FLOAT_EQ(merge.GetTransform().LocalScale().y, 1.0f);
    Button<Game::BuyClimberButton>("BuyClimber").TryToBuy();
    EXPECT_FLOAT_EQ(merge.GetTransform().LocalScale().y, 1.0f) << "no replay while it stays visible";
    Seconds(0.3);

    // Merging the three level-1 climbers leaves a level 2 and a level 1: nothing more to merge.
    Click("Merge");
    EXPECT_FALSE(merge.ActiveSelf());
    EXPECT_EQ(Prefs().GetInt("merge_level"), 1);
    EXPECT_EQ(TextOf("Hud/Buttons/Merge/Level"), "Lvl. 2");
    // The price after one merge is 300 + 750 = 1050, shown with one decimal as "1.1k".
    EXPECT_EQ(TextOf("Hud/Buttons/Merge/Price"), "1.1k");
}

TEST_F(PurchaseButtonsTest, PressesOffTheButtonsAreTaps) {
    PrepareInterface();
    LoadWithTutorialDone(0);
    Level().Play();
    Tap({540, 960});
    EXPECT_GT(Movement().SpeedMultiplier(), 0.0f) << "an empty spot of the screen speeds the climb up";
    auto* taps = Find("Hud/Tps").GetComponent<Game::TapsPerSecondView>();
    EXPECT_FLOAT_EQ(taps->taps, 1.0f);
    // The balance is 0, so Speed is disabled here. It still has to keep the press from counting as
    // a tap on the empty screen behind it.
    Click("Speed");
    EXPECT_FLOAT_EQ(taps->taps, 1.0f) << "a press on a button is no tap, even a disabled one";
    Find("Hud").SetActive(false);
    Tap({540, 960});
    EXPECT_FLOAT_EQ(taps->taps, 1.0f) << "no taps once the game panel is hidden";
}

}  // namespace
