#pragma once
#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/EngineObject.h"
#include "engine/Routine.h"
#include "engine/tween/Tween.h"
#include "game/level/IInitializeble.h"

namespace Engine {
class RectTransform;
}

namespace Game {

class BuyClimberButton;
class LevelManager;
class MergeButton;
class Shop;

/// The first-run tutorial, over whole attempts. The first attempt hides the purchase buttons;
/// once it has ended, each attempt points a pulsing hand at the buy-climber button until a merge
/// is possible, then at the merge button until the first merge is bought, which completes the
/// tutorial for good. Running out of money hides the hand for the rest of the attempt.
/// Progress lives in the store: "tutorial_compliete" and "tutorial_already_lost" (1 = true).
///
/// Built in code: set the hand (an interface element, inactive), its offset from the pointed
/// button, the two buttons and the buttons' container before the level's creation step runs.
class TutorialController : public Engine::Component, public IInitializeble {
public:
    /// Called by the level after the mountain and the board.
    void Initialize() override;
    /// Listener of the level's stage during the first attempt: its end is recorded.
    void OnLevelStageChanged();

    /// The tutorial is finished and never runs again.
    bool TutorialCompliete() const;
    void SetTutorialCompliete(bool value);

    /// The hand's pulse (inactive when none). Transient.
    const Engine::Tween& PointerScaleTweener() const { return _pointerScaleTweener; }

    // Authoring only.
    void SetOffset(glm::vec3 offset) { _offset = offset; }
    void SetPointer(Engine::RectTransform* pointer);
    void SetBuyClimberButton(BuyClimberButton* button);
    void SetMergeButton(MergeButton* button);
    void SetUpgradeButtonsContainer(Engine::SceneObject* container) { _upgradeButtonsContainer = container; }

protected:
    void OnDestroy() override;

private:
    bool _alreadyLost() const;
    void Set_alreadyLost(bool value);
    LevelManager* _levelManager() const;
    void ComplieteTutorial();
    Engine::Routine TutorialPointer();
    /// The level's shop, or nullptr without a level or its upgrade tuning.
    Game::Shop* LevelShop() const;
    /// Climbers owned: the starting one plus those bought.
    int Owned() const;
    int UnitsForMerge() const;
    int Money() const;
    void PointAt(Engine::Component* button);

    glm::vec3 _offset{0.0f};
    Engine::Ref<Engine::RectTransform> _pointer;
    Engine::Ref<BuyClimberButton> _buyClimberButton;
    Engine::Ref<MergeButton> _mergeButton;
    Engine::Ref<Engine::SceneObject> _upgradeButtonsContainer;
    Engine::Tween _pointerScaleTweener;
};

}  // namespace Game
