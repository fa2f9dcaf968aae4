#pragma once
#include "engine/Component.h"
#include "engine/Routine.h"

namespace Game {

/// An effect that can outlive its owner: PlayAndDestroy detaches it to the scene root, plays
/// it and destroys it once it has played out.
class SmartParticle : public Engine::Component {
public:
    void PlayAndDestroy();

    // Authoring only: seconds the effect is left to play before it is destroyed.
    void SetLifetime(float seconds) { _lifetime = seconds; }

private:
    Engine::Routine DestroyLater();
    float _lifetime = 2.0f;
};

}  // namespace Game
