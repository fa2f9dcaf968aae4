#pragma once
#include <memory>

#include "engine/Component.h"
#include "engine/EngineObject.h"
#include "engine/tween/Tween.h"
#include "game/climbers/UnitState.h"
#include "game/level/LevelContextUser.h"

namespace Engine {
class Transform;
}

namespace Game {

class CustomUnitRopePhysic;
class IKController;
class LevelContext;
class RagdollController;
class SmartParticle;
class UnitAnimator;
class UnitLevelView;
class UnitRope;
class UnitTiredness;
class UnitsMovementController;

/// One climber of the rope team: walks to the rock, climbs at the team's speed keeping its gap
/// to the rock face, falls and hangs when exhausted, stands up again, earns its level's money
/// for every hold a limb takes and runs its finish. Owned by its board place; owns its level
/// label. World axes: y up, the rock face towards +z; climbers start below the rock at z < -0.8.
class Unit : public Engine::Component, public LevelContextUser {
public:
    UnitState State() const { return _state; }
    Game::UnitTiredness* Tiredness() const;
    Game::UnitAnimator* UnitAnimator() const;
    Game::UnitRope* Rope() const;
    Game::RagdollController* RagdollControlle() const;
    Game::IKController* IkController() const;
    int Level() const { return _level; }
    /// Target world depth against the rock.
    float CurrentRockOffset() const { return _currentRockOffset; }
    /// The level label, or nullptr. The label is the interface's type: the climber only owns it,
    /// so the type is named where it is used (the default needs the interface's header).
    template <class View = Game::UnitLevelView>
    View* LevelView() const {
        return static_cast<View*>(_unitLevelView.Get());
    }
    /// The interface gives the climber its label when the board announces it (owned by the
    /// climber from then on: destroyed with it).
    void SetLevelView(Engine::Component* view);
    /// Where the level label floats (the authored pivot, else the climber itself).
    Engine::Transform& LevelUiPivot();

    // The level's context comes from the board place before Setup, which passes it on to the
    // limbs and the rope's wind.
    /// The climb controller that took this climber into its team (StartMoving), or nullptr.
    /// Falls, holds and the flag are announced through its events.
    void SetClimbController(UnitsMovementController* climb);
    UnitsMovementController* ClimbController() const;

    /// Prepares a fresh climber of that level (meter, animator, scale-in, label, limbs).
    void Setup(int lvl);
    /// One frame of movement at speed (world units per second).
    void Move(float speed);
    /// The walk animation follows the team's speed while walking.
    void UpdateSpeedState(float speed);
    /// While climbing: sweeps towards the rock and keeps _baseRockOffset in front of the hit.
    void UpdateRockOffset();
    /// The depth (world z) that keeps _baseRockOffset in front of the rock the climber's sweep
    /// finds standing at `at`, the sweep reaching `lookAhead` units higher than the climb's
    /// own; false when it finds no rock.
    bool RockOffsetAt(const glm::vec3& at, float lookAhead, float& offset) const;
    void Fall();
    void Climb();
    void FinishAnimation(Engine::Transform* point);
    /// Ties the rope to the climber above; with none (the leader) to its own rope end.
    void ConnectToUnitAbove(Unit* unitAbove);
    /// Earnings for a hold one of the limbs took.
    void AddMoney(Engine::Transform* point);
    /// The merge effect, played before a merge destroys this climber.
    void OnRemove();

    // Authoring only.
    void SetRope(Game::UnitRope* rope);
    void SetRagdollController(Game::RagdollController* ragdoll);
    void SetIkController(Game::IKController* ik);
    void SetBaseRockOffset(float offset) { _baseRockOffset = offset; }
    void SetMergeParticle(Game::SmartParticle* particle);
    void SetCustomRopePhysic(Game::CustomUnitRopePhysic* physic);
    void SetLevelUiPivot(Engine::Transform* pivot);

protected:
    void Update() override;
    void OnDestroy() override;

private:
    void SmoothUnitMoveToRockOffset();
    /// While the body hangs limp the label's pivot rides with it (where it stood beside and
    /// above the body when it fell); back on the rock it returns to its place on the climber.
    void KeepLevelPivotOverBody();

    Engine::Ref<UnitsMovementController> _climb;

    UnitState _state = UnitState::Walking;
    Engine::Ref<Game::UnitTiredness> _tiredness;
    Engine::Ref<Game::UnitAnimator> _unitAnimator;
    Engine::Ref<Game::UnitRope> _rope;
    Engine::Ref<Game::RagdollController> _ragdollControlle;
    Engine::Ref<Game::IKController> _ikController;
    float _baseRockOffset = 0.3f;
    Engine::Ref<Game::SmartParticle> _mergeParticle;
    Engine::Ref<Game::CustomUnitRopePhysic> _customRopePhysic;
    Engine::Ref<Engine::SceneObject> _levelUiPivot;
    bool _levelPivotOnBody = false;
    glm::vec3 _levelPivotRest{0.0f};   ///< its local position on the climber
    glm::vec3 _levelPivotOverBody{0.0f};  ///< its offset from the body, world units
    Engine::Tween _scaleTweener;
    Engine::Ref<Engine::Component> _unitLevelView;
    float _currentRockOffset = 0.0f;
    int _level = 1;
};

}  // namespace Game
