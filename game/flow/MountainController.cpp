#include "game/flow/MountainController.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Runtime.h"
#include "engine/StaticReset.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderSettings.h"
#include "game/climbers/UnitsMovementController.h"
#include "game/level/FinishChunk.h"
#include "game/flow/LevelManager.h"
#include "game/level/LevelSettings.h"

namespace Game {
namespace {
// ROPETEAM_CHUNK_POOL=off builds every chunk fresh: the reference a pooled climb is compared
// with, in a process of its own (ids carry over between the runtimes of one process).
bool ReuseFromEnvironment() {
    const char* value = std::getenv("ROPETEAM_CHUNK_POOL");
    return !(value && std::string_view(value) == "off");
}
bool g_reuseChunks = ReuseFromEnvironment();
Engine::StaticReset g_reuseChunksReset(g_reuseChunks, ReuseFromEnvironment());
}  // namespace

void MountainController::SetReuseChunksByDefault(bool reuse) { g_reuseChunks = reuse; }
bool MountainController::ReuseChunksByDefault() { return g_reuseChunks; }

LevelManager* MountainController::_levelManager() const { return LevelManager::Instance(); }

float MountainController::ChunksOffset() const {
    LevelManager* level = _levelManager();
    return level && level->LevelSettings() ? level->LevelSettings()->ChunksOffset() : 0.0f;
}

int MountainController::ChunksInLevel() const {
    LevelManager* level = _levelManager();
    return level && level->LevelSettings() ? level->LevelSettings()->ChunksForLevel(level->PrefsContainer().Level())
                                           : 0;
}

FinishChunk* MountainController::SpawnedFinishChunk() const { return _spawnedFinishChunk.Get(); }

float MountainController::LastChunkEndPos() const {
    return ChunksOffset() * static_cast<float>(_spawnedChunksCount);
}

void MountainController::SetCloudsParticles(Engine::Transform* clouds) {
    _cloudsParticles = clouds ? &clouds->Object() : nullptr;
}

void MountainController::Initialize() {
    LevelManager* level = _levelManager();
    if (!level || !level->LevelSettings()) {
        Engine::Log::Error("MountainController: no level settings, the mountain stays empty");
        return;
    }
    if (std::abs(GetTransform().Position().y) > 1e-4f)
        Engine::Log::Warning("MountainController: the mountain should stand at world height 0");

    _currentLevelInfo = level->LevelSettings()->GetLevelInfoByLevel(level->PrefsContainer().Level());
    auto& render = GetRuntime().GetModule<Engine::RenderSettings>();
    render.SetSkyMaterial(_currentLevelInfo.Skybox());
    render.SetFogColor(_currentLevelInfo.FogColor());
    if (const Engine::ObjectTemplate* env = _currentLevelInfo.Env())
        GetRuntime().Instantiate(*env, &GetTransform());
    if (_currentLevelInfo.ChunkCount() == 0)
        Engine::Log::Error("MountainController: the level description has no chunk templates");
    SpawnNextChunk();
    SpawnNextChunk();
    // After the first two picks: only the chunks still to come need copies (the first two
    // are plain instances, built while the level loads anyway).
    if (_reuseChunks && !_finishPlaced) BuildChunkPools();
    if (!_finishPlaced) {
        if (auto* movement = level->UnitsMovementController())
            movement->OnClimbedDistanceChanged.Add(this, &MountainController::CheckChunksState);
    }
    if (auto* clouds = _cloudsParticles.Get()) {
        glm::vec3 p = clouds->GetTransform().Position();
        p.y = level->LevelSettings()->MountainHeightForLevel(level->PrefsContainer().Level()) * 0.5f;
        clouds->GetTransform().SetPosition(p);
    }
}

void MountainController::SpawnNextChunk() {
    if (_finishPlaced) return;  // the mountain is complete; never a second finish chunk
    const float offset = ChunksOffset();
    if (_spawnedChunksCount < ChunksInLevel()) {
        const size_t count = _currentLevelInfo.ChunkCount();
        // A slot whose template is missing (logged) is still counted, so the mountain still ends.
        if (count != 0) {
            const int pick = Engine::Random::Range(0, static_cast<int>(count));
            if (const Engine::ObjectTemplate* chunk = _currentLevelInfo.ChunkAt(static_cast<size_t>(pick))) {
                Engine::ParkedTree* tree = nullptr;
                if (Engine::SceneObject* placed = PlaceChunk(static_cast<size_t>(pick), *chunk, tree)) {
                    _spawnedChunks.emplace_back(placed);
                    _spawnedTrees.push_back(tree);
                    placed->GetTransform().SetLocalPosition({0.0f, offset * static_cast<float>(_spawnedChunksCount), 0.0f});
                }
            }
        }
        ++_spawnedChunksCount;
        return;
    }
    _finishPlaced = true;
    if (const Engine::ObjectTemplate* finish = _currentLevelInfo.FinishChunk()) {
        Engine::SceneObject* placed = _finishCopy.IsParked() ? GetRuntime().Unpark(_finishCopy, &GetTransform())
                                                              : GetRuntime().Instantiate(*finish, &GetTransform());
        if (placed) {
            placed->GetTransform().SetLocalPosition({0.0f, offset * static_cast<float>(_spawnedChunksCount), 0.0f});
            _spawnedFinishChunk = placed->GetComponentInChildren<FinishChunk>(true);
            if (!_spawnedFinishChunk)
                Engine::Log::Error("MountainController: the finish chunk template '" + finish->Name() +
                                   "' carries no FinishChunk");
        }
    }
    if (LevelManager* level = _levelManager())
        if (auto* movement = level->UnitsMovementController())
            movement->OnClimbedDistanceChanged.Remove(this, &MountainController::CheckChunksState);
}

void MountainController::CheckChunksState() {
    LevelManager* level = _levelManager();
    auto* movement = level ? level->UnitsMovementController() : nullptr;
    if (!movement) return;
    if (movement->TotalClimbedDistance() >= ChunksOffset() * static_cast<float>(_spawnedChunksCount - 1)) {
        SpawnNextChunk();
        TryDestroyLastChunk();
    }
}

void MountainController::TryDestroyLastChunk() {
    // Entries of chunks destroyed elsewhere are dropped first; they no longer count (and a
    // pooled one is the scene's to free now).
    while (!_spawnedChunks.empty() && !_spawnedChunks.front()) {
        if (Engine::ParkedTree* tree = _spawnedTrees.front()) GetRuntime().Park(*tree);
        _spawnedChunks.pop_front();
        _spawnedTrees.pop_front();
    }
    if (static_cast<int>(_spawnedChunks.size()) <= _maxChunksCount) return;
    Engine::SceneObject* oldest = _spawnedChunks.front().Get();
    Engine::ParkedTree* tree = _spawnedTrees.front();
    _spawnedChunks.pop_front();
    _spawnedTrees.pop_front();
    // Parking makes the same callbacks as destroying, in the same order; the copy is kept.
    if (tree) GetRuntime().Park(*tree);
    else GetRuntime().Destroy(oldest);
}

void MountainController::BuildChunkPools() {
    // The finish chunk too: the frame that reaches the last chunk puts it up.
    if (const Engine::ObjectTemplate* finish = _currentLevelInfo.FinishChunk())
        GetRuntime().BuildParked(*finish, _finishCopy);  // logged when it cannot: then built fresh
    // Enough copies of each template that the climb never has to build one: the chunks still
    // to come, as many as can stand at once (one more than are kept), could all be of the
    // template picked.
    const int kept = std::max(_maxChunksCount, 0) + 1;
    const int toCome = std::max(ChunksInLevel() - _spawnedChunksCount, 0);
    const size_t copies = static_cast<size_t>(std::clamp(std::min(toCome, kept), 0, 16));
    if (copies == 0) return;
    _chunkPools.clear();
    _chunkPools.resize(_currentLevelInfo.ChunkCount());
    _chunkColliders = 0;
    for (size_t i = 0; i < _chunkPools.size(); ++i) {
        const Engine::ObjectTemplate* chunk = _currentLevelInfo.ChunkAt(i);
        if (!chunk) continue;
        // A template listed twice shares the first one's pool.
        bool shared = false;
        for (size_t j = 0; j < i && !shared; ++j) shared = _currentLevelInfo.ChunkAt(j) == chunk;
        if (shared) continue;
        auto& pool = _chunkPools[i];
        for (size_t n = 0; n < copies; ++n) {
            auto tree = std::make_unique<Engine::ParkedTree>();
            if (!GetRuntime().BuildParked(*chunk, *tree)) break;  // logged; this template is built fresh
            _chunkColliders = std::max(_chunkColliders, tree->PartsOfType<Engine::Collider>());
            pool.push_back(std::move(tree));
        }
    }
}

void MountainController::Start() {
    // On the level's first frame, with the rest of the level (the team) in place: room in the
    // physics world for every chunk that can stand at once, so no placement allocates.
    if (_chunkPools.empty() || _chunkColliders == 0) return;
    const size_t kept = static_cast<size_t>(std::max(_maxChunksCount, 0) + 1);
    const size_t standing = _spawnedChunks.size();
    const size_t toCome = static_cast<size_t>(std::max(ChunksInLevel() - _spawnedChunksCount, 0));
    const size_t more = std::min(kept > standing ? kept - standing : 0, toCome);
    constexpr size_t kSlack = 64;  // for whatever else switches a collider on mid-climb
    GetRuntime().GetModule<Engine::PhysicsWorld>().ReserveColliders(_chunkColliders * more + kSlack);
}

Engine::SceneObject* MountainController::PlaceChunk(size_t index, const Engine::ObjectTemplate& chunk,
                                                    Engine::ParkedTree*& tree) {
    tree = nullptr;
    size_t owner = index;
    for (size_t j = 0; j < index && j < _chunkPools.size(); ++j)
        if (_currentLevelInfo.ChunkAt(j) == &chunk) {
            owner = j;
            break;
        }
    if (owner < _chunkPools.size())
        for (const auto& parked : _chunkPools[owner])
            if (parked->IsParked()) {
                tree = parked.get();
                return GetRuntime().Unpark(*tree, &GetTransform());
            }
    return GetRuntime().Instantiate(chunk, &GetTransform());
}

size_t MountainController::PooledChunkCount() const {
    size_t n = 0;
    for (const auto& pool : _chunkPools)
        for (const auto& tree : pool) n += tree->IsParked() ? 1 : 0;
    return n;
}

void MountainController::ShowMiniMountains() {
    Engine::Transform* parent = GetTransform().Parent();
    if (const Engine::ObjectTemplate* full = _currentLevelInfo.FullMountains()) {
        FinishChunk* finish = SpawnedFinishChunk();
        const glm::vec3 at = finish ? finish->GetTransform().Position() : GetTransform().Position();
        if (Engine::SceneObject* view = GetRuntime().Instantiate(*full, at, glm::quat(1, 0, 0, 0), parent))
            view->SetActive(true);
    }
    if (LevelManager* level = _levelManager())
        if (auto* movement = level->UnitsMovementController()) movement->GetObject().SetActive(false);
    GetObject().SetActive(false);
}

}  // namespace Game
