#pragma once
#include "engine/Component.h"
#include "engine/EngineObject.h"
#include "engine/Routine.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"

namespace Engine {
class Animator;
class IkSolver;
class ParticleEffect;
class Transform;
}  // namespace Engine

namespace Game {

class UnitsAnimationEventsReceiver;

/// The climber's bridge to its animation: sets the parameters "Speed", "WalkingAnimSpeed",
/// "Climb", "Victory" and "SetFlag" (see ClimberAnimation.h for the controller that reads
/// them), plays the scripted finish over the top onto a finish point, and plants the leader's
/// flag on the three events of the flag clip. On the climber's root object; the Animator, the
/// IkSolver and the events receiver are the first ones among its descendants at creation.
/// Defaults for a model authored without them: an Animator on this object playing the shared
/// ClimberAnimation controller, a receiver next to the Animator, the flag and its effect found
/// by their ClimberRig names ("Flag", "FlagFx").
class UnitAnimator : public Engine::Component {
public:
    void EnableAnimator();
    void DisableAnimator();
    /// "Speed": 1 while walking, 0 otherwise.
    void ChangeWalkingState(float speed);
    /// "WalkingAnimSpeed": playback rate of the walk cycle.
    void ChangeWalkingAnimSpeed(float animSpeed);
    /// The "Climb" trigger: the climb-over move at the finish.
    void Climb();
    /// The "SetFlag" trigger: the leader plants the flag.
    void SetFlag();
    /// "Victory" true; never reset.
    void VictoryAnimation();

    /// Up to 1.3 below the point at one unit per second (keeping the climber's gap to the rock
    /// found on the way), over the top and 0.6 forward (1.2 s: up to the point's height first,
    /// then forward), turn to the point (0.15 s), walk onto it (1.5 s), take its orientation
    /// (0.5 s), victory. Lasts the first move's distance plus 3.35 s; plays by itself.
    Engine::Sequence StartFinishAnimation(Engine::Transform* point);

    void OnTakeFlagAnim();
    void OnSetFlagAnim();
    void OnStartFlagAlignment();
    /// Holds the planted flag upright in the world, easing it there first.
    Engine::Routine FlagAlignment();

    /// The finish sequence once started (inactive handle before).
    Engine::Sequence FinishSequence() const { return _finishAnimationSequence; }
    /// True once the flag has been planted (made a child of the climber).
    bool FlagPlanted() const { return _flagPlanted; }
    Engine::Transform* Flag() const;

    // Authoring only.
    /// The model's flag; its object is activated when the flag is taken. Start it inactive.
    void SetFlagTransform(Engine::Transform* flag);
    void SetFlagParticles(Engine::ParticleEffect* particles);
    void SetFlagRotationSmooth(float perSecond) { _flagRotationSmooth = perSecond; }

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    Engine::Ref<Engine::SceneObject> _flag;
    Engine::Ref<Engine::ParticleEffect> _flagParticles;
    float _flagRotationSmooth = 5.0f;
    Engine::Ref<Engine::Animator> _animator;
    Engine::Ref<Engine::IkSolver> _ik;
    Engine::Ref<UnitsAnimationEventsReceiver> _animationEventsReceiver;
    Engine::Sequence _finishAnimationSequence;
    Engine::Tween _ikWeightTween;
    bool _flagPlanted = false;
};

}  // namespace Game
