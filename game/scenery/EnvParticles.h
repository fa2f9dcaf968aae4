#pragma once
#include "engine/Component.h"

namespace Game {

/// Keeps an ambient particle layer _offset above the leader, never below _minHeight; only the
/// world height changes.
class EnvParticles : public Engine::Component {
public:
    void UpdatePosition();

    // Authoring only.
    void SetMinHeight(float height) { _minHeight = height; }
    void SetOffset(float offset) { _offset = offset; }

protected:
    void Update() override { UpdatePosition(); }

private:
    float _minHeight = 10.0f;
    float _offset = 0.0f;
};

}  // namespace Game
