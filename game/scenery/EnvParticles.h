#pragma once
#include <functional>

#include "engine/Component.h"

namespace Engine {
class Transform;
}

namespace Game {

/// Keeps an ambient particle layer _offset above the leader, never below _minHeight; only the
/// world height changes.
class EnvParticles : public Engine::Component {
public:
    void UpdatePosition();

    /// The leader to follow (nullptr while there is none); handed in by the level.
    void SetLeader(std::function<Engine::Transform*()> leader) { _leader = std::move(leader); }
    bool HasLeader() const { return static_cast<bool>(_leader); }

    // Authoring only.
    void SetMinHeight(float height) { _minHeight = height; }
    void SetOffset(float offset) { _offset = offset; }

protected:
    void Update() override { UpdatePosition(); }

private:
    float _minHeight = 10.0f;
    float _offset = 0.0f;
    std::function<Engine::Transform*()> _leader;
};

}  // namespace Game
