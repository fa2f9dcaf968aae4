#pragma once
#include <glm/glm.hpp>
#include <string>

namespace Engine {
class Button;
class Image;
class Runtime;
class SceneObject;
class Text;
class Toggle;
}

namespace Game {
class EarnedMoneyView;
}

namespace Content {

/// The pieces of the game screen that the game's components are wired to.
struct InterfaceLayout {
    Engine::SceneObject* canvas = nullptr;
    /// Parent of the climbers' level labels.
    Engine::SceneObject* labelContainer = nullptr;
    /// Parent of the floating earning texts (their pool goes here), above the level labels.
    Engine::SceneObject* earningTexts = nullptr;

    Engine::SceneObject* startPanel = nullptr;
    Engine::Button* playButton = nullptr;
    Engine::SceneObject* tutorialPointer = nullptr;
    /// The row of the four purchase buttons (hidden by the tutorial on a first attempt).
    Engine::SceneObject* buttonsContainer = nullptr;
    struct PurchaseButton {
        Engine::SceneObject* root = nullptr;
        Engine::Button* button = nullptr;
        Engine::Image* background = nullptr;
        Engine::Text* level = nullptr;
        Engine::Text* price = nullptr;
    };
    /// Buy climber, merge, speed, stamina.
    PurchaseButton buyClimber, merge, speed, stamina;

    Engine::SceneObject* gamePanel = nullptr;
    /// The panel that takes taps: while it is up, a press that hits no control is a tap.
    Engine::SceneObject* tapArea = nullptr;
    Engine::Text* tapsPerSecond = nullptr;
    Engine::Image* speedGauge = nullptr;

    Engine::Text* levelNumber = nullptr;
    Engine::SceneObject* coinIcon = nullptr;
    Engine::Text* balance = nullptr;

    Engine::SceneObject* gear = nullptr;
    Engine::SceneObject* settingsPanel = nullptr;
    Engine::Toggle* musicToggle = nullptr;
    Engine::Toggle* soundToggle = nullptr;
    Engine::Toggle* vibrationToggle = nullptr;

    Engine::SceneObject* losePanel = nullptr;
    Engine::Button* retryButton = nullptr;
    Engine::SceneObject* winPanel = nullptr;
    Engine::Text* earnedMoney = nullptr;
    Game::EarnedMoneyView* earnedMoneyView = nullptr;
    Engine::Button* continueButton = nullptr;

    Engine::SceneObject* cloudsOverlay = nullptr;
    Engine::SceneObject* debugPanel = nullptr;
    Engine::Text* tirednessFigures = nullptr;
};

/// The layout asset the game screen is built from ("InterfaceLayout.json" in assets/).
inline constexpr const char* kInterfaceLayoutName = "InterfaceLayout";

/// Builds the game screen on a screen-space canvas from the layout asset of this name (see
/// assets/InterfaceLayout.json): the top bar, the start panel with its play control and the
/// purchase buttons, the climbing readouts, the lose and win panels, the clouds overlay, the
/// debug panel and the settings panel. Every panel starts in the state the level's first stage
/// shows. A layout that is missing or malformed is reported on the log (the file and the place)
/// and the built-in copy of the shipped layout is used instead.
InterfaceLayout BuildInterface(Engine::Runtime& runtime, const std::string& layoutName = kInterfaceLayoutName);

/// Registers the interface's object templates from the same layout asset: "LevelLabel" (a
/// climber's level plate) and "EarningText" (a floating earned amount).
void RegisterInterfaceContent(Engine::Runtime& runtime, const std::string& layoutName = kInterfaceLayoutName);

}  // namespace Content
