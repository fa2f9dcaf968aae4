#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/EngineObject.h"
#include "engine/ObjectTemplate.h"

namespace Game {

/// A drifting cloud layer: on creation _count clouds are made from random templates over a
/// _spawnArea.x by _spawnArea.y rectangle around the object, with random orientations and
/// scales; every frame they drift along -x at _cloudsSpeed and wrap from the left edge
/// (local x <= -_spawnArea.x / 2) to the right one.
class CloudsController : public Engine::Component {
public:
    void SpawnTrees();
    void MoveClouds();

    const std::vector<Engine::Ref<Engine::SceneObject>>& SpawnedClouds() const { return _spawnedClouds; }

    // Authoring only.
    /// Copied (templates are small values).
    void SetCloudTemplates(std::vector<Engine::ObjectTemplate> templates) { _cloudTemplates = std::move(templates); }
    void SetCloudsSpeed(float unitsPerSecond) { _cloudsSpeed = unitsPerSecond; }
    void SetCount(int count) { _count = count; }
    void SetSpawnArea(glm::vec2 area) { _spawnArea = area; }
    void SetScaleRange(float minScale, float maxScale) {
        _minScale = minScale;
        _maxScale = maxScale;
    }

protected:
    void OnCreate() override;
    void Update() override;

private:
    std::vector<Engine::ObjectTemplate> _cloudTemplates;
    float _cloudsSpeed = 1.0f;
    int _count = 10;
    glm::vec2 _spawnArea{10.0f, 10.0f};
    float _minScale = 0.8f;
    float _maxScale = 1.2f;
    std::vector<Engine::Ref<Engine::SceneObject>> _spawnedClouds;
};

}  // namespace Game
