/*
 * Checks how the screen's panels and the cloud overlay appear and disappear. The fixture builds
 * the panels on one canvas and hands them to UIManager. The tests then open a panel or switch the
 * clouds, let time pass, and read alpha, active state, recorded clicks and the earned money text.
 * Time is the main input: the checks sit just before, inside and just after each delay or fade, so
 * changing a duration in UIManager means changing the waits here.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "RuntimeFixture.h"
#include "engine/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/interface/EarnedMoneyView.h"
#include "game/interface/UIManager.h"

namespace {

// The panels of the game screen on a canvas of its own; no level is needed to open them.
class PanelsTest : public RuntimeFixture {
protected:
    PanelsTest() {
        Engine::SceneObject* canvas = R().CreateObject("Canvas");
        canvas->AddComponent<Engine::Canvas>();
        ui = canvas->AddComponent<Game::UIManager>();
        game = Panel(*canvas, "Game", true);
        lose = Panel(*canvas, "Lose", false);
        win = Panel(*canvas, "Win", false);
        for (Engine::SceneObject* panel : {lose, win}) {
            // A full-screen button, so a click anywhere reaches it once the panel takes clicks.
            auto* button = panel->AddComponent<Engine::Button>();
            // Clicks are collected by panel name, so a test sees which panel took the click as
            // well as whether one did.
            button->OnClick.AddUnowned([this, panel] { clicks += panel->Name(); });
        }
        Engine::SceneObject* counter = win->CreateChild("Earned");
        Engine::RectTransform::On(*counter).SetSizeDelta({400, 100});
        earnedText = counter->AddComponent<Engine::Text>();
        // The text lies over the full-screen button of the win panel, so it is kept out of the hit
        // test.
        earnedText->SetRaycastTarget(false);
        ui->SetEarnedMoneyView(counter->AddComponent<Game::EarnedMoneyView>());
        ui->SetGamePanel(game);
        ui->SetLosePanel(lose->GetComponent<Engine::CanvasGroup>());
        ui->SetWinPanel(win);  // an object without a group gets one
        Engine::SceneObject* clouds = Panel(*canvas, "Clouds", false);
        cloudsImage = clouds->GetComponent<Engine::Image>();
        cloudsImage->SetRaycastTarget(false);
        cloudsImage->SetColor({0.9f, 0.95f, 1.0f, 1.0f});
        ui->SetCloudsUi(cloudsImage);
    }

    // Anchors at opposite corners with a zero size delta stretch the panel over the whole canvas.
    // Lose gets its group here, while Win is left without one so that SetWinPanel has to add it.
    Engine::SceneObject* Panel(Engine::SceneObject& canvas, const std::string& name, bool active) {
        Engine::SceneObject* o = canvas.CreateChild(name);
        auto& rt = Engine::RectTransform::On(*o);
        rt.SetAnchors({0, 0}, {1, 1});
        rt.SetSizeDelta({0, 0});
        o->AddComponent<Engine::Image>();
        if (name == "Lose") o->AddComponent<Engine::CanvasGroup>();
        o->SetActive(active);
        return o;
    }
    void TapScreen() {
        R().GetInput().PressPointer({540, 960});
        Frames(1);
        R().GetInput().ReleasePointer();
        Frames(1);
    }
    // The panel must have a group, as the result of the lookup is used without a null check. Win
    // has one only after SetWinPanel.
    float Alpha(Engine::SceneObject* panel) { return panel->GetComponent<Engine::CanvasGroup>()->Alpha(); }

    Game::UIManager* ui = nullptr;
    Engine::SceneObject* game = nullptr;
    Engine::SceneObject* lose = nullptr;
    Engine::SceneObject* win = nullptr;
    Engine::Text* earnedText = nullptr;
    Engine::Image* cloudsImage = nullptr;
    std::string clicks;
};

TEST_F(PanelsTest, PanelsFadeInAfterTheirDelayAndOnlyThenTakeClicks) {
    struct Case {
        const char* name;
        std::function<void(Game::UIManager&)> open;
        double delay;
    };
    const Case cases[] = {
        {"Lose", [](Game::UIManager& u) { u.OpenLosePanel(); }, 1.0},
        {"Win", [](Game::UIManager& u) { u.OpenWinPanel(2500); }, 13.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::SceneObject* panel = std::string(c.name) == "Lose" ? lose : win;
        // The case before switched the game panel off, so it is turned on again to make the next
        // check mean something.
        game->SetActive(true);
        clicks.clear();
        c.open(*ui);
        EXPECT_FALSE(game->ActiveSelf()) << "the game panel goes at once";
        EXPECT_TRUE(panel->ActiveSelf());
        EXPECT_EQ(Alpha(panel), 0.0f);
        // For Lose the checks fall at 0.95 seconds, about 1.1 and about 1.25, plus two frames for
        // each tap: before the fade, within it and after it.
        Seconds(c.delay - 0.05);
        EXPECT_EQ(Alpha(panel), 0.0f) << "still invisible just before the delay ends";
        TapScreen();
        EXPECT_EQ(clicks, "");
        Seconds(0.15);
        EXPECT_GT(Alpha(panel), 0.0f);
        EXPECT_LT(Alpha(panel), 1.0f);
        TapScreen();
        EXPECT_EQ(clicks, "") << "no clicks while it fades";
        Seconds(0.15);
        EXPECT_EQ(Alpha(panel), 1.0f);
        TapScreen();
        EXPECT_EQ(clicks, c.name);
        // An open panel covers the whole screen and could take the clicks meant for the next one.
        panel->SetActive(false);
    }
}

TEST_F(PanelsTest, WinPanelCountsTheEarnedMoneyUpOnceShown) {
    ui->OpenWinPanel(2500);
    Seconds(13.0);
    EXPECT_EQ(earnedText->GetText(), "") << "the counter waits for the panel";
    Seconds(0.3);
    EXPECT_NE(earnedText->GetText(), "") << "counting has begun";
    // Amounts from 1000 up are written with a k, so a text without one is still below that.
    EXPECT_EQ(earnedText->GetText().find('k'), std::string::npos) << "from zero, just begun";
    std::string seen;
    for (int i = 0; i < 130; ++i) {
        Frames(1);
        // The text is sampled in each frame, because 1.2k stands only while the amount is between
        // 1150 and 1249. A counter that jumped straight to 2500 would never show it.
        if (earnedText->GetText() == "1.2k") seen = "1.2k";
    }
    EXPECT_EQ(seen, "1.2k") << "passes through the amounts on the way";
    EXPECT_EQ(earnedText->GetText(), "2.5k");

    // Nothing earned reads 0 all along.
    auto* counter = earnedText->GetObject().GetComponent<Game::EarnedMoneyView>();
    // The counter has just shown 2.5k. It must start from zero again and not count down from the
    // old amount, so the very first frame already has to read 0.
    counter->AnimateTo(0);
    for (int i = 0; i < 130; ++i) {
        Frames(1);
        ASSERT_EQ(earnedText->GetText(), "0") << "frame " << i;
    }
}

TEST_F(PanelsTest, CloudsFadeInFromClearAndOutToHidden) {
    Engine::SceneObject& clouds = cloudsImage->GetObject();
    EXPECT_EQ(clouds.GetComponent<Engine::CanvasGroup>(), nullptr) << "this overlay fades its image";
    // Already opaque: the fade still starts from transparent, keeping the colour.
    ui->EnableClouds(0.5f);
    EXPECT_TRUE(clouds.ActiveSelf());
    // No frame has run yet, so the alpha is cleared in the call itself, while red, green and blue
    // stay as set.
    EXPECT_EQ(cloudsImage->Color(), glm::vec4(0.9f, 0.95f, 1.0f, 0.0f));
    Seconds(0.25);
    EXPECT_GT(cloudsImage->Color().a, 0.3f);
    EXPECT_LT(cloudsImage->Color().a, 1.0f);
    // 0.25 + 0.3 = 0.55 seconds, just past the half second fade.
    Seconds(0.3);
    EXPECT_EQ(cloudsImage->Color().a, 1.0f);

    ui->DisableClouds(0.5f);
    Seconds(0.25);
    // The object stays active while it fades and is switched off at the end. Switching it off at
    // once would cut the fade short.
    EXPECT_TRUE(clouds.ActiveSelf());
    EXPECT_LT(cloudsImage->Color().a, 0.9f);
    Seconds(0.3);
    EXPECT_FALSE(clouds.ActiveSelf());
    EXPECT_EQ(cloudsImage->Color().a, 0.0f);

    // Clouds called back in while they fade out stay.
    ui->EnableClouds(0.5f);
    Seconds(0.6);
    ui->DisableClouds(0.5f);
    // The fade out has 0.3 seconds left when the clouds are called back. If it went on, it would
    // hide them during the one second wait below.
    Seconds(0.2);
    ui->EnableClouds(0.5f);
    Seconds(1.0);
    EXPECT_TRUE(clouds.ActiveSelf());
    EXPECT_EQ(cloudsImage->Color().a, 1.0f);
}

}  // namespace

TEST_F(PanelsTest, CloudsWithACanvasGroupFadeAsAWhole) {
    Engine::SceneObject& clouds = cloudsImage->GetObject();
    // The group is added after the fixture has already passed the image to SetCloudsUi. The choice
    // between fading the image and fading the group therefore has to be made later than that, when
    // the clouds are switched.
    auto* group = clouds.AddComponent<Engine::CanvasGroup>();
    ui->EnableClouds(0.5f);
    EXPECT_EQ(group->Alpha(), 0.0f);
    EXPECT_EQ(cloudsImage->Color().a, 1.0f) << "the image keeps its colour";
    Seconds(0.6);
    EXPECT_EQ(group->Alpha(), 1.0f);
    ui->DisableClouds(0.5f);
    Seconds(0.6);
    EXPECT_EQ(group->Alpha(), 0.0f);
    EXPECT_FALSE(clouds.ActiveSelf());
}
