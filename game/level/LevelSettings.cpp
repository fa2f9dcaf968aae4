#include "game/level/LevelSettings.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/TemplateRegistry.h"
#include "engine/JsonFields.h"
#include "game/level/ValueRange.h"

namespace Game {
namespace {
// Our ranges (the tuning leaves them open). A merge takes at least two climbers and earnings
// grow as its power, so a large one overflows at once; a mountain has at least one chunk of a
// real height; the speed multiplier lives in [0, 1], so a tap adds a share of it and the decay
// per second past 100 only stops the climb.
constexpr int kMinUnitsForMerge = 2;
constexpr int kMaxUnitsForMerge = 10;
constexpr int kMaxChunksInLevel = 1000;
constexpr float kMinChunksOffset = 1.0f;
constexpr float kMaxChunksOffset = 1000.0f;
constexpr float kMaxSpeedReduce = 100.0f;
constexpr float kMinAddSpeedByTap = 0.001f;
constexpr int kMaxBaseEarning = 1'000'000;
constexpr const char* kOwner = "LevelSettings";
}  // namespace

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
    if (auto it = json.find("Levels"); it != json.end() && !it->is_null()) {
        if (!it->is_array()) throw Engine::AssetError("Levels must be an array");
        std::vector<LevelInfo> levels(it->size());
        for (size_t i = 0; i < it->size(); ++i)
            levels[i].ReadJson((*it)[i], "Levels[" + std::to_string(i) + "]");
        _levels = std::move(levels);
    }
    Validate();
}

void LevelSettings::Validate() {
    const LevelSettings d;  // construction defaults, for values that are not numbers
    _unitsForMerge = ValueRange::Clamp(kOwner, "UnitsForMerge", _unitsForMerge, kMinUnitsForMerge, kMaxUnitsForMerge);
    _chunksInLevel = ValueRange::Clamp(kOwner, "ChunksInLevel", _chunksInLevel, 1, kMaxChunksInLevel);
    _chunksOffset = ValueRange::Clamp(kOwner, "ChunksOffset", _chunksOffset, kMinChunksOffset, kMaxChunksOffset,
                                      d._chunksOffset);
    // Each level's mountain has at least one ordinary chunk: an entry below that climbs as
    // ChunksInLevel; one above the cap climbs the cap.
    for (size_t i = 0; i < _chunksByLevel.size(); ++i) {
        const int chunks = _chunksByLevel[i];
        if (chunks >= 1 && chunks <= kMaxChunksInLevel) continue;
        const int used = chunks < 1 ? _chunksInLevel : kMaxChunksInLevel;
        Engine::Log::Warning("LevelSettings: ChunksByLevel[" + std::to_string(i) + "] is " + std::to_string(chunks) +
                             (chunks < 1 ? ", below 1; using ChunksInLevel (" : ", above the most; using (") +
                             std::to_string(used) + ") instead");
        _chunksByLevel[i] = used;
    }
    _speedReduce = ValueRange::Clamp(kOwner, "SpeedReduce", _speedReduce, 0.0f, kMaxSpeedReduce, d._speedReduce);
    _addSpeedByTap =
        ValueRange::Clamp(kOwner, "AddSpeedByTap", _addSpeedByTap, kMinAddSpeedByTap, 1.0f, d._addSpeedByTap);
    _baseEarning = ValueRange::Clamp(kOwner, "BaseEarning", _baseEarning, 0, kMaxBaseEarning);
}

}  // namespace Game
