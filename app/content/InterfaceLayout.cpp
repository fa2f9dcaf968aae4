#include "app/content/InterfaceLayout.h"

#include "app/content/ContentBehaviours.h"
#include "app/content/ContentColors.h"
#include "app/content/ContentSounds.h"
#include "engine/Runtime.h"
#include "engine/TemplateRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/DropShadow.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/interface/ButtonClickImpact.h"
#include "game/interface/BuyClimberButton.h"
#include "game/interface/EarnedMoneyView.h"
#include "game/interface/EarningTextView.h"
#include "game/interface/LevelNumberView.h"
#include "game/interface/MergeButton.h"
#include "game/interface/MergeButtonClickImpact.h"
#include "game/interface/MoneyCountView.h"
#include "game/interface/SpeedButton.h"
#include "game/interface/StrenghtButton.h"
#include "game/interface/TapControl.h"
#include "game/interface/TapsPerSecondView.h"
#include "game/interface/UnitLevelView.h"
#include "game/interface/UnitsSpeedView.h"
#include "game/interface/UnitsTirednessIncreseView.h"
#include "toolkit/UI/SettingsToggles.h"
#include "toolkit/UI/SimpleSettingsButton.h"
#include "toolkit/UI/UIAnimation.h"

namespace Content {
namespace {

const glm::vec4 kWhite{1.0f};
const glm::vec4 kShadow{0.0f, 0.0f, 0.0f, 0.35f};
const glm::vec4 kCoinText = Hex(0xFFF4D0);

const Engine::Sprite* SpriteNamed(const char* name) {
    return Engine::CanvasSystem::Of(Engine::Runtime::Current()).Atlas().Find(name);
}

/// A new interface element: anchored at `anchor` (fractions of the parent), pivot, position
/// from the anchor in canvas units, and size.
Engine::SceneObject* Element(Engine::SceneObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 pivot,
                             glm::vec2 position, glm::vec2 size) {
    Engine::SceneObject* o = parent.CreateChild(name);
    auto& rect = Engine::RectTransform::On(*o);
    rect.SetAnchors(anchor, anchor);
    rect.SetPivot(pivot);
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(size);
    return o;
}

/// An element stretched over its whole parent.
Engine::SceneObject* Stretched(Engine::SceneObject& parent, const std::string& name) {
    Engine::SceneObject* o = parent.CreateChild(name);
    auto& rect = Engine::RectTransform::On(*o);
    rect.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rect.SetSizeDelta({0.0f, 0.0f});
    return o;
}

Engine::Image* AddImage(Engine::SceneObject& o, const char* sprite, glm::vec4 color = kWhite, bool sliced = false,
                        bool raycast = false) {
    auto* image = o.AddComponent<Engine::Image>();
    if (sprite) image->SetSprite(SpriteNamed(sprite));
    image->SetColor(color);
    image->SetType(sliced ? Engine::ImageType::Sliced : Engine::ImageType::Simple);
    image->SetPreserveAspect(!sliced && sprite != nullptr);
    image->SetRaycastTarget(raycast);
    return image;
}

Engine::Text* AddText(Engine::SceneObject& o, const std::string& text, int size, bool bold,
                      Engine::TextAnchor align = Engine::TextAnchor::MiddleCenter, glm::vec4 color = kWhite) {
    auto* label = o.AddComponent<Engine::Text>();
    label->SetText(text);
    label->SetFontSize(size);
    label->SetStyle(bold ? Engine::FontStyle::Bold : Engine::FontStyle::Normal);
    label->SetAlignment(align);
    label->SetColor(color);
    label->SetRaycastTarget(false);
    auto* shadow = o.AddComponent<Engine::DropShadow>();
    shadow->SetEffectColor(kShadow);
    shadow->SetEffectDistance({3.0f, -5.0f});
    return label;
}

Engine::Text* Label(Engine::SceneObject& parent, const std::string& name, const std::string& text, int size,
                    bool bold, glm::vec2 anchor, glm::vec2 pivot, glm::vec2 position, glm::vec2 boxSize,
                    Engine::TextAnchor align = Engine::TextAnchor::MiddleCenter, glm::vec4 color = kWhite) {
    return AddText(*Element(parent, name, anchor, pivot, position, boxSize), text, size, bold, align, color);
}

/// A rounded button with a darker bottom edge and a caption; pressed it shrinks a little.
Engine::Button* CaptionButton(Engine::SceneObject& parent, const std::string& name, const std::string& caption,
                              const char* sprite, glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    Engine::SceneObject* o = Element(parent, name, anchor, {0.5f, 0.5f}, position, size);
    auto* bg = AddImage(*o, sprite, kWhite, true, true);
    auto* button = o->AddComponent<Engine::Button>();
    button->SetTargetGraphic(bg);
    o->AddComponent<Game::ButtonClickImpact>();
    Engine::SceneObject* text = Stretched(*o, "Caption");
    AddText(*text, caption, static_cast<int>(size.y * 0.42f), true);
    return button;
}

template <class Purchase, class ClickFeedback = Game::ButtonClickImpact>
InterfaceLayout::PurchaseButton PurchaseButton(Engine::SceneObject& row, const std::string& name, const char* icon,
                                               const char* sprite, float x) {
    InterfaceLayout::PurchaseButton b;
    b.root = Element(row, name, {0.0f, 0.5f}, {0.5f, 0.5f}, {x, 0.0f}, {240.0f, 260.0f});
    b.root->AddComponent<Engine::CanvasGroup>();
    b.background = AddImage(*b.root, sprite, kWhite, true, true);
    b.button = b.root->AddComponent<Engine::Button>();
    b.button->SetTargetGraphic(b.background);
    AddImage(*Element(*b.root, "Icon", {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -18.0f}, {118.0f, 118.0f}), icon);
    b.level = Label(*b.root, "Level", "Lvl. 1", 38, false, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 86.0f}, {230.0f, 48.0f});
    AddImage(*Element(*b.root, "Coin", {0.5f, 0.0f}, {0.5f, 0.5f}, {-62.0f, 50.0f}, {46.0f, 46.0f}), "coin");
    b.price = Label(*b.root, "Price", "100", 46, true, {0.5f, 0.0f}, {0.0f, 0.5f}, {-34.0f, 50.0f}, {140.0f, 56.0f},
                    Engine::TextAnchor::MiddleLeft, kCoinText);
    auto* purchase = b.root->AddComponent<Purchase>();
    purchase->SetLevelDisplay(b.level);
    purchase->SetPriceDisplay(b.price);
    purchase->SetBgImage(b.background);
    purchase->SetEnableSprite(SpriteNamed(sprite));
    purchase->SetDisableSprite(SpriteNamed("button_grey"));
    b.root->AddComponent<ClickFeedback>();
    return b;
}

/// One item of the settings panel: a toggle whose picture swaps between its on and off icons.
Engine::Toggle* SettingsToggle(Engine::SceneObject& panel, const std::string& name, const char* on, const char* off,
                               float y) {
    Engine::SceneObject* o = Element(panel, name, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, y}, {112.0f, 112.0f});
    auto* image = AddImage(*o, on, kWhite, false, true);
    auto* toggle = o->AddComponent<Engine::Toggle>();
    toggle->SetTargetGraphic(image);
    toggle->SetIsOnWithoutNotify(true);
    auto* swap = o->AddComponent<QuickPrototyping::UI::ImageToggle>();
    swap->SetTargetImage(image);
    swap->SetSprites(SpriteNamed(on), SpriteNamed(off));
    return toggle;
}

