#pragma once
#include "engine/Component.h"
#include "engine/EngineObject.h"
#include "engine/tween/Sequence.h"

namespace Engine {
class CanvasGroup;
class Image;
class Text;
struct Sprite;
}  // namespace Engine

namespace Game {

class LevelManager;
class UnitsMergeController;
class UpgradesSettings;

/// The shared base of the four purchase buttons: shows the purchase's level and price, enables
/// or greys itself out by affordability, plays a press animation and carries out the purchase
/// (take the money, count it, apply it, refresh). Subclasses say where the count is stored,
/// what it costs and what it does.
///
/// Built in code: the component on an interface object with a CanvasGroup (added when
/// missing) and a Button; the Button's click is bound to TryToBuy on creation, so the scene
/// binds nothing itself. Level and price texts, the background image and its two sprites are
/// authored through the setters; any may be left out.
class UpgradeButton : public Engine::Component {
public:
    /// Control binding of the click: the press animation, then the purchase when the wallet pays.
    void TryToBuy();
    /// Re-evaluates IsEnabled and applies Enable or Disable.
    void UpdateState();
    /// Writes "Lvl. <level + 1>" and the compact price.
    void UpdateDisplayInfo();
    /// Background to the enabled sprite; takes clicks.
    void Enable();
    /// Background to the disabled sprite; takes no clicks (and gives no click feedback).
    void Disable();
    /// The price is at most the balance (an exact balance suffices).
    virtual bool IsEnabled();

    /// The press animation, for tests and tools (inactive when none runs). Transient.
    const Engine::Sequence& ScaleSequence() const { return _scaleSequence; }

    // Authoring only.
    void SetLevelDisplay(Engine::Text* text);
    void SetPriceDisplay(Engine::Text* text);
    /// Sprites are the atlas's (not owned; they live as long as it).
    void SetDisableSprite(const Engine::Sprite* sprite) { _disableSprite = sprite; }
    void SetEnableSprite(const Engine::Sprite* sprite) { _enableSprite = sprite; }
    void SetBgImage(Engine::Image* image);

protected:
    /// How many times this upgrade was bought (0 before the first purchase), in the store.
    virtual int _level() const = 0;
    virtual void Set_level(int value) = 0;
    /// The current price.
    virtual int _price() const = 0;
    /// The purchase's effect; nothing by default.
    virtual void OnBought() {}

    void OnCreate() override;
    /// Subscribes to the wallet, then the state and the texts. Subclasses call it first.
    void Start() override;
    void OnDestroy() override;

    LevelManager* _levelManager() const;
    /// The level's upgrade tuning and board; nullptr without a level or when not authored.
    Game::UpgradesSettings* Upgrades() const;
    Game::UnitsMergeController* Board() const;

private:
    Engine::Ref<Engine::Text> _levelDisplay;
    Engine::Ref<Engine::Text> _priceDisplay;
    const Engine::Sprite* _disableSprite = nullptr;
    const Engine::Sprite* _enableSprite = nullptr;
    Engine::Ref<Engine::Image> _bgImage;
    Engine::Sequence _scaleSequence;
    Engine::Ref<Engine::CanvasGroup> _canvasGroup;
};

}  // namespace Game
