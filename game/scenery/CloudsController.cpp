/*
 * Fills a rectangle with clouds once, then drifts them each frame. SpawnTrees stores references in
 * _spawnedClouds, and MoveClouds walks that list; a second SpawnTrees call would add clouds to it.
 */
#include "game/scenery/CloudsController.h"

#include "engine/Random.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"

namespace Game {

void CloudsController::OnCreate() { SpawnTrees(); }

void CloudsController::Update() { MoveClouds(); }

void CloudsController::SpawnTrees() {
    // With no templates there is no valid index to draw.
    if (_cloudTemplates.empty()) return;
    for (int i = 0; i < _count; ++i) {
        const auto& shape = _cloudTemplates[static_cast<size_t>(
            Engine::Random::Range(0, static_cast<int>(_cloudTemplates.size())))];
        const float x = Engine::Random::Range(-_spawnArea.x, _spawnArea.x);
        const float z = Engine::Random::Range(-_spawnArea.y, _spawnArea.y);
        Engine::SceneObject* cloud = GetRuntime().Instantiate(shape, &GetTransform());
        if (!cloud) continue;
        Engine::Transform& t = cloud->GetTransform();
        // The draws span twice the rectangle, hence the halving: a width of 10 gives x from -5 to
        // 5.
        t.SetLocalPosition({x * 0.5f, 0.0f, z * 0.5f});
        t.SetLocalRotation(Engine::Random::RotationUniform());
        t.SetLocalScale(glm::vec3(Engine::Random::Range(_minScale, _maxScale)));
        _spawnedClouds.emplace_back(cloud);
    }
}

void CloudsController::MoveClouds() {
    const float step = _cloudsSpeed * GetRuntime().GetTime().DeltaTime();
    const float edge = _spawnArea.x * 0.5f;
    for (const auto& ref : _spawnedClouds) {
        Engine::SceneObject* cloud = ref.Get();
        // The reference reads null once its cloud is gone.
        if (!cloud) continue;
        Engine::Transform& t = cloud->GetTransform();
        glm::vec3 p = t.LocalPosition();
        p.x -= step;
        // With a width of 10, a cloud reaching -5.02 restarts at exactly 5.
        if (p.x <= -edge) p.x = edge;
        t.SetLocalPosition(p);
    }
}

}  // namespace Game