/// A dimmed full-screen panel with a card, a title and one control; faded in by the interface.
Engine::SceneObject* EndPanel(Engine::SceneObject& canvas, const std::string& name, const std::string& title,
                              glm::vec4 titleColor) {
    Engine::SceneObject* panel = Stretched(canvas, name);
    panel->AddComponent<Engine::CanvasGroup>();
    AddImage(*panel, nullptr, {0.05f, 0.07f, 0.12f, 0.45f}, false, true);
    Engine::SceneObject* card = Element(*panel, "Card", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 60.0f}, {860.0f, 760.0f});
    AddImage(*card, "panel", {1.0f, 1.0f, 1.0f, 0.96f}, true);
    Label(*card, "Title", title, 104, true, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -70.0f}, {820.0f, 140.0f},
          Engine::TextAnchor::MiddleCenter, titleColor);
    return panel;
}

}  // namespace

InterfaceLayout BuildInterface(Engine::Runtime& runtime) {
    InterfaceLayout ui;
    ui.canvas = runtime.CreateObject("UI");
    auto* canvas = ui.canvas->AddComponent<Engine::Canvas>();
    canvas->SetReferenceResolution({1080.0f, 1920.0f});
    canvas->SetMatchWidthOrHeight(0.0f);
    Engine::SceneObject& root = *ui.canvas;

    // Labels over the world go lowest, under every panel.
    ui.labelContainer = Stretched(root, "WorldLabels");

    // Climbing readouts: the tap area over everything, taps per second and the speed gauge on
    // the right edge.
    ui.gamePanel = Stretched(root, "GamePanel");
    ui.tapsPerSecond = Label(*ui.gamePanel, "TapsPerSecond", "TPS: 0.00", 44, true, {1.0f, 0.5f}, {1.0f, 0.5f},
                             {-36.0f, 330.0f}, {300.0f, 60.0f}, Engine::TextAnchor::MiddleRight);
    auto* tps = ui.tapsPerSecond->GetObject().AddComponent<Game::TapsPerSecondView>();
    tps->SetTextDisplay(ui.tapsPerSecond);
    // Every press off the buttons while the panel is up is a tap.
    ui.tapArea = ui.gamePanel;
    ui.gamePanel->AddComponent<Game::TapControl>()->SetTapsPerSecondView(tps);
    Engine::SceneObject* gauge = Element(*ui.gamePanel, "SpeedGauge", {1.0f, 0.5f}, {1.0f, 0.5f}, {-52.0f, -10.0f},
                                         {64.0f, 560.0f});
    AddImage(*gauge, "rounded_rect", {0.0f, 0.0f, 0.0f, 0.28f}, true);
    Engine::SceneObject* fill = Element(*gauge, "Fill", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {44.0f, 540.0f});
    ui.speedGauge = AddImage(*fill, nullptr, Hex(0xFFB300));
    ui.speedGauge->SetType(Engine::ImageType::Filled);
    ui.speedGauge->SetFillMethod(Engine::FillMethod::Vertical);
    ui.speedGauge->SetFillOrigin(Engine::FillOrigin::Bottom);
    ui.speedGauge->SetFillAmount(0.0f);
    fill->AddComponent<Game::UnitsSpeedView>()->SetFill(ui.speedGauge);
    Label(*gauge, "Caption", "SPEED", 30, true, {0.5f, 0.0f}, {0.5f, 1.0f}, {0.0f, -8.0f}, {160.0f, 40.0f});
    // Shown from the start (under the start panel); the lose and win panels hide it.

    // The start panel: the purchase row at the bottom and the big call to tap above it.
    ui.startPanel = Stretched(root, "StartPanel");
    Engine::SceneObject* play = Element(*ui.startPanel, "PlayButton", {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 330.0f},
                                        {1000.0f, 420.0f});
    AddImage(*play, nullptr, {1.0f, 1.0f, 1.0f, 0.0f}, false, true);
    ui.playButton = play->AddComponent<Engine::Button>();
    play->AddComponent<Game::ButtonClickImpact>();
    Engine::SceneObject* call = Element(*play, "Call", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 20.0f}, {860.0f, 170.0f});
    AddImage(*call, "rounded_rect", {0.06f, 0.08f, 0.14f, 0.45f}, true);
    AddText(*Stretched(*call, "Text"), "TAP TO CLIMB", 100, true);
    call->AddComponent<PulseScale>();
    AddImage(*Element(*play, "Hand", {0.5f, 0.5f}, {0.5f, 1.0f}, {150.0f, -40.0f}, {150.0f, 150.0f}), "hand");
    ui.buttonsContainer = Element(*ui.startPanel, "PurchaseButtons", {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 40.0f},
                                  {1020.0f, 260.0f});
    ui.buyClimber = PurchaseButton<Game::BuyClimberButton>(*ui.buttonsContainer, "BuyClimberButton",
                                                           "icon_buy_climber", "button_green", 120.0f);
    ui.merge = PurchaseButton<Game::MergeButton, Game::MergeButtonClickImpact>(*ui.buttonsContainer, "MergeButton",
                                                                               "icon_merge", "button_orange", 380.0f);
    ui.speed = PurchaseButton<Game::SpeedButton>(*ui.buttonsContainer, "SpeedButton", "icon_speed", "button_blue",
                                                 640.0f);
    ui.stamina = PurchaseButton<Game::StrenghtButton>(*ui.buttonsContainer, "StaminaButton", "icon_stamina",
                                                      "button_blue", 900.0f);
    ui.tutorialPointer = Element(*ui.startPanel, "TutorialPointer", {0.0f, 0.0f}, {0.3f, 1.0f}, {160.0f, 300.0f},
                                 {150.0f, 150.0f});
    AddImage(*ui.tutorialPointer, "hand");
    ui.tutorialPointer->AddComponent<PulseScale>();
    ui.tutorialPointer->SetActive(false);

    // Top bar: level number in the middle, balance with its coin on the right.
    ui.levelNumber = Label(root, "LevelNumber", "Level 1", 72, true, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -46.0f},
                           {500.0f, 100.0f});
    ui.levelNumber->GetObject().AddComponent<Game::LevelNumberView>()->SetLevelNubmerDisplay(ui.levelNumber);
    ui.coinIcon = Element(root, "Coin", {1.0f, 1.0f}, {0.5f, 0.5f}, {-76.0f, -96.0f}, {84.0f, 84.0f});
    AddImage(*ui.coinIcon, "coin");
    ui.balance = Label(root, "Balance", "0", 68, true, {1.0f, 1.0f}, {1.0f, 0.5f}, {-132.0f, -96.0f}, {380.0f, 90.0f},
                       Engine::TextAnchor::MiddleRight, kCoinText);
    auto* money = ui.balance->GetObject().AddComponent<Game::MoneyCountView>();
    money->SetCountDisplay(ui.balance);
    money->SetMoneyIcon(&ui.coinIcon->GetTransform());

    // Debug figures under the top bar on the left, shown from the debug console.
    ui.debugPanel = Element(root, "DebugPanel", {0.0f, 1.0f}, {0.0f, 1.0f}, {30.0f, -210.0f}, {520.0f, 170.0f});
    AddImage(*ui.debugPanel, "rounded_rect", {0.0f, 0.0f, 0.0f, 0.35f}, true);
    ui.tirednessFigures = Label(*ui.debugPanel, "Tiredness", "Tiredness increse\nCurrent: 0.00\nsafe distance: 0.00\n",
                                34, false, {0.0f, 1.0f}, {0.0f, 1.0f}, {18.0f, -12.0f}, {490.0f, 150.0f},
                                Engine::TextAnchor::UpperLeft);
    ui.tirednessFigures->GetObject().AddComponent<Game::UnitsTirednessIncreseView>()->SetTextDisplay(ui.tirednessFigures);
    ui.debugPanel->SetActive(false);

    // Lose and win panels.
    ui.losePanel = EndPanel(root, "LosePanel", "OUT OF BREATH", Hex(0xE53935));
    Engine::SceneObject* loseCard = ui.losePanel->FindChild("Card");
    Label(*loseCard, "Hint", "Buy climbers, merge them\nand train stamina", 48, false, {0.5f, 0.5f}, {0.5f, 0.5f},
          {0.0f, 40.0f}, {800.0f, 160.0f}, Engine::TextAnchor::MiddleCenter, Hex(0x37393F));
    ui.retryButton = CaptionButton(*loseCard, "RetryButton", "RETRY", "button_green", {0.5f, 0.0f}, {0.0f, 150.0f},
                                   {520.0f, 170.0f});
    ui.losePanel->SetActive(false);

    ui.winPanel = EndPanel(root, "WinPanel", "SUMMIT!", Hex(0xFB8C00));
    Engine::SceneObject* winCard = ui.winPanel->FindChild("Card");
    Label(*winCard, "Earned", "EARNED", 44, true, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 110.0f}, {600.0f, 60.0f},
          Engine::TextAnchor::MiddleCenter, Hex(0x6A6F7A));
    AddImage(*Element(*winCard, "Coin", {0.5f, 0.5f}, {0.5f, 0.5f}, {-170.0f, 10.0f}, {110.0f, 110.0f}), "coin");
    ui.earnedMoney = Label(*winCard, "EarnedMoney", "0", 110, true, {0.5f, 0.5f}, {0.0f, 0.5f}, {-100.0f, 10.0f},
                           {420.0f, 130.0f}, Engine::TextAnchor::MiddleLeft, Hex(0xFFB300));
    ui.earnedMoneyView = ui.earnedMoney->GetObject().AddComponent<Game::EarnedMoneyView>();
    ui.earnedMoneyView->SetEarndeDisplay(ui.earnedMoney);
    ui.continueButton = CaptionButton(*winCard, "ContinueButton", "CONTINUE", "button_green", {0.5f, 0.0f},
                                      {0.0f, 150.0f}, {560.0f, 170.0f});
    ui.winPanel->SetActive(false);

    // The clouds overlay: a soft white bank over the whole screen.
    ui.cloudsOverlay = Stretched(root, "CloudsOverlay");
    ui.cloudsOverlay->AddComponent<Engine::CanvasGroup>();
    AddImage(*ui.cloudsOverlay, nullptr, {0.97f, 0.98f, 1.0f, 1.0f}, false, true);
    const glm::vec3 clouds[] = {{-200, 700, 900}, {400, 520, 1000}, {-350, 100, 1100}, {300, -300, 1000},
                                {-150, -700, 1200}, {420, -820, 900}};
    int n = 0;
    for (const glm::vec3& c : clouds)
        AddImage(*Element(*ui.cloudsOverlay, "Cloud" + std::to_string(n++), {0.5f, 0.5f}, {0.5f, 0.5f}, {c.x, c.y},
                          {c.z, c.z * 0.6f}),
                 "cloud", {1.0f, 1.0f, 1.0f, 0.9f});
    ui.cloudsOverlay->SetActive(false);

    // Settings: the gear at the top left opens a column of three toggles with a cascade.
    ui.gear = Element(root, "SettingsGear", {0.0f, 1.0f}, {0.5f, 0.5f}, {96.0f, -96.0f}, {120.0f, 120.0f});
    AddImage(*ui.gear, "circle", {0.06f, 0.08f, 0.14f, 0.35f}, false, true);
    AddImage(*Stretched(*ui.gear, "Icon"), "gear");
    ui.gear->AddComponent<Engine::Button>();
    Engine::SceneObject* area = Element(root, "SettingsArea", {0.0f, 1.0f}, {0.5f, 1.0f}, {96.0f, -170.0f},
                                        {150.0f, 420.0f});
    ui.settingsPanel = Stretched(*area, "SettingsPanel");
    AddImage(*ui.settingsPanel, "panel", {0.1f, 0.12f, 0.18f, 0.55f}, true);
    ui.musicToggle = SettingsToggle(*ui.settingsPanel, "MusicToggle", "icon_music_on", "icon_music_off", -20.0f);
    ui.musicToggle->GetObject().AddComponent<QuickPrototyping::UI::MusicToggle>();
    ui.soundToggle = SettingsToggle(*ui.settingsPanel, "SoundToggle", "icon_sound_on", "icon_sound_off", -150.0f);
    ui.soundToggle->GetObject().AddComponent<QuickPrototyping::UI::SoundToggle>();
    ui.vibrationToggle =
        SettingsToggle(*ui.settingsPanel, "VibrationToggle", "icon_vibration_on", "icon_vibration_off", -280.0f);
    ui.vibrationToggle->GetObject().AddComponent<QuickPrototyping::UI::VibrationToggle>();

    auto* click = ui.gear->AddComponent<QuickPrototyping::UI::ScaleUpDownAnimation>();
    click->SetAdditionalSize(0.12f);
    click->ScaleUpSettings().SetDuration(0.08f);
    click->ScaleDownSettings().SetDuration(0.12f);
    auto* open = ui.gear->AddComponent<QuickPrototyping::UI::RotateAnimation>();
    open->SetEndRotation(-90.0f);
    open->Settings().SetDuration(0.3f);
    auto* close = ui.gear->AddComponent<QuickPrototyping::UI::RotateAnimation>();
    close->SetEndRotation(0.0f);
    close->Settings().SetDuration(0.3f);
    auto* gear = ui.gear->AddComponent<QuickPrototyping::UI::SimpleSettingsButton>();
    gear->SetPanel(&Engine::RectTransform::On(*ui.settingsPanel));
    gear->SetGearAnimations(click, open, close);
    gear->SetOpenSound(ContentSounds::SoftClick(), 0.8f, 1.1f);
    gear->SetCloseSound(ContentSounds::SoftClick(), 0.8f, 0.9f);
    return ui;
}

void RegisterInterfaceContent(Engine::Runtime& runtime) {
    auto& registry = runtime.GetModule<Engine::TemplateRegistry>();
    registry.Register(Engine::ObjectTemplate("LevelLabel", [](Engine::SceneObject& root) {
        auto& rect = Engine::RectTransform::On(root);
        rect.SetSizeDelta({150.0f, 64.0f});
        AddImage(root, "rounded_rect", {0.08f, 0.1f, 0.16f, 0.55f}, true);
        Engine::SceneObject* text = Stretched(root, "Text");
        auto* label = AddText(*text, "Lvl 1", 40, true);
        auto* view = root.AddComponent<Game::UnitLevelView>();
        view->SetLevelDisplay(label);
        view->SetClampToTheCanvasBoundaries(true);
    }));
    registry.Register(Engine::ObjectTemplate("EarningText", [](Engine::SceneObject& root) {
        auto& rect = Engine::RectTransform::On(root);
        rect.SetSizeDelta({220.0f, 80.0f});
        auto* text = AddText(root, "1$", 58, true, Engine::TextAnchor::MiddleCenter, Hex(0xFFE082));
        root.AddComponent<Game::EarningTextView>()->SetTextDisplay(text);
    }));
}

}  // namespace Content
