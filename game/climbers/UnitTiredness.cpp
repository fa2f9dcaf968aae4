/*
 * Runs a tiredness meter and shows it through body colour and a particle effect. AddValue and
 * RemoveValue clamp the meter, refresh the visuals and only then raise an event at the limit.
 */
#include "game/climbers/UnitTiredness.h"

#include <algorithm>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace Game {

// Defined here, where Material is a complete type; the header only forward-declares it and the
// unique_ptr vector needs the full type to delete its elements.
UnitTiredness::UnitTiredness() = default;
UnitTiredness::~UnitTiredness() = default;

void UnitTiredness::SetMeshesParent(Engine::Transform* parent) {
    _meshesParent = parent ? &parent->Object() : nullptr;
}
void UnitTiredness::SetTirednessParticle(Engine::ParticleEffect* particle) { _tirednessParticle = particle; }

void UnitTiredness::OnCreate() {
    Engine::SceneObject* root = _meshesParent.Get();
    if (!root) return;
    std::vector<Engine::Renderer*> renderers;
    for (auto* r : root->GetComponentsInChildren<Engine::SkinnedMeshRenderer>()) renderers.push_back(r);
    for (auto* r : root->GetComponentsInChildren<Engine::MeshRenderer>()) renderers.push_back(r);
    for (Engine::Renderer* renderer : renderers) {
        const Engine::Material* shared = renderer->SharedMaterial();
        auto copy = shared ? shared->Copy() : std::make_unique<Engine::Material>("Body");
        // The renderer gets a raw pointer; moving the unique_ptr into the vector leaves that
        // address valid for as long as this component lives.
        renderer->SetSharedMaterial(copy.get());
        _bodyMaterials.push_back(std::move(copy));
    }
}

void UnitTiredness::AddValue(float value) {
    // Makes the event fire once per fill: 0.9 plus 0.3 clamps to 1 and raises it, and further
    // calls stop here until the meter drops.
    if (_currentTiredness >= 1.0f) return;
    _currentTiredness = std::clamp(_currentTiredness + value, 0.0f, 1.0f);
    UpdateVisualTiredness();
    if (_currentTiredness >= 1.0f) OnFullTired.Raise();
}

void UnitTiredness::RemoveValue(float value, bool enableEvent) {
    if (_currentTiredness <= 0.0f) return;
    _currentTiredness = std::clamp(_currentTiredness - value, 0.0f, 1.0f);
    UpdateVisualTiredness();
    if (_currentTiredness <= 0.0f && enableEvent) OnFullEnergy.Raise();
}

void UnitTiredness::UpdateVisualTiredness() {
    const float t = std::clamp(_currentTiredness, 0.0f, 1.0f);
    // Green and blue fade together: a meter of 0.25 gives (1, 0.75, 0.75, 1).
    for (auto& material : _bodyMaterials) material->SetColor({1.0f, 1.0f - t, 1.0f - t, 1.0f});
    Engine::ParticleEffect* particle = _tirednessParticle.Get();
    if (!particle) return;
    if (_currentTiredness >= _tirednessForParticle) {
        if (!particle->IsEmitting()) particle->Play();
    } else if (particle->IsEmitting()) {
        particle->Stop();
    }
}

}  // namespace Game
