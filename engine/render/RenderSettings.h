#pragma once
#include <glm/glm.hpp>

#include "engine/Runtime.h"
#include "engine/render/Material.h"

namespace Engine {

/// How the scene around the objects looks: the sky material and the fog.
/// A runtime module (Runtime::GetModule<RenderSettings>()); it outlives scene changes, so each
/// scene sets what it needs when it starts.
class RenderSettings : public RuntimeModule {
public:
    ModulePhase Phase() const override { return ModulePhase::Render; }
    /// The sky drawn behind everything; referred to, not owned. nullptr draws the camera's
    /// background colour.
    Material* SkyMaterial() const { return _skyMaterial.Get(); }
    void SetSkyMaterial(Material* material) { _skyMaterial = material; }

    bool Fog() const { return _fog; }
    void SetFog(bool enabled) { _fog = enabled; }
    /// Linear RGBA in 0..1.
    const glm::vec4& FogColor() const { return _fogColor; }
    void SetFogColor(const glm::vec4& color) { _fogColor = color; }
    /// Exponential-squared density per world unit; negative values count as 0.
    float FogDensity() const { return _fogDensity; }
    void SetFogDensity(float density) { _fogDensity = density > 0.0f ? density : 0.0f; }
    /// Light that reaches every surface, linear RGBA.
    const glm::vec4& AmbientColor() const { return _ambientColor; }
    void SetAmbientColor(const glm::vec4& color) { _ambientColor = color; }

    /// The one directional light: the world direction its light travels (normalised; a zero
    /// vector keeps the previous one) and its linear RGBA colour.
    const glm::vec3& LightDirection() const { return _lightDirection; }
    void SetLightDirection(const glm::vec3& direction) {
        if (glm::dot(direction, direction) > 1e-12f) _lightDirection = glm::normalize(direction);
    }
    const glm::vec4& LightColor() const { return _lightColor; }
    void SetLightColor(const glm::vec4& color) { _lightColor = color; }

private:
    Ref<Material> _skyMaterial;
    bool _fog = true;
    glm::vec4 _fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    float _fogDensity = 0.01f;
    glm::vec4 _ambientColor{0.4f, 0.4f, 0.4f, 1.0f};
    // Warm light from the upper left, falling onto the rock face.
    glm::vec3 _lightDirection = glm::normalize(glm::vec3(0.45f, -0.75f, 0.5f));
    glm::vec4 _lightColor{1.0f, 0.95f, 0.85f, 1.0f};
};

}  // namespace Engine
