#pragma once
#include "engine/Component.h"
#include "engine/EngineObject.h"
#include "engine/tween/Sequence.h"

namespace Engine {
class Animator;
class Transform;
}

namespace Game {

/// The climber's animator wrapper: walking parameters, switching the animator, the finish
/// sequence and the flag. On the climber's root object; the animator is found among its
/// descendants on creation.
class UnitAnimator : public Engine::Component {
public:
    /// Sets the animation parameter "Speed".
    void ChangeWalkingState(float speed);
    /// Sets the animation parameter "WalkingAnimSpeed".
    void ChangeWalkingAnimSpeed(float animSpeed);
    void DisableAnimator();
    void EnableAnimator();
    /// Moves the climber onto the point and ends in the victory pose; the returned sequence
    /// plays by itself.
    Engine::Sequence StartFinishAnimation(Engine::Transform* point);
    /// Plants the leader's flag.
    void SetFlag();
    bool FlagSet() const { return _flagSet; }

protected:
    void OnCreate() override;

private:
    Engine::Ref<Engine::Animator> _animator;
    bool _flagSet = false;
};

}  // namespace Game
