#pragma once
#include <memory>

#include "engine/Component.h"
#include "engine/EngineObject.h"
#include "engine/Event.h"
#include "engine/tween/Tween.h"
#include "game/level/LevelContextUser.h"

#include <glm/glm.hpp>

namespace Engine {
class Collider;
class Transform;
}

namespace Game {

class IkTarget;
class LevelContext;
class SeparateTrigger;

/// One hand or foot of a climber. When a hold (IkTarget) enters the limb's trigger, the limb's
/// IK point is hung on the hold and glides onto it, and OnTargetChanged is raised with the
/// hold's transform (the climber's earnings). When the hold in use leaves the trigger, the IK
/// point goes back under the limb and glides to its rest place. Glides last
/// _durationMultiplier / the saved level's max speed, so a faster team moves its limbs faster.
class UnitLimb : public Engine::Component, public LevelContextUser {
public:
    /// Raised with the new hold's transform each time the limb takes a hold (transient).
    Engine::Event<Engine::Transform*> OnTargetChanged;

    /// Hangs the IK point on the hold and glides it onto it.
    void MoveLimbIkTo(IkTarget& ikTarget);
    void OnSeparateTriggerEnter(Engine::Collider& collider);
    void OnSeparateTriggerExit(Engine::Collider& collider);

    /// The hold in use, or nullptr.
    Engine::Transform* CurrentIkTarget() const;
    /// The point the IK solver pulls this limb to; nullptr when not authored.
    Engine::Transform* LimbIkPoint() const;
    /// Seconds a glide takes now.
    float GlideDuration() const;

    // Authoring only. Left unset, the trigger is the first SeparateTrigger on the limb or below
    // it (one is added to the first trigger collider there when there is none), and the IK
    // point is the child named "IkPoint".
    void SetSeparateTrigger(SeparateTrigger* trigger);
    /// A child of the limb at rest.
    void SetLimbIkPoint(Engine::Transform* point);
    void SetMinDistanceForChangeTarget(float distance) { _minDistanceForChangeTarget = distance; }
    void SetDurationMultiplier(float multiplier) { _durationMultiplier = multiplier; }

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void Glide(glm::vec3 localTarget);

    Engine::Ref<SeparateTrigger> _separateTrigger;
    Engine::Ref<Engine::SceneObject> _limbIkPoint;
    float _minDistanceForChangeTarget = 0.5f;
    float _durationMultiplier = 1.5f;
    Engine::Ref<Engine::SceneObject> _currentIkTarget;
    Engine::Tween _limbIkPointMoveTweener;
    glm::vec3 _defaultPos{0.0f};
};

}  // namespace Game
