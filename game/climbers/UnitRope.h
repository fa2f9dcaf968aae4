#pragma once
#include "engine/Component.h"
#include "engine/EngineObject.h"

namespace Engine {
class Transform;
}

namespace Game {

/// The climber's short rope. Its end follows the rope start of the climber above every frame,
/// so the drawn ropes join the team into one line. The leader's end follows nothing; when the
/// leader falls the end is let go in the world and stays there as its anchor.
class UnitRope : public Engine::Component {
public:
    /// Where the climber below ties on; this object's transform when not authored.
    Engine::Transform* RopeStart() const;
    /// The rope's free end; this object's transform when not authored.
    Engine::Transform* RopeEnd() const;
    void SetRopeEndTarget(Engine::Transform* target);
    /// The point the end follows, or nullptr (none, or destroyed).
    Engine::Transform* RopeEndTarget() const;
    /// A rope with no end target lets its end go, keeping it where it is in the world.
    void TryToMount();
    /// True once the end was let go as an anchor.
    bool IsMounted() const { return _mounted; }

    // Authoring only.
    void SetRopeStart(Engine::Transform* start);
    void SetRopeEnd(Engine::Transform* end);

protected:
    void Update() override;
    void OnDestroy() override;

private:
    Engine::Ref<Engine::SceneObject> _ropeStart;
    Engine::Ref<Engine::SceneObject> _ropeEnd;
    Engine::Ref<Engine::SceneObject> _ropeEndTarget;
    bool _mounted = false;
};

}  // namespace Game
