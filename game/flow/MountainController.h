#pragma once
#include <deque>
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/EngineObject.h"
#include "engine/ParkedTree.h"
#include "game/level/IInitializeble.h"
#include "game/level/LevelInfo.h"

namespace Game {

class FinishChunk;
class LevelManager;

/// The level's mountain: a stack of chunks ChunksOffset apart that grows while the rope team
/// climbs, closed by the finish chunk. Chunk heights are local to this object, the climbed
/// distance is a world height, so the mountain's object stands at world height 0.
/// Owns the chunks, the surroundings and the finish chunk (children of its object).
///
/// Ordinary chunks come from a small pool per chunk template, built with the level (parked, see
/// Engine::ParkedTree) and sized so that no climbing frame ever builds one: placing a chunk
/// puts a parked copy up, and removing one parks it again. Placed or removed, a pooled chunk is
/// indistinguishable from a freshly instantiated and destroyed one (the same callbacks, ids and
/// physics registrations in the same order, the same random draws), so the same seed plays
/// the same climb. The pool goes with the mountain, so a level's look is freed with its scene.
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

    /// Parked copies kept of each chunk template (for tests and diagnostics).
    size_t PooledChunkCount() const;

    // Authoring only.
    void SetMaxChunksCount(int count) { _maxChunksCount = count; }
    /// Off: every chunk is instantiated and destroyed (the pool's reference behaviour). Read
    /// at Initialize.
    void SetReuseChunks(bool reuse) { _reuseChunks = reuse; }
    /// The reuse setting of mountains made from now on (reset by every new runtime to on, or to
    /// off when the environment has ROPETEAM_CHUNK_POOL=off): lets a whole scene be built with
    /// chunks instantiated fresh, to compare against.
    static void SetReuseChunksByDefault(bool reuse);
    static bool ReuseChunksByDefault();
    void SetCloudsParticles(Engine::Transform* clouds);

protected:
    void Start() override;

private:
    void SpawnNextChunk();
    void TryDestroyLastChunk();
    void BuildChunkPools();
    /// A chunk of the index-th template under the mountain: a parked copy when one is ready
    /// (into `tree`), else a fresh instance.
    Engine::SceneObject* PlaceChunk(size_t index, const Engine::ObjectTemplate& chunk, Engine::ParkedTree*& tree);
    LevelManager* _levelManager() const;
    float ChunksOffset() const;
    int ChunksInLevel() const;

    Engine::Ref<FinishChunk> _spawnedFinishChunk;
    bool _finishPlaced = false;
    int _maxChunksCount = 3;
    Engine::Ref<Engine::SceneObject> _cloudsParticles;
    LevelInfo _currentLevelInfo;
    std::deque<Engine::Ref<Engine::SceneObject>> _spawnedChunks;
    std::deque<Engine::ParkedTree*> _spawnedTrees;  // parallel to _spawnedChunks; nullptr: not pooled
    int _spawnedChunksCount = 0;
    bool _reuseChunks = ReuseChunksByDefault();
    // Per chunk template (by its index in the level description): its parked copies.
    std::vector<std::vector<std::unique_ptr<Engine::ParkedTree>>> _chunkPools;
    Engine::ParkedTree _finishCopy;  // the finish chunk, built with the level when it can be
    size_t _chunkColliders = 0;  // the most colliders one chunk template has
};

}  // namespace Game
