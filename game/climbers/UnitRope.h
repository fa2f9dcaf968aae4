#pragma once
#include "engine/Component.h"
#include "engine/EngineObject.h"

namespace Engine {
class Transform;
}

namespace Game {

/// The climber's rope: it starts at the climber and ends at the climber above (or hangs free).
class UnitRope : public Engine::Component {
public:
    /// Ties the rope's end to its target; a rope with no target lets its end go.
    void TryToMount();
    /// Where the rope of the climber below ends; this object's transform when not authored.
    Engine::Transform* RopeStart() const;
    /// The rope's own end; this object's transform when not authored.
    Engine::Transform* RopeEnd() const;
    void SetRopeEndTarget(Engine::Transform* target);
    /// The end's target, or nullptr.
    Engine::Transform* RopeEndTarget() const;
    /// True while the end is tied to a target.
    bool IsMounted() const { return _mounted; }

    // Authoring only.
    void SetRopeStart(Engine::Transform* start);
    void SetRopeEnd(Engine::Transform* end);

private:
    Engine::Ref<Engine::SceneObject> _ropeStart;
    Engine::Ref<Engine::SceneObject> _ropeEnd;
    Engine::Ref<Engine::SceneObject> _target;
    bool _mounted = false;
};

}  // namespace Game
