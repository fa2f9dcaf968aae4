#include "game/scenery/SmartParticle.h"

#include "engine/Runtime.h"
#include "engine/render/ParticleEffect.h"

namespace Game {

void SmartParticle::PlayAndDestroy() {
    GetTransform().SetParent(nullptr, true);
    GetObject().SetActive(true);
    for (auto* effect : GetObject().GetComponentsInChildren<Engine::ParticleEffect>(true)) effect->Play();
    StartRoutine(DestroyLater());
}

Engine::Routine SmartParticle::DestroyLater() {
    co_await Engine::WaitSeconds{_lifetime};
    GetRuntime().Destroy(&GetObject());
}

}  // namespace Game
