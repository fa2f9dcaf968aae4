#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "engine/Resources.h"

namespace Engine {

/// How a surface is drawn: a shader kind, a main colour and a texture, all by name.
/// A material is an asset: loaded by name from the resources ("Material" type in a file) and
/// owned by them, or built in code and owned by whoever made it. Renderers only refer to a
/// material (see Renderer), they never own a shared one.
class Material : public Asset {
public:
    Material() = default;
    explicit Material(std::string name, const glm::vec4& color = glm::vec4(1.0f));

    /// A new material with the same values, named "<name> (Copy)"; owned by the caller.
    std::unique_ptr<Material> Copy() const;

    void SetName(std::string name) { SetAssetName(std::move(name)); }
    /// Main colour, linear RGBA in 0..1.
    const glm::vec4& Color() const { return _color; }
    void SetColor(const glm::vec4& color);
    /// Second colour of the "Sky" shader: the horizon, with the main colour at the zenith.
    /// Reads as the main colour until set.
    const glm::vec4& HorizonColor() const { return _hasHorizon ? _horizon : _color; }
    void SetHorizonColor(const glm::vec4& color);
    /// Shader kind the renderer draws with: "Lit" (default), "Unlit", "Sky", "Particle".
    const std::string& Shader() const { return _shader; }
    void SetShader(std::string shader);
    /// Texture resource name; empty means none.
    const std::string& Texture() const { return _texture; }
    void SetTexture(std::string texture);

    /// Bumped by every change, so a renderer can tell when to refresh what it uploaded.
    std::uint64_t Version() const { return _version; }

    /// {"color": [r, g, b] or [r, g, b, a], "horizonColor": [...], "shader": "...", "texture": "..."};
    /// all optional.
    void ReadJson(const nlohmann::json& json) override;

private:
    glm::vec4 _color{1.0f};
    glm::vec4 _horizon{1.0f};
    bool _hasHorizon = false;
    std::string _shader = "Lit";
    std::string _texture;
    std::uint64_t _version = 0;
};

}  // namespace Engine
