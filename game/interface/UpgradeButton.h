#pragma once
#include "engine/Component.h"
#include "engine/EngineObject.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "game/level/LevelContextUser.h"
#include "game/level/PurchaseKind.h"

namespace Engine {
class CanvasGroup;
class Image;
class Text;
struct Sprite;
}  // namespace Engine

namespace Game {

class Shop;
class UnitsMergeController;

/// The purchase button, one for all four purchases and driven by its kind: shows the purchase's
/// level and price, enables or greys itself out by affordability, plays a press animation and
/// buys through the level's shop (take the money, count it, apply it, refresh). The kinds
/// SpeedButton, StrenghtButton, BuyClimberButton and MergeButton only name the purchase. A
/// climber needs a free place on the board; the merge button shows itself only while a merge is
/// possible. The level hands in its context and board before the first frame.
///
/// Built in code: the component on an interface object with a CanvasGroup (added when
/// missing) and a Button; the Button's click is bound to TryToBuy on creation, so the scene
/// binds nothing itself. Level and price texts, the background image and its two sprites are
/// authored through the setters; any may be left out.
class UpgradeButton : public Engine::Component, public LevelContextUser {
public:
    PurchaseKind Kind() const { return _kind; }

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
    /// The price is at most the balance (an exact balance suffices); a climber also needs an
    /// empty place on the board.
    virtual bool IsEnabled();
    /// Merge kind: hides the button when no merge is possible; shows it (with a pop-in from zero
    /// height when it was hidden) otherwise. Other kinds: nothing.
    void UpdateView();

    /// The board that climbers and merges go to; handed in by the level.
    void SetBoard(UnitsMergeController* board);
    Game::UnitsMergeController* Board() const;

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
    explicit UpgradeButton(PurchaseKind kind) : _kind(kind) {}

    /// How many times this was bought (0 before the first purchase): the shop's counter.
    virtual int _level() const;
    virtual void Set_level(int value);
    /// The current price, from the shop.
    virtual int _price() const;
    /// The board's part of a purchase: a climber on the first free place, or a merge. Speed
    /// and stamina are applied by the shop.
    virtual void OnBought();

    void OnCreate() override;
    /// Subscribes to the wallet, then the state and the texts; then the board (a climber's state,
    /// the merge button's visibility).
    void Start() override;
    void OnDestroy() override;

    /// The level's shop, or nullptr before the context is handed in.
    Game::Shop* Shop() const;

private:
    const PurchaseKind _kind;
    Engine::Ref<UnitsMergeController> _board;
    Engine::Ref<Engine::Text> _levelDisplay;
    Engine::Ref<Engine::Text> _priceDisplay;
    const Engine::Sprite* _disableSprite = nullptr;
    const Engine::Sprite* _enableSprite = nullptr;
    Engine::Ref<Engine::Image> _bgImage;
    Engine::Sequence _scaleSequence;
    Engine::Ref<Engine::CanvasGroup> _canvasGroup;
    Engine::Tween _scaleTweener;  // the merge button's pop-in
};

}  // namespace Game
