#include "game/interface/UIManager.h"

#include "appcore/pools/Pool.h"
#include "engine/Runtime.h"
#include "game/interface/UnitLevelView.h"

namespace Game {

void UIManager::SetActive(const Engine::Ref<Engine::SceneObject>& object, bool active) {
    if (auto* o = object.Get()) o->SetActive(active);
}

AppCore::Pool* UIManager::EarningTextPool() const { return _earningTextPool.Get(); }
void UIManager::SetEarningTextPool(AppCore::Pool* pool) { _earningTextPool = pool; }
void UIManager::SetUiContainer(Engine::Transform* container) {
    _uiContainer = container ? &container->Object() : nullptr;
}

UnitLevelView* UIManager::SpawnUnitLevelView() {
    if (!_unitLevelViewTemplate.IsValid()) return nullptr;
    Engine::SceneObject* container = _uiContainer.Get();
    Engine::Transform* parent = container ? &container->GetTransform() : &GetTransform();
    Engine::SceneObject* label = GetRuntime().Instantiate(_unitLevelViewTemplate, parent);
    return label ? label->GetComponentInChildren<UnitLevelView>(true) : nullptr;
}

void UIManager::HideStartPanel() { SetActive(_startPanel, false); }

// The panels' fades (alpha and interactable state) come with the interface canvas.
void UIManager::OpenLosePanel() {
    SetActive(_gamePanel, false);
    SetActive(_losePanel, true);
}

void UIManager::OpenWinPanel(int /*earnedMoney*/) {
    SetActive(_gamePanel, false);
    SetActive(_winPanel, true);
}

void UIManager::ChangeDebugPanelState(bool newState) { SetActive(_debugPanel, newState); }

void UIManager::EnableClouds(float /*duration*/) { SetActive(_cloudsUi, true); }

void UIManager::DisableClouds(float /*duration*/) { SetActive(_cloudsUi, false); }

}  // namespace Game
