/*
 * Runs an endless yoyo scale tween between enable and disable; amount and period are read on
 * enabling.
 */
#include "app/content/ContentBehaviours.h"

#include "toolkit/TweenExtensions.h"

namespace Content {

void PulseScale::OnEnable() {
    GetTransform().SetLocalScale(glm::vec3(1.0f));
    // Each leg takes half the period: 0.6 s gives 0.3 s each way.
    _tween = Engine::Tween::Scale(GetTransform(), _amount, _period * 0.5f)
                 .From(1.0f)
                 .SetEase(Engine::Ease::InOutSine)
                 .SetLoops(-1, Engine::LoopType::Yoyo);
}

void PulseScale::OnDisable() { QuickPrototyping::TweenExtensions::KillIfActiveAndPlaying(_tween, false); }

}  // namespace Content
