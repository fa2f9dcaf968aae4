#pragma once
#include <glm/glm.hpp>
#include <string>

namespace Engine {
class Material;
class Runtime;
}

namespace Content {

/// Adds a material to the runtime's resources under `name` (owned by the resources, found by
/// name like any packaged one) and returns it. shader: "Lit", "Unlit", "Sky" or "Particle".
/// For the sky, `color` is the zenith and `horizon` the horizon.
Engine::Material* AddMaterial(Engine::Runtime& runtime, const std::string& name, const glm::vec4& color,
                              const std::string& shader = "Lit", const glm::vec4* horizon = nullptr);

/// A material added before, or nullptr (logged by the resources).
Engine::Material* FindMaterial(const std::string& name);

}  // namespace Content
