#include "game/flow/MountainController.h"

#include <cmath>

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Runtime.h"
#include "engine/render/RenderSettings.h"
#include "game/climbers/UnitsMovementController.h"
#include "game/level/FinishChunk.h"
#include "game/flow/LevelManager.h"
#include "game/level/LevelSettings.h"

namespace Game {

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
        const std::vector<const Engine::ObjectTemplate*> chunks = _currentLevelInfo.Chunks();
        // A slot whose template is missing (logged) is still counted, so the mountain still ends.
        if (!chunks.empty()) {
            const int pick = Engine::Random::Range(0, static_cast<int>(chunks.size()));
            if (const Engine::ObjectTemplate* chunk = chunks[static_cast<size_t>(pick)]) {
                Engine::SceneObject* placed = GetRuntime().Instantiate(*chunk, &GetTransform());
                if (placed) {
                    _spawnedChunks.emplace_back(placed);
                    placed->GetTransform().SetLocalPosition({0.0f, offset * static_cast<float>(_spawnedChunksCount), 0.0f});
                }
            }
        }
        ++_spawnedChunksCount;
        return;
    }
    _finishPlaced = true;
    if (const Engine::ObjectTemplate* finish = _currentLevelInfo.FinishChunk()) {
        if (Engine::SceneObject* placed = GetRuntime().Instantiate(*finish, &GetTransform())) {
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
    // Entries of chunks destroyed elsewhere are dropped first; they no longer count.
    while (!_spawnedChunks.empty() && !_spawnedChunks.front()) _spawnedChunks.pop_front();
    if (static_cast<int>(_spawnedChunks.size()) <= _maxChunksCount) return;
    Engine::SceneObject* oldest = _spawnedChunks.front().Get();
    _spawnedChunks.pop_front();
    GetRuntime().Destroy(oldest);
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
