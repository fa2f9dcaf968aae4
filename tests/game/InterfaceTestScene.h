#pragma once
// The test game scene with its interface on a screen-space canvas of 1080 x 1920 (scale 1, so
// canvas units are screen pixels): the four purchase buttons in a container under the game
// panel, the balance readout, the tap control and the tutorial's hand.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "GameTestScene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/interface/BuyClimberButton.h"
#include "game/interface/MergeButton.h"
#include "game/interface/MoneyCountView.h"
#include "game/interface/SpeedButton.h"
#include "game/interface/StrenghtButton.h"
#include "game/interface/TapControl.h"
#include "game/interface/TapsPerSecondView.h"
#include "game/interface/UpgradeButton.h"
#include "game/flow/TutorialController.h"

namespace GameTest {

/// An interface element of a size at a canvas point (the canvas centre is 0, 0).
inline Engine::SceneObject* AddElement(Engine::SceneObject& parent, const std::string& name, glm::vec2 at,
                                       glm::vec2 size) {
    Engine::SceneObject* o = parent.CreateChild(name);
    auto& rt = Engine::RectTransform::On(*o);
    rt.SetAnchoredPosition(at);
    rt.SetSizeDelta(size);
    return o;
}

/// A purchase button: background image, Button, level and price texts below it.
template <class T>
T* AddPurchaseButton(Engine::SceneObject& parent, const std::string& name, glm::vec2 at) {
    Engine::SceneObject* o = AddElement(parent, name, at, {180, 120});
    auto* bg = o->AddComponent<Engine::Image>();
    o->AddComponent<Engine::Button>();
    auto* button = o->AddComponent<T>();
    auto* level = AddElement(*o, "Level", {0, 30}, {180, 50})->AddComponent<Engine::Text>();
    auto* price = AddElement(*o, "Price", {0, -30}, {180, 50})->AddComponent<Engine::Text>();
    auto& atlas = Engine::CanvasSystem::Of(o->GetRuntime()).Atlas();
    button->SetLevelDisplay(level);
    button->SetPriceDisplay(price);
    button->SetBgImage(bg);
    button->SetEnableSprite(atlas.Find("button_green"));
    button->SetDisableSprite(atlas.Find("button_grey"));
    return button;
}

/// Adds the interface to a scene built by BuildScene.
inline void BuildInterface(Engine::Scene& scene) {
    Engine::Runtime& runtime = scene.GetRuntime();
    Engine::SceneObject* canvasObject = runtime.CreateObject("Canvas");
    canvasObject->AddComponent<Engine::Canvas>();
    Engine::SceneObject* hud = AddElement(*canvasObject, "Hud", {0, 0}, {1080, 1920});
    auto* taps = AddElement(*hud, "Tps", {0, 700}, {300, 60})->AddComponent<Game::TapsPerSecondView>();
    hud->AddComponent<Game::TapControl>()->SetTapsPerSecondView(taps);
    Engine::SceneObject* buttons = AddElement(*hud, "Buttons", {0, -700}, {1000, 200});
    AddPurchaseButton<Game::BuyClimberButton>(*buttons, "BuyClimber", {-300, 0});
    AddPurchaseButton<Game::MergeButton>(*buttons, "Merge", {-100, 0});
    AddPurchaseButton<Game::SpeedButton>(*buttons, "Speed", {100, 0});
    AddPurchaseButton<Game::StrenghtButton>(*buttons, "Strenght", {300, 0});
    Engine::SceneObject* balance = AddElement(*hud, "Balance", {0, 850}, {300, 80});
    auto* balanceText = balance->AddComponent<Engine::Text>();
    balanceText->SetRaycastTarget(false);
    balanceText->SetColor({1, 1, 1, 1});
    auto* money = balance->AddComponent<Game::MoneyCountView>();
    money->SetMoneyIcon(&AddElement(*balance, "Coin", {-200, 0}, {60, 60})->GetTransform());

    Engine::SceneObject* hand = AddElement(*canvasObject, "Hand", {0, 0}, {80, 80});
    hand->AddComponent<Engine::Image>()->SetRaycastTarget(false);
    hand->SetActive(false);

    auto* tutorial = runtime.ActiveScene().FindRoot("Tutorial")->GetComponent<Game::TutorialController>();
    tutorial->SetPointer(&Engine::RectTransform::On(*hand));
    tutorial->SetOffset({0, 90, 0});
    tutorial->SetBuyClimberButton(buttons->FindChild("BuyClimber")->GetComponent<Game::BuyClimberButton>());
    tutorial->SetMergeButton(buttons->FindChild("Merge")->GetComponent<Game::MergeButton>());
    tutorial->SetUpgradeButtonsContainer(buttons);
}

/// The game scene with its interface; the store starts as a clean install.
class InterfaceSceneFixture : public GameSceneFixture {
protected:
    void PrepareInterface(int places = 6, const std::string& upgradesJson = kRestfulUpgradesJson) {
        RegisterContent(R(), kLevelJson, upgradesJson);
        R().RegisterScene("Game", [this, places](Engine::Scene& scene) {
            BuildScene(scene, places);
            BuildInterface(scene);
            if (moreInterface) moreInterface(*R().ActiveScene().FindRoot("Canvas"));
        });
    }
    /// Runs on the canvas while the scene is built, after the standard interface.
    std::function<void(Engine::SceneObject& canvas)> moreInterface;
    /// Loads the scene with the tutorial already done (the buttons show), and runs the first frame.
    void LoadWithTutorialDone(int money) {
        Prefs().SetInt("tutorial_compliete", 1);
        Prefs().SetInt("Money", money);
        LoadGame();
        Frames(1);
    }

    Engine::SceneObject& Find(const std::string& path) {
        Engine::SceneObject* o = R().ActiveScene().FindRoot("Canvas");
        size_t start = 0;
        while (o && start < path.size()) {
            const size_t slash = path.find('/', start);
            o = o->FindChild(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
            start = slash == std::string::npos ? path.size() : slash + 1;
        }
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    template <class T>
    T& Button(const std::string& name) {
        return *Find("Hud/Buttons/" + name).GetComponent<T>();
    }
    std::string TextOf(const std::string& path) { return Find(path).GetComponent<Engine::Text>()->GetText(); }
    bool Interactable(const std::string& buttonName) {
        return Find("Hud/Buttons/" + buttonName).GetComponent<Engine::Button>()->IsInteractable();
    }
    Game::TutorialController& Tutorial() {
        return *R().ActiveScene().FindRoot("Tutorial")->GetComponent<Game::TutorialController>();
    }
    /// The screen point at the centre of an element.
    glm::vec2 ScreenPointOf(Engine::SceneObject& o) {
        Engine::CanvasSystem::Of(R()).UpdateLayout();
        return glm::vec2(o.GetTransform().Position());
    }
    /// Presses and releases the scripted pointer at a screen point, one frame step each.
    void Tap(glm::vec2 at) {
        R().GetInput().PressPointer(at);
        Frames(1);
        R().GetInput().ReleasePointer();
        Frames(1);
    }
    void Click(const std::string& buttonName) { Tap(ScreenPointOf(Find("Hud/Buttons/" + buttonName))); }
};

}  // namespace GameTest
