#pragma once
#include "engine/Component.h"
#include "engine/EngineObject.h"
#include "engine/Routine.h"

namespace Engine {
class ParticleEffect;
}

namespace Game {

/// An effect that outlives its owner: PlayAndDestroy detaches it to the scene root, plays it
/// and destroys it 5 s later (a second call starts the 5 s again).
class SmartParticle : public Engine::Component {
public:
    void Play();
    void PlayAndDestroy();

protected:
    void OnCreate() override;

private:
    Engine::Routine DestroyLater();
    Engine::Ref<Engine::ParticleEffect> _particle;
};

}  // namespace Game
