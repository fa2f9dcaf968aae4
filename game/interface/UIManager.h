#pragma once
#include "engine/Component.h"
#include "engine/EngineObject.h"
#include "engine/ObjectTemplate.h"

namespace AppCore {
class Pool;
}

namespace Game {

class UnitLevelView;

/// Owns the game screen's panels and overlays and makes the climbers' level labels. Holds no
/// game state. The operations are virtual so that a scene (or a test) can stand in its own.
class UIManager : public Engine::Component {
public:
    /// Pool of floating earning labels; nullptr when not authored.
    AppCore::Pool* EarningTextPool() const;

    /// A new level label under the interface container; nullptr without a label template.
    virtual UnitLevelView* SpawnUnitLevelView();
    virtual void HideStartPanel();
    virtual void OpenLosePanel();
    /// earnedMoney: the money earned since the last win, counted up on the panel.
    virtual void OpenWinPanel(int earnedMoney);
    virtual void ChangeDebugPanelState(bool newState);
    /// Fades the clouds overlay in (seconds).
    virtual void EnableClouds(float duration);
    /// Fades the clouds overlay out (seconds), then hides it.
    virtual void DisableClouds(float duration);

    // Authoring only.
    void SetEarningTextPool(AppCore::Pool* pool);
    void SetUnitLevelViewTemplate(Engine::ObjectTemplate labelTemplate) { _unitLevelViewTemplate = std::move(labelTemplate); }
    void SetUiContainer(Engine::Transform* container);
    void SetStartPanel(Engine::SceneObject* panel) { _startPanel = panel; }
    void SetGamePanel(Engine::SceneObject* panel) { _gamePanel = panel; }
    void SetLosePanel(Engine::SceneObject* panel) { _losePanel = panel; }
    void SetWinPanel(Engine::SceneObject* panel) { _winPanel = panel; }
    void SetDebugPanel(Engine::SceneObject* panel) { _debugPanel = panel; }
    void SetCloudsUi(Engine::SceneObject* clouds) { _cloudsUi = clouds; }

private:
    static void SetActive(const Engine::Ref<Engine::SceneObject>& object, bool active);

    Engine::Ref<AppCore::Pool> _earningTextPool;
    Engine::ObjectTemplate _unitLevelViewTemplate;
    Engine::Ref<Engine::SceneObject> _uiContainer;
    Engine::Ref<Engine::SceneObject> _cloudsUi;
    Engine::Ref<Engine::SceneObject> _startPanel;
    Engine::Ref<Engine::SceneObject> _gamePanel;
    Engine::Ref<Engine::SceneObject> _losePanel;
    Engine::Ref<Engine::SceneObject> _winPanel;
    Engine::Ref<Engine::SceneObject> _debugPanel;
};

}  // namespace Game
