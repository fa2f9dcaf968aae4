#pragma once
#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace Engine {
class Material;
class ObjectTemplate;
}

namespace Game {

/// What one level looks like; a value record, copied when handed out. The object templates
/// are named and looked up in the runtime's TemplateRegistry on each read, the sky material in
/// the resources; an unknown name reads as none (and is logged by the lookup).
class LevelInfo {
public:
    /// The level's surroundings, placed once under the mountain.
    const Engine::ObjectTemplate* Env() const;
    /// The whole mountain seen from afar, shown at the end of the win.
    const Engine::ObjectTemplate* FullMountains() const;
    /// The scene's sky; owned by the resources.
    Engine::Material* Skybox() const;
    /// Linear RGBA.
    const glm::vec4& FogColor() const { return _fogColor; }
    /// The top chunk; its root carries a FinishChunk.
    const Engine::ObjectTemplate* FinishChunk() const;
    /// Ordinary chunk templates, picked at random; entries may be none for unknown names.
    std::vector<const Engine::ObjectTemplate*> Chunks() const;
    size_t ChunkCount() const { return _chunks.size(); }
    /// The index-th chunk template (as Chunks()[index]), or none; allocates nothing.
    const Engine::ObjectTemplate* ChunkAt(size_t index) const;

    /// {"Env", "FullMountains", "Skybox", "FinishChunk": names, "FogColor": [r, g, b(, a)],
    /// "Chunks": [names]}; every field optional.
    void ReadJson(const nlohmann::json& json, const std::string& where);

    // Authoring in code (tests and built-in content).
    void SetEnv(std::string name) { _env = std::move(name); }
    void SetFullMountains(std::string name) { _fullMountains = std::move(name); }
    void SetSkybox(std::string name) { _skybox = std::move(name); }
    void SetFogColor(const glm::vec4& color) { _fogColor = color; }
    void SetFinishChunk(std::string name) { _finishChunk = std::move(name); }
    void SetChunks(std::vector<std::string> names) { _chunks = std::move(names); }

private:
    std::string _env;
    std::string _fullMountains;
    std::string _skybox;
    glm::vec4 _fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    std::string _finishChunk;
    std::vector<std::string> _chunks;
};

}  // namespace Game
