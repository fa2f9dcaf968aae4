#pragma once
#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/EngineObject.h"

namespace Engine {
class Camera;
}

namespace Game {

/// Keeps the authored view's width (or, by _widthOrHeight, its height) on every screen aspect:
/// an orthographic camera's size or a perspective camera's field of view is recomputed every
/// frame from the camera's aspect against the reference resolution.
class CameraConstantWidth : public Engine::Component {
public:
    /// Degrees: the vertical field of view for a horizontal one at a width/height aspect (and
    /// the other way round with the reciprocal aspect).
    static float CalcVerticalFov(float hFovInDeg, float aspectRatio);

    // Authoring only.
    /// Reference screen, width by height, for which the camera was authored.
    void SetDefaultResolution(glm::vec2 resolution) { _defaultResolution = resolution; }
    /// 0 keeps the reference width, 1 its height; clamped to 0..1 on use.
    void SetWidthOrHeight(float blend) { _widthOrHeight = blend; }

protected:
    void Start() override;
    void Update() override;

private:
    glm::vec2 _defaultResolution{1080.0f, 1920.0f};
    float _widthOrHeight = 0.0f;
    Engine::Ref<Engine::Camera> _camera;
    float _initialSize = 0.0f;
    float _targetAspect = 0.0f;
    float _initialFov = 0.0f;
    float _horizontalFov = 120.0f;
};

}  // namespace Game
