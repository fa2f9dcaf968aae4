#pragma once
#include <vector>

#include <glm/vec3.hpp>

#include "engine/Component.h"
#include "engine/EngineObject.h"

namespace Engine {
class Transform;
}

namespace Game {

/// The top chunk of the mountain: the standing points the climbers walk to at the win and the
/// celebration effect. On the root of the finish chunk's template.
class FinishChunk : public Engine::Component {
public:
    /// Point i receives climber i; the index is clamped into the points (climbers beyond the
    /// last point share it). nullptr when there are no points.
    Engine::Transform* GetPointByIndex(int index) const;
    /// Starts the celebration effect.
    void ShowParticles();

    /// The ledge the climbers stand on: a block of rock in the chunk's own space from the
    /// chunk's base (height 0) up to `top`, its face at depth `front`, reaching back to `back`,
    /// and `halfWidth` to each side. None until authored.
    void SetLedge(float top, float front, float back, float halfWidth);
    bool HasLedge() const { return _hasLedge; }
    /// A world point inside the ledge's rock goes out onto the nearer of its top and its face,
    /// `clearance` units off the rock (world units); any other point is left as it is.
    void KeepOffLedge(glm::vec3& worldPoint, float clearance) const;

    // Authoring only.
    void SetPoints(const std::vector<Engine::Transform*>& points);
    void SetParticles(Engine::SceneObject* particles) { _particles = particles; }

private:
    std::vector<Engine::Ref<Engine::SceneObject>> _points;
    Engine::Ref<Engine::SceneObject> _particles;
    bool _hasLedge = false;
    float _ledgeTop = 0.0f, _ledgeFront = 0.0f, _ledgeBack = 0.0f, _ledgeHalfWidth = 0.0f;
};

}  // namespace Game
