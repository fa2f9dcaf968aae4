#pragma once
#include "engine/Component.h"
#include "engine/EngineObject.h"
#include "engine/tween/Sequence.h"

namespace Engine {
class Transform;
}

namespace Game {

/// Switches the climber between its animated pose and a limp body.
class RagdollController : public Engine::Component {
public:
    void EnableRagdoll();
    /// Brings the body back to its pose; the returned sequence completes once it stands.
    Engine::Sequence DisableRagdoll();
    bool IsRagdoll() const { return _isRagdoll; }
    /// The body the climber below hangs from; this object's own transform when not authored.
    Engine::Transform* Body() const;

    // Authoring only.
    void SetBody(Engine::Transform* body);

private:
    Engine::Ref<Engine::SceneObject> _body;
    bool _isRagdoll = false;
};

}  // namespace Game
