#pragma once
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/EngineObject.h"
#include "engine/Event.h"

namespace Engine {
class Material;
class ParticleEffect;
}

namespace Game {

/// A climber's tiredness meter, 0 (rested) to 1 (exhausted). Tints the climber's body from
/// white to red and runs the tiredness effect from a threshold on. Owns the body material
/// copies it makes on creation, so each climber tints only itself.
class UnitTiredness : public Engine::Component {
public:
    UnitTiredness();
    ~UnitTiredness() override;

    /// The meter reached 1 through AddValue.
    Engine::Event<> OnFullTired;
    /// The meter reached 0 through RemoveValue with the event enabled.
    Engine::Event<> OnFullEnergy;

    float CurrentTiredness() const { return _currentTiredness; }
    bool IsFullTired() const { return _currentTiredness >= 1.0f; }
    bool IsFullEnergy() const { return _currentTiredness <= 0.0f; }

    /// Raises the meter (clamped to 1); ignored on a full meter.
    void AddValue(float value);
    /// Lowers the meter (clamped to 0); ignored on an empty meter.
    void RemoveValue(float value, bool enableEvent);

    /// The body material copies (transient, do not store).
    const std::vector<std::unique_ptr<Engine::Material>>& BodyMaterials() const { return _bodyMaterials; }

    // Authoring only.
    void SetTirednessForParticle(float value) { _tirednessForParticle = value; }
    void SetMeshesParent(Engine::Transform* parent);
    void SetTirednessParticle(Engine::ParticleEffect* particle);

protected:
    void OnCreate() override;

private:
    void UpdateVisualTiredness();

    float _currentTiredness = 0.0f;
    float _tirednessForParticle = 0.6f;
    Engine::Ref<Engine::SceneObject> _meshesParent;
    Engine::Ref<Engine::ParticleEffect> _tirednessParticle;
    std::vector<std::unique_ptr<Engine::Material>> _bodyMaterials;
};

}  // namespace Game
