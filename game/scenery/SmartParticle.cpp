/*
 * Plays an effect and can detach it from its parent and destroy it after a delay.
 */
#include "game/scenery/SmartParticle.h"

#include "engine/Runtime.h"
#include "engine/render/ParticleEffect.h"

namespace Game {
namespace {
// Seconds a detached effect is left to play out.
constexpr float kLifetime = 5.0f;
}  // namespace

void SmartParticle::OnCreate() { _particle = GetComponent<Engine::ParticleEffect>(); }

void SmartParticle::Play() {
    // Without a particle effect on the object nothing plays, but PlayAndDestroy still destroys it.
    if (Engine::ParticleEffect* particle = _particle.Get()) particle->Play();
}

void SmartParticle::PlayAndDestroy() {
    GetTransform().SetParent(nullptr, true);
    Play();
    // Ends an earlier countdown, which would otherwise destroy the object too soon.
    StopAllRoutines();
    StartRoutine(DestroyLater());
}

Engine::Routine SmartParticle::DestroyLater() {
    co_await Engine::WaitSeconds{kLifetime};
    GetRuntime().Destroy(&GetObject());
}

}  // namespace Game
