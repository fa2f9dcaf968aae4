/*
 * OnCreate records a reference rotation and the shadow's own offset, and Update works out the
 * offset afresh from them, so rounding errors don't build up over frames.
 */
#include "toolkit/UI/Utils/ShadowLocker.h"

namespace QuickPrototyping::UI::Utils {

glm::quat ShadowLocker::GetRotation() const {
    Engine::SceneObject* tracked = _overrideTrackedObject ? _trackedObject.Get() : nullptr;
    const Engine::Transform& t = tracked ? tracked->GetTransform() : GetTransform();
    const glm::quat r = _useLocalRotation ? t.LocalRotation() : t.Rotation();
    return r * Engine::EulerToQuat(_rotationOffset);
}

void ShadowLocker::OnCreate() {
    _shadow = GetComponent<Engine::DropShadow>();
    if (Engine::DropShadow* shadow = _shadow.Get()) _cachedEffectDistance = shadow->EffectDistance();
    _startRotation = GetRotation();
}

void ShadowLocker::Update() {
    Engine::DropShadow* shadow = _shadow.Get();
    if (!shadow) return;
    const glm::vec2 d = _overrideEffectDistance ? _effectDistance : _cachedEffectDistance;
    // From an identity start, a turn of +90 degrees about z makes q -90 degrees, so an offset of
    // (3, -5) becomes (-5, -3).
    const glm::quat q = _startRotation * glm::inverse(GetRotation());
    const glm::vec3 v = q * glm::vec3(d.x, d.y, 0.0f);
    shadow->SetEffectDistance({v.x, v.y});
}

}  // namespace QuickPrototyping::UI::Utils
