/*
 * Keeps one weight and passes it to the solver on each change, either at once or from the steps of
 * a tween.
 */
#include "game/climbers/IKController.h"

#include "engine/animation/IkSolver.h"
#include "toolkit/TweenExtensions.h"

namespace Game {

void IKController::OnCreate() {
    if (!_solver) _solver = GetComponentInChildren<Engine::IkSolver>(true);
}

void IKController::SetIk(Engine::IkSolver* ik) { _solver = ik; }

void IKController::OnDestroy() { QuickPrototyping::TweenExtensions::KillIfActiveAndPlaying(_blend, false); }

void IKController::SetWeight(float weight) {
    _weight = weight;
    if (auto* solver = _solver.Get()) solver->SetPositionWeight(weight);
}

void IKController::BlendTo(float target, float duration) {
    // Two blends must not write the weight together, so the running one stops where it is.
    QuickPrototyping::TweenExtensions::KillIfActiveAndPlaying(_blend, false);
    if (duration <= 0.0f) {
        SetWeight(target);
        return;
    }
    // Starts from the current weight: switching off at 0.4 fades 0.4 to 0 over the full duration.
    _blend = Engine::Tween::To(
        this, [this] { return _weight; }, [this](float w) { SetWeight(w); }, target, duration);
}

void IKController::EnableIk(float duration) { BlendTo(1.0f, duration); }
void IKController::DisableIk(float duration) { BlendTo(0.0f, duration); }

}  // namespace Game
