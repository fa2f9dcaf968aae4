/*
 * Describes a material as JSON text, registers that text under a name and loads the material back
 * by the same name, as later lookups do.
 */
#include "app/content/ContentMaterials.h"

#include <nlohmann/json.hpp>

#include "engine/Runtime.h"
#include "engine/render/Material.h"

namespace Content {
namespace {
nlohmann::json Rgba(const glm::vec4& c) { return nlohmann::json::array({c.r, c.g, c.b, c.a}); }
}  // namespace

Engine::Material* AddMaterial(Engine::Runtime& runtime, const std::string& name, const glm::vec4& color,
                              const std::string& shader, const glm::vec4* horizon) {
    nlohmann::json json{{"type", "Material"}, {"color", Rgba(color)}, {"shader", shader}};
    if (horizon) json["horizonColor"] = Rgba(*horizon);
    // The text has to be registered first, since Load finds it by name.
    runtime.GetResources().AddText(name, json.dump());
    return runtime.GetResources().Load<Engine::Material>(name);
}

// Searches the current runtime, whereas AddMaterial uses the one passed in.
Engine::Material* FindMaterial(const std::string& name) {
    return Engine::Runtime::Current().GetResources().Load<Engine::Material>(name);
}

}  // namespace Content
