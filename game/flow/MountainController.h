#pragma once
#include <deque>

#include "engine/Component.h"
#include "engine/EngineObject.h"
#include "game/level/IInitializeble.h"
#include "game/level/LevelInfo.h"

namespace Game {

class FinishChunk;
class LevelManager;

/// The level's mountain: a stack of chunks ChunksOffset apart that grows while the rope team
/// climbs, closed by the finish chunk. Chunk heights are local to this object, the climbed
/// distance is a world height, so the mountain's object stands at world height 0.
/// Owns the chunks, the surroundings and the finish chunk (children of its object).
class MountainController : public Engine::Component, public IInitializeble {
public:
    /// Dresses the scene for the saved level, places the first two chunks and starts listening
    /// to the climb. With fewer than 2 ordinary chunks the finish chunk is placed here and the
    /// chunk check is never subscribed.
    void Initialize() override;
    /// Listener of the climb's distance event: places the next chunk once the leader reaches
    /// the base of the newest ordinary one, and drops the oldest beyond the kept count.
    void CheckChunksState();
    /// Swaps the climbing scene for the distant view of the whole mountain.
    void ShowMiniMountains();

    /// The placed finish chunk, or nullptr until placed.
    FinishChunk* SpawnedFinishChunk() const;
    /// Height at which the newest ordinary chunk ends: ChunksOffset × chunks placed.
    float LastChunkEndPos() const;
    /// Ordinary chunks alive, oldest first (transient, do not store).
    const std::deque<Engine::Ref<Engine::SceneObject>>& SpawnedChunks() const { return _spawnedChunks; }

    // Authoring only.
    void SetMaxChunksCount(int count) { _maxChunksCount = count; }
    void SetCloudsParticles(Engine::Transform* clouds);

private:
    void SpawnNextChunk();
    void TryDestroyLastChunk();
    LevelManager* _levelManager() const;
    float ChunksOffset() const;
    int ChunksInLevel() const;

    Engine::Ref<FinishChunk> _spawnedFinishChunk;
    bool _finishPlaced = false;
    int _maxChunksCount = 3;
    Engine::Ref<Engine::SceneObject> _cloudsParticles;
    LevelInfo _currentLevelInfo;
    std::deque<Engine::Ref<Engine::SceneObject>> _spawnedChunks;
    int _spawnedChunksCount = 0;
};

}  // namespace Game
