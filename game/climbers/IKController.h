#pragma once
#include "engine/Component.h"
#include "engine/EngineObject.h"
#include "engine/tween/Tween.h"

namespace Engine {
class IkSolver;
}

namespace Game {

/// Blends the climber's limb IK in and out by tweening the solver's overall position weight.
class IKController : public Engine::Component {
public:
    /// Blends the weight to 1 over duration seconds (0: at once).
    void EnableIk(float duration);
    /// Blends the weight to 0 over duration seconds (0: at once).
    void DisableIk(float duration);
    /// The weight the blend is at (0..1).
    float Weight() const { return _weight; }

    // Authoring only: the solver whose weight is blended; the first one among the
    // descendants when not set.
    void SetIk(Engine::IkSolver* ik);

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void BlendTo(float target, float duration);
    void SetWeight(float weight);

    Engine::Ref<Engine::IkSolver> _solver;
    Engine::Tween _blend;
    float _weight = 0.0f;
};

}  // namespace Game
