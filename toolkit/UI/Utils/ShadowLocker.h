#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/Component.h"
#include "engine/EngineObject.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/ui/DropShadow.h"

namespace QuickPrototyping::UI::Utils {

/// Keeps a drop shadow pointing the same way on screen while its element turns: every frame the
/// shadow offset is turned back by the rotation the followed transform made since creation.
class ShadowLocker : public Engine::Component {
public:
    // Authored values; set before creation.
    /// Keep this offset instead of the shadow's offset at creation.
    void OverrideEffectDistance(glm::vec2 distance) {
        _overrideEffectDistance = true;
        _effectDistance = distance;
    }
    /// Follow this object's rotation instead of its own (its own again once that object is gone).
    void OverrideTrackedObject(Engine::SceneObject* tracked) {
        _overrideTrackedObject = true;
        _trackedObject = tracked;
    }
    void SetUseLocalRotation(bool v) { _useLocalRotation = v; }
    /// A fixed extra rotation, Euler degrees (z, then x, then y).
    void SetRotationOffset(glm::vec3 degrees) { _rotationOffset = degrees; }

    /// The followed rotation, with the offset.
    glm::quat GetRotation() const;

    void OnCreate() override;
    void Update() override;

private:
    Engine::Ref<Engine::DropShadow> _shadow;
    bool _overrideEffectDistance = false;
    glm::vec2 _effectDistance{3.0f, -5.0f};
    bool _overrideTrackedObject = false;
    Engine::Ref<Engine::SceneObject> _trackedObject;
    bool _useLocalRotation = false;
    glm::vec3 _rotationOffset{0.0f};
    glm::quat _startRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec2 _cachedEffectDistance{0.0f};
};

}  // namespace QuickPrototyping::UI::Utils
