#include "game/level/LevelSettings.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/TemplateRegistry.h"
#include "engine/JsonFields.h"

namespace Game {

const Engine::ObjectTemplate* LevelSettings::GetUnitByLevel(int level) const {
    if (_units.empty()) {
        Engine::Log::Error("Units length is 0 in " + Name());
        return nullptr;
    }
    const long long last = static_cast<long long>(_units.size()) - 1;
    const long long index = std::clamp(static_cast<long long>(level) - 1, 0LL, last);
    return Engine::TemplateRegistry::Current().Find(_units[static_cast<size_t>(index)], Name() + ".Units");
}

int LevelSettings::ChunksForLevel(int level) const {
    if (_chunksByLevel.empty() || level < 0) return _chunksInLevel;
    return _chunksByLevel[std::min(static_cast<size_t>(level), _chunksByLevel.size() - 1)];
}

LevelInfo LevelSettings::GetLevelInfoByLevel(int level) const {
    if (_levels.empty()) {
        Engine::Log::Error("Levels length is 0 in " + Name());
        return {};
    }
    const long long n = static_cast<long long>(_levels.size());
    long long index = static_cast<long long>(level) % n;
    if (index < 0) index += n;
    return _levels[static_cast<size_t>(index)];
}

void LevelSettings::ReadJson(const nlohmann::json& json) {
    nlohmann::json& node = const_cast<nlohmann::json&>(json);  // read mode never writes
    Engine::JsonFields fields(node, Engine::JsonFields::Mode::ReadLenient);
    try {
        fields.Field("UnitsForMerge", _unitsForMerge);
        fields.Field("ChunksInLevel", _chunksInLevel);
        fields.Field("ChunksOffset", _chunksOffset);
        fields.Field("ChunksByLevel", _chunksByLevel);
        fields.Field("SpeedReduce", _speedReduce);
        fields.Field("AddSpeedByTap", _addSpeedByTap);
        fields.Field("BaseEarning", _baseEarning);
        fields.Field("Units", _units);
    } catch (const Engine::JsonError& e) {
        throw Engine::AssetError(e.what());
    }
    // A mountain has at least one ordinary chunk; an entry below that climbs as the first level.
    for (size_t i = 0; i < _chunksByLevel.size(); ++i)
        if (_chunksByLevel[i] < 1) {
            Engine::Log::Warning("LevelSettings: ChunksByLevel[" + std::to_string(i) + "] is " +
                                 std::to_string(_chunksByLevel[i]) + ", below 1; using ChunksInLevel (" +
                                 std::to_string(_chunksInLevel) + ") instead");
            _chunksByLevel[i] = _chunksInLevel;
        }
    if (auto it = json.find("Levels"); it != json.end() && !it->is_null()) {
        if (!it->is_array()) throw Engine::AssetError("Levels must be an array");
        std::vector<LevelInfo> levels(it->size());
        for (size_t i = 0; i < it->size(); ++i)
            levels[i].ReadJson((*it)[i], "Levels[" + std::to_string(i) + "]");
        _levels = std::move(levels);
    }
}

}  // namespace Game
