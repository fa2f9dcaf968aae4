/*
 * Adjusts the camera as the aspect ratio changes, blending between keeping the starting width and
 * keeping the starting height. Start records the reference view that Update works from.
 */
#include "game/camera/CameraConstantWidth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/render/Camera.h"

namespace Game {

float CameraConstantWidth::CalcVerticalFov(float hFovInDeg, float aspectRatio) {
    const float hFovInRads = hFovInDeg * std::numbers::pi_v<float> / 180.0f;
    // Aspect is width over height: 90 degrees across at aspect 2 gives about 53.1 degrees
    // vertically.
    const float vFovInRads = 2.0f * std::atan(std::tan(hFovInRads * 0.5f) / aspectRatio);
    return vFovInRads * 180.0f / std::numbers::pi_v<float>;
}

void CameraConstantWidth::Start() {
    _camera = GetComponent<Engine::Camera>();
    Engine::Camera* camera = _camera.Get();
    if (!camera) return;
    _initialSize = camera->OrthographicSize();
    _targetAspect = _defaultResolution.x / _defaultResolution.y;
    _initialFov = camera->FieldOfView();
    // The inverse aspect runs the same formula backwards, from vertical to horizontal.
    _horizontalFov = CalcVerticalFov(_initialFov, 1.0f / _targetAspect);
}

void CameraConstantWidth::Update() {
    Engine::Camera* camera = _camera.Get();
    if (!camera) return;
    const float a = camera->Aspect();
    // Written as negated comparisons so that NaN is rejected along with zero and negative values.
    if (!(a > 0.0f) || !(_targetAspect > 0.0f)) return;
    const float t = std::clamp(_widthOrHeight, 0.0f, 1.0f);
    if (camera->Orthographic()) {
        const float w = _initialSize * (_targetAspect / a);
        // With size 5, target aspect 0.5 and aspect 0.4, w is 6.25; t of 0.5 gives 5.625, and t of
        // 1 keeps 5.
        camera->SetOrthographicSize(w + (_initialSize - w) * t);
    } else {
        const float w = CalcVerticalFov(_horizontalFov, a);
        camera->SetFieldOfView(w + (_initialFov - w) * t);
    }
}

}  // namespace Game
