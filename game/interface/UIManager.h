#pragma once
#include "engine/Component.h"
#include "engine/EngineObject.h"
#include "engine/ObjectTemplate.h"
#include "engine/tween/Tween.h"

namespace AppCore {
class Pool;
}
namespace Engine {
class CanvasGroup;
class Image;
}  // namespace Engine

namespace Game {

class EarnedMoneyView;
class UnitLevelView;

/// Owns the game screen's panels and overlays and makes the climbers' level labels. Holds no
/// game state. The operations are virtual so that a scene (or a test) can stand in its own.
///
/// Built in code: every reference below is set through its setter before the first call; any
/// may be left out (its part does nothing). The lose and win panels are canvas groups (a panel
/// object given instead gets one); they start inactive. The clouds overlay is a full-screen
/// Image that starts inactive; with a CanvasGroup on the same object the group's alpha is
/// faded (so pictures below it fade along), else the image's colour. The earning-text pool should sit under the screen-space canvas.
class UIManager : public Engine::Component {
public:
    /// Pool of floating earning labels; nullptr when not authored.
    AppCore::Pool* EarningTextPool() const;

    /// A new level label under the interface container; nullptr without a label template.
    virtual UnitLevelView* SpawnUnitLevelView();
    virtual void HideStartPanel();
    /// Hides the game panel; the lose panel fades in after 1 s (0.25 s) and takes clicks after.
    virtual void OpenLosePanel();
    /// Hides the game panel; the win panel fades in after 13 s (0.25 s), then takes clicks and
    /// counts `earnedMoney` (the money earned since the last win) up.
    virtual void OpenWinPanel(int earnedMoney);
    /// The win panel, still waiting out its delay, fades in now (0.25 s) and then counts up as
    /// it would have. False (and nothing changes) when no win panel is waiting: none opened, or
    /// it is fading in or shown already.
    virtual bool ShowWinPanelNow();
    virtual void ChangeDebugPanelState(bool newState);
    /// Shows the clouds overlay and fades it in from transparent (seconds).
    virtual void EnableClouds(float duration);
    /// Fades the clouds overlay out (seconds), then hides it.
    virtual void DisableClouds(float duration);

    // Authoring only.
    void SetEarningTextPool(AppCore::Pool* pool);
    void SetUnitLevelViewTemplate(Engine::ObjectTemplate labelTemplate) { _unitLevelViewTemplate = std::move(labelTemplate); }
    void SetUiContainer(Engine::Transform* container);
    void SetEarnedMoneyView(EarnedMoneyView* view);
    void SetStartPanel(Engine::SceneObject* panel) { _startPanel = panel; }
    void SetGamePanel(Engine::SceneObject* panel) { _gamePanel = panel; }
    void SetLosePanel(Engine::CanvasGroup* panel);
    void SetLosePanel(Engine::SceneObject* panel);
    void SetWinPanel(Engine::CanvasGroup* panel);
    void SetWinPanel(Engine::SceneObject* panel);
    void SetDebugPanel(Engine::SceneObject* panel) { _debugPanel = panel; }
    void SetCloudsUi(Engine::Image* clouds);
    /// The Image on the overlay object (none: the clouds stay off, with an error logged).
    void SetCloudsUi(Engine::SceneObject* clouds);

private:
    static void SetActive(const Engine::Ref<Engine::SceneObject>& object, bool active);
    static Engine::CanvasGroup* GroupOf(Engine::SceneObject* panel);
    /// Shows a panel see-through and unclickable, fading it in after `delay`.
    Engine::Tween OpenPanel(Engine::CanvasGroup* panel, float delay, std::function<void()> onShown);
    /// Fades the clouds' alpha to `to` (from `from` when it is 0 or more); fading out hides them.
    void FadeClouds(float from, float to, float duration);

    Engine::Ref<AppCore::Pool> _earningTextPool;
    Engine::ObjectTemplate _unitLevelViewTemplate;
    Engine::Ref<Engine::SceneObject> _uiContainer;
    Engine::Ref<Engine::Image> _cloudsUi;
    Engine::Ref<EarnedMoneyView> _earnedMoneyView;
    Engine::Ref<Engine::SceneObject> _startPanel;
    Engine::Ref<Engine::SceneObject> _gamePanel;
    Engine::Ref<Engine::CanvasGroup> _losePanel;
    Engine::Ref<Engine::CanvasGroup> _winPanel;
    Engine::Ref<Engine::SceneObject> _debugPanel;
    Engine::Tween _cloudsTweener;
    Engine::Tween _winPanelTweener;  ///< the win panel's delayed fade
    int _winEarnedMoney = 0;
};

}  // namespace Game
