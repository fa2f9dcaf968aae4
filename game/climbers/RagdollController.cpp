#include "game/climbers/RagdollController.h"

#include "engine/SceneObject.h"

namespace Game {
namespace {
// Seconds the body takes to get back into its pose.
constexpr float kStandUpDuration = 0.3f;
}  // namespace

void RagdollController::EnableRagdoll() { _isRagdoll = true; }

Engine::Sequence RagdollController::DisableRagdoll() {
    _isRagdoll = false;
    Engine::Sequence sequence = Engine::Sequence::Create();
    sequence.AppendInterval(kStandUpDuration);
    return sequence;
}

Engine::Transform* RagdollController::Body() const {
    if (auto* body = _body.Get()) return &body->GetTransform();
    return &GetTransform();
}

void RagdollController::SetBody(Engine::Transform* body) { _body = body ? &body->Object() : nullptr; }

}  // namespace Game
