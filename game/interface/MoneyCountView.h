#pragma once
#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/EngineObject.h"
#include "engine/tween/Sequence.h"
#include "game/level/LevelContextUser.h"

namespace Engine {
class Text;
}

namespace Game {

class MoneyObserver;

/// The balance on the game screen: follows the wallet, punches its coin icon on every change
/// and flashes and pulses the text when a purchase is refused. Built in code: the balance Text
/// on its object or below it (found on creation unless set) and, optionally, the icon.
class MoneyCountView : public Engine::Component, public LevelContextUser {
public:
    /// Listener of the wallet's balance changes: the icon punch, then the text.
    void OnCountChanged();
    /// Listener of a refused payment: the text pulses and flashes the warning colour.
    void NoEnoughMoneyWarning();
    /// The text becomes the compact balance, with no currency sign.
    void UpdateCountDisplay();

    // Authoring only.
    void SetMoneyIcon(Engine::Transform* icon) { _moneyIcon = icon ? &icon->Object() : nullptr; }
    void SetCountDisplay(Engine::Text* text);
    /// Straight RGBA.
    void SetNoMoneyWarningColor(glm::vec4 color) { _noMoneyWarningColor = color; }

protected:
    void OnCreate() override;
    void Start() override;
    void OnDestroy() override;

private:
    Game::MoneyObserver* _moneyObserver() const;

    Engine::Ref<Engine::SceneObject> _moneyIcon;
    Engine::Ref<Engine::Text> _countDisplay;
    glm::vec4 _noMoneyWarningColor{1.0f, 0.0f, 0.0f, 1.0f};
    Engine::Tween _iconScaleTweener;
    Engine::Sequence _bgColorTweener;
    glm::vec4 _bgDefaultColor{1.0f};
};

}  // namespace Game
