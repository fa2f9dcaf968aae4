#include "game/level/LevelSettings.h"

#include <algorithm>
#include <limits>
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
    long long chunks = _chunksInLevel;
    if (_extraChunkEveryLevels > 0 && level > 0) chunks += level / _extraChunkEveryLevels;
    if (_maxChunksInLevel > 0) chunks = std::min<long long>(chunks, std::max(_maxChunksInLevel, _chunksInLevel));
    return static_cast<int>(std::min<long long>(chunks, std::numeric_limits<int>::max()));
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
        fields.Field("ExtraChunkEveryLevels", _extraChunkEveryLevels);
        fields.Field("MaxChunksInLevel", _maxChunksInLevel);
        fields.Field("SpeedReduce", _speedReduce);
        fields.Field("AddSpeedByTap", _addSpeedByTap);
        fields.Field("BaseEarning", _baseEarning);
        fields.Field("Units", _units);
    } catch (const Engine::JsonError& e) {
        throw Engine::AssetError(e.what());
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
