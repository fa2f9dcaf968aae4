#pragma once
#include <string>
#include <vector>

#include "engine/Resources.h"
#include "game/level/LevelInfo.h"

namespace Engine {
class ObjectTemplate;
}

namespace Game {

/// Level tuning: the climb, the earnings base, the merge size, the mountain's shape, the
/// climber templates by climber level and the level descriptions. Loaded from
/// "LevelSettings.json"; every field the file leaves out keeps its construction default.
/// Keys are the field names without a leading underscore ("UnitsForMerge", "Units", "Levels").
class LevelSettings : public Engine::Asset {
public:
    int UnitsForMerge() const { return _unitsForMerge; }
    int ChunksInLevel() const { return _chunksInLevel; }
    /// World units between the origins of consecutive chunks.
    float ChunksOffset() const { return _chunksOffset; }
    /// Decay of the speed multiplier per second.
    float SpeedReduce() const { return _speedReduce; }
    float AddSpeedByTap() const { return _addSpeedByTap; }
    /// Money per hold of a level-1 climber.
    int BaseEarning() const { return _baseEarning; }
    /// ChunksOffset × ChunksInLevel.
    float MountainHeight() const { return _chunksOffset * static_cast<float>(_chunksInLevel); }
    /// Ordinary chunks of the mountain at a saved level number (0 for the first level), so
    /// that later levels climb further: entry `level` of the authored ChunksByLevel list,
    /// its last entry past its end; ChunksInLevel for every level when the list is empty, and
    /// for levels below 0.
    int ChunksForLevel(int level) const;
    /// ChunksOffset × ChunksForLevel(level).
    float MountainHeightForLevel(int level) const {
        return _chunksOffset * static_cast<float>(ChunksForLevel(level));
    }

    /// The climber template of a climber level, clamped into the table (levels of 0 or less use
    /// the first, levels past the table the last). None, with the error
    /// "Units length is 0 in <name>", when the table is empty; none too for an unknown name.
    const Engine::ObjectTemplate* GetUnitByLevel(int level) const;
    /// A copy of the level description for a saved level number, used in turn. Any int is
    /// accepted (the number comes from the store): the index is the non-negative remainder.
    /// An empty list logs "Levels length is 0 in <name>" and gives an empty description.
    LevelInfo GetLevelInfoByLevel(int level) const;
    size_t LevelCount() const { return _levels.size(); }
    size_t UnitCount() const { return _units.size(); }
    /// The template name of a climber level (1 .. UnitCount()), as authored.
    const std::string& UnitName(size_t level) const { return _units.at(level - 1); }

    /// Fields from the file, each then held in its range (one warning per field replaced).
    void ReadJson(const nlohmann::json& json) override;

    // Authoring in code (tests and built-in content).
    void SetUnitsForMerge(int value) { _unitsForMerge = value; }
    void SetChunksInLevel(int value) { _chunksInLevel = value; }
    void SetChunksOffset(float value) { _chunksOffset = value; }
    void SetChunksByLevel(std::vector<int> chunks) { _chunksByLevel = std::move(chunks); }
    void SetUnits(std::vector<std::string> names) { _units = std::move(names); }
    void SetLevels(std::vector<LevelInfo> levels) { _levels = std::move(levels); }

private:
    void Validate();

    int _unitsForMerge = 3;
    int _chunksInLevel = 1;
    float _chunksOffset = 20.0f;
    std::vector<int> _chunksByLevel;  // empty: every level has ChunksInLevel chunks
    float _speedReduce = 1.3f;
    float _addSpeedByTap = 0.3f;
    int _baseEarning = 1;
    std::vector<std::string> _units;
    std::vector<LevelInfo> _levels;
};

}  // namespace Game
