/*
 * Turns a level's JSON description into stored names and resolves them only when a getter asks.
 * ReadJson checks types and throws an AssetError that carries the field's path, while an unknown
 * name passes and shows up only at lookup. An empty name means none and skips the lookup.
 */
#include "game/level/LevelInfo.h"

#include <nlohmann/json.hpp>

#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "engine/TemplateRegistry.h"
#include "engine/render/Material.h"

namespace Game {
namespace {
// The field name in what tells the registry who is asking, for example "LevelInfo.Env".
const Engine::ObjectTemplate* Lookup(const std::string& name, const char* what) {
    if (name.empty()) return nullptr;
    return Engine::TemplateRegistry::Current().Find(name, std::string("LevelInfo.") + what);
}

// Missing and null both give an empty name. A number as Env under "Levels[2]" throws
// "Levels[2].Env must be a template name".
std::string ReadName(const nlohmann::json& json, const char* field, const std::string& where) {
    auto it = json.find(field);
    if (it == json.end() || it->is_null()) return {};
    if (!it->is_string()) throw Engine::AssetError(where + "." + field + " must be a template name");
    return it->get<std::string>();
}
}  // namespace

const Engine::ObjectTemplate* LevelInfo::Env() const { return Lookup(_env, "Env"); }
const Engine::ObjectTemplate* LevelInfo::FullMountains() const { return Lookup(_fullMountains, "FullMountains"); }
const Engine::ObjectTemplate* LevelInfo::FinishChunk() const { return Lookup(_finishChunk, "FinishChunk"); }

Engine::Material* LevelInfo::Skybox() const {
    if (_skybox.empty()) return nullptr;
    return Engine::Runtime::Current().GetResources().Load<Engine::Material>(_skybox);
}

const Engine::ObjectTemplate* LevelInfo::ChunkAt(size_t index) const {
    if (index >= _chunks.size() || _chunks[index].empty()) return nullptr;
    static const std::string user = "LevelInfo.Chunks";  // read mid-climb: no string built per read
    return Engine::TemplateRegistry::Current().Find(_chunks[index], user);
}

std::vector<const Engine::ObjectTemplate*> LevelInfo::Chunks() const {
    std::vector<const Engine::ObjectTemplate*> out;
    out.reserve(_chunks.size());
    // Unresolved names stay as nullptr entries, so positions match ChunkAt and the size matches
    // ChunkCount.
    for (const auto& name : _chunks) out.push_back(Lookup(name, "Chunks"));
    return out;
}

void LevelInfo::ReadJson(const nlohmann::json& json, const std::string& where) {
    if (!json.is_object()) throw Engine::AssetError(where + " must be an object");
    // A name absent from the JSON is cleared, whereas an absent FogColor keeps its present value.
    _env = ReadName(json, "Env", where);
    _fullMountains = ReadName(json, "FullMountains", where);
    _skybox = ReadName(json, "Skybox", where);
    _finishChunk = ReadName(json, "FinishChunk", where);
    if (auto it = json.find("FogColor"); it != json.end() && !it->is_null()) {
        if (!it->is_array() || it->size() < 3 || it->size() > 4)
            throw Engine::AssetError(where + ".FogColor must be [r, g, b] or [r, g, b, a]");
        // Starting at 1 gives three-number colors full alpha: [0.2, 0.4, 0.6] becomes (0.2, 0.4,
        // 0.6, 1). Filling a local means a bad component throws before _fogColor changes.
        glm::vec4 c{1.0f};
        for (size_t i = 0; i < it->size(); ++i) {
            if (!(*it)[i].is_number()) throw Engine::AssetError(where + ".FogColor must hold numbers");
            c[static_cast<int>(i)] = (*it)[i].get<float>();
        }
        _fogColor = c;
    }
    // Cleared even when Chunks is absent, so a second read replaces the list instead of appending
    // to it.
    _chunks.clear();
    if (auto it = json.find("Chunks"); it != json.end() && !it->is_null()) {
        if (!it->is_array()) throw Engine::AssetError(where + ".Chunks must be an array of template names");
        for (const auto& name : *it) {
            if (!name.is_string()) throw Engine::AssetError(where + ".Chunks must be an array of template names");
            _chunks.push_back(name.get<std::string>());
        }
    }
}

}  // namespace Game
