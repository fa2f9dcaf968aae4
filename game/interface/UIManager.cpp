/*
 * Switches the level's panels, spawns unit level labels and fades the clouds overlay. The lose and
 * win panels both open through OpenPanel, which hides the game panel and starts a delayed fade-in.
 * The win panel's tween and amount are kept so that ShowWinPanelNow can cut the wait short. Both
 * cloud fades share one tween through FadeClouds.
 */
#include "game/interface/UIManager.h"

#include "appcore/pools/Pool.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/interface/EarnedMoneyView.h"
#include "game/interface/UnitLevelView.h"
#include "toolkit/TweenExtensions.h"

namespace Game {
namespace {
constexpr float kPanelFade = 0.25f;
constexpr float kLosePanelDelay = 1.0f;
// The finish animation and the camera's flight to the finish play meanwhile.
constexpr float kWinPanelDelay = 13.0f;
}  // namespace

void UIManager::SetActive(const Engine::Ref<Engine::SceneObject>& object, bool active) {
    if (auto* o = object.Get()) o->SetActive(active);
}

// Fading needs a canvas group, so a panel without one gets it here.
Engine::CanvasGroup* UIManager::GroupOf(Engine::SceneObject* panel) {
    if (!panel) return nullptr;
    if (auto* group = panel->GetComponent<Engine::CanvasGroup>()) return group;
    return panel->AddComponent<Engine::CanvasGroup>();
}

AppCore::Pool* UIManager::EarningTextPool() const { return _earningTextPool.Get(); }
void UIManager::SetEarningTextPool(AppCore::Pool* pool) { _earningTextPool = pool; }
void UIManager::SetUiContainer(Engine::Transform* container) {
    _uiContainer = container ? &container->Object() : nullptr;
}
void UIManager::SetEarnedMoneyView(EarnedMoneyView* view) { _earnedMoneyView = view; }
void UIManager::SetLosePanel(Engine::CanvasGroup* panel) { _losePanel = panel; }
void UIManager::SetLosePanel(Engine::SceneObject* panel) { _losePanel = GroupOf(panel); }
void UIManager::SetWinPanel(Engine::CanvasGroup* panel) { _winPanel = panel; }
void UIManager::SetWinPanel(Engine::SceneObject* panel) { _winPanel = GroupOf(panel); }
void UIManager::SetCloudsUi(Engine::Image* clouds) { _cloudsUi = clouds; }
void UIManager::SetCloudsUi(Engine::SceneObject* clouds) {
    _cloudsUi = clouds ? clouds->GetComponent<Engine::Image>() : nullptr;
    // Passing no object just clears the overlay; only an object lacking an image is reported.
    if (clouds && !_cloudsUi) Engine::Log::Error("UIManager: the clouds overlay '" + clouds->Name() + "' has no Image");
}

UnitLevelView* UIManager::SpawnUnitLevelView() {
    if (!_unitLevelViewTemplate.IsValid()) return nullptr;
    Engine::SceneObject* container = _uiContainer.Get();
    // Without a container the labels go under the manager's own object.
    Engine::Transform* parent = container ? &container->GetTransform() : &GetTransform();
    Engine::SceneObject* label = GetRuntime().Instantiate(_unitLevelViewTemplate, parent);
    return label ? label->GetComponentInChildren<UnitLevelView>(true) : nullptr;
}

void UIManager::HideStartPanel() { SetActive(_startPanel, false); }

Engine::Tween UIManager::OpenPanel(Engine::CanvasGroup* panel, float delay, std::function<void()> onShown) {
    // Hidden at once, before the delay and even when there is no panel to open.
    SetActive(_gamePanel, false);
    if (!panel) return {};
    // The panel is active throughout the delay but transparent and not interactable, so its
    // buttons stay dead until the fade ends. Zero alpha is also how ShowWinPanelNow recognises a
    // panel still waiting.
    panel->GetObject().SetActive(true);
    panel->SetInteractable(false);
    panel->SetAlpha(0.0f);
    Engine::Ref<Engine::CanvasGroup> ref(panel);
    return Engine::Tween::To(
        panel, [ref] { return ref ? ref->Alpha() : 0.0f; },
        [ref](float a) {
            if (auto* g = ref.Get()) g->SetAlpha(a);
        },
        1.0f, kPanelFade)
        .SetDelay(delay)
        .OnComplete([ref, onShown = std::move(onShown)] {
            // Runs after delay and fade together: 1.25 s for the lose panel, 13.25 s for the win
            // panel.
            if (auto* g = ref.Get()) g->SetInteractable(true);
            if (onShown) onShown();
        });
}

void UIManager::OpenLosePanel() { OpenPanel(_losePanel.Get(), kLosePanelDelay, {}); }

void UIManager::OpenWinPanel(int earnedMoney) {
    Engine::Ref<EarnedMoneyView> view = _earnedMoneyView;
    // Kept for ShowWinPanelNow, which has to build the callback again with the same amount.
    _winEarnedMoney = earnedMoney;
    // The money starts counting only once the panel is fully shown, so the animation is not spent
    // unseen.
    _winPanelTweener = OpenPanel(_winPanel.Get(), kWinPanelDelay, [view, earnedMoney] {
        if (auto* v = view.Get()) v->AnimateTo(earnedMoney);
    });
}

bool UIManager::ShowWinPanelNow() {
    Engine::CanvasGroup* panel = _winPanel.Get();
    // Only a panel still waiting, unseen: one already fading in goes on as it is.
    if (!panel || !_winPanelTweener.IsActive() || !_winPanelTweener.IsPlaying() || panel->Alpha() > 0.0f) return false;
    // The waiting tween has to go first; left running, it would complete later and start the money
    // animation a second time.
    _winPanelTweener.Kill(false);
    Engine::Ref<EarnedMoneyView> view = _earnedMoneyView;
    _winPanelTweener = OpenPanel(panel, 0.0f, [view, earned = _winEarnedMoney] {
        if (auto* v = view.Get()) v->AnimateTo(earned);
    });
    return true;
}

void UIManager::ChangeDebugPanelState(bool newState) { SetActive(_debugPanel, newState); }

// One fade at a time: a fade-in must not be undone by the end of an earlier fade-out. An
// overlay with a canvas group fades as a whole (its pictures included), else its image's colour.
void UIManager::FadeClouds(float from, float to, float duration) {
    Engine::Image* clouds = _cloudsUi.Get();
    if (!clouds) return;
    QuickPrototyping::TweenExtensions::KillIfActiveAndPlaying(_cloudsTweener, false);
    // Held apart from the faded component because the end of a fade-out switches off the whole
    // object.
    Engine::Ref<Engine::SceneObject> object(&clouds->GetObject());
    if (Engine::CanvasGroup* group = clouds->GetObject().GetComponent<Engine::CanvasGroup>()) {
        Engine::Ref<Engine::CanvasGroup> ref(group);
        _cloudsTweener = Engine::Tween::To(
            group, [ref] { return ref ? ref->Alpha() : 0.0f; },
            [ref](float a) {
                if (auto* g = ref.Get()) g->SetAlpha(a);
            },
            to, duration);
    } else {
        Engine::Ref<Engine::Image> ref(clouds);
        _cloudsTweener = Engine::Tween::ToAlpha(
            clouds, [ref] { return ref ? ref->Color() : glm::vec4(0.0f); },
            [ref](glm::vec4 c) {
                if (auto* i = ref.Get()) i->SetColor(c);
            },
            to, duration);
    }
    // A negative start means "from the current value": a fade-out that interrupts a fade-in at 0.4
    // continues from 0.4 instead of jumping to full.
    if (from >= 0.0f) _cloudsTweener.From(from);
    // Only a fade to nothing switches the overlay off; after a fade-in it must stay active.
    if (to <= 0.0f)
        _cloudsTweener.OnComplete([object] {
            if (auto* o = object.Get()) o->SetActive(false);
        });
}

void UIManager::EnableClouds(float duration) {
    // A finished fade-out left the object inactive, so it is switched on again before fading in.
    if (Engine::Image* clouds = _cloudsUi.Get()) clouds->GetObject().SetActive(true);
    FadeClouds(0.0f, 1.0f, duration);
}

void UIManager::DisableClouds(float duration) { FadeClouds(-1.0f, 0.0f, duration); }

}  // namespace Game
