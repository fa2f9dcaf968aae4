/*
 * Converts between world space and screen pixels, and supplies the matrices for drawing. Each
 * camera enters a per-runtime list when created and leaves it when destroyed, and Main searches
 * that list. The setters reject or correct bad values, so the projection code can divide by its
 * extents without checking them. HalfExtents is the shared base of both point conversions and of
 * the orthographic matrix, which keeps picking in step with drawing.
 */
#include "engine/render/Camera.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/render/Screen.h"

namespace Engine {
namespace {
constexpr float kDegToRad = 0.017453292519943295f;
// Smallest depth WorldToScreenPoint divides by; a depth of exactly 0 counts as positive.
constexpr float kMinDepth = 1e-6f;
}  // namespace

namespace {
// The cameras of one runtime in creation order, so Main() looks at cameras only.
class CameraList : public RuntimeModule {
public:
    ModulePhase Phase() const override { return ModulePhase::Render; }
    std::vector<Camera*> cameras;
};
}  // namespace

Camera* Camera::Main() {
    if (!Runtime::HasCurrent()) return nullptr;
    CameraList* list = Runtime::Current().FindModule<CameraList>();
    if (!list) return nullptr;
    // Registration outlives disabling, so activity is tested here at every call, and a camera that
    // is enabled again gets its old place back.
    for (Camera* c : list->cameras)
        if (c->_countsAsMain && c->IsActiveAndEnabled()) return c;
    return nullptr;
}

void Camera::OnCreate() { GetRuntime().GetModule<CameraList>().cameras.push_back(this); }

void Camera::OnDestroy() {
    if (CameraList* list = GetRuntime().FindModule<CameraList>()) std::erase(list->cameras, this);
}

void Camera::SetFieldOfView(float degrees) {
    // Written as a negated range so that NaN, which fails every comparison, lands here too.
    // Clamping would let NaN through, hence the fixed 60 degrees for it.
    if (!(degrees >= 0.01f && degrees <= 179.0f)) {
        Log::Warning("Camera '" + GetObject().Name() + "': field of view " + std::to_string(degrees) +
                     " is outside 0.01..179 degrees and was clamped");
        degrees = std::isnan(degrees) ? 60.0f : glm::clamp(degrees, 0.01f, 179.0f);
    }
    _fieldOfView = degrees;
}

void Camera::SetOrthographicSize(float size) {
    if (!(size >= 1e-4f)) {
        Log::Warning("Camera '" + GetObject().Name() + "': orthographic size " + std::to_string(size) +
                     " is too small and was raised to 1e-4");
        size = 1e-4f;
    }
    _orthographicSize = size;
}

void Camera::SetClipPlanes(float nearPlane, float farPlane) {
    // Both planes are checked before either is stored, so a bad pair leaves the old pair whole.
    if (!(nearPlane > 0.0f) || !(farPlane > nearPlane)) {
        Log::Warning("Camera '" + GetObject().Name() + "': clip planes " + std::to_string(nearPlane) + ".." +
                     std::to_string(farPlane) + " are invalid; kept " + std::to_string(_near) + ".." +
                     std::to_string(_far));
        return;
    }
    _near = nearPlane;
    _far = farPlane;
}

void Camera::SetAspect(float aspect) {
    if (!(aspect > 0.0f) || std::isinf(aspect)) {
        Log::Warning("Camera '" + GetObject().Name() + "': aspect " + std::to_string(aspect) +
                     " is invalid; the screen's is used");
        // Zero is the mark for no override, which Aspect tests for.
        aspect = 0.0f;
    }
    _aspectOverride = aspect;
}

float Camera::Aspect() const {
    if (_aspectOverride > 0.0f) return _aspectOverride;
    return GetRuntime().GetModule<Screen>().Aspect();
}
// The pixel size stays the screen's even when SetAspect has overridden the aspect.
int Camera::PixelWidth() const { return GetRuntime().GetModule<Screen>().Width(); }
int Camera::PixelHeight() const { return GetRuntime().GetModule<Screen>().Height(); }

glm::vec2 Camera::HalfExtents() const {
    // The cached tangent is retaken only when the field of view has changed. Its key starts at -1,
    // which SetFieldOfView never stores, so the first perspective call computes it. At 60 degrees
    // the half height is tan 30, about 0.577, per unit of depth.
    if (!_orthographic && _tanFieldOfView != _fieldOfView) {
        _tanHalfHeight = std::tan(_fieldOfView * kDegToRad * 0.5f);
        _tanFieldOfView = _fieldOfView;
    }
    const float halfHeight = _orthographic ? _orthographicSize : _tanHalfHeight;
    return {halfHeight * Aspect(), halfHeight};
}

glm::mat4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    // Built from position and rotation alone, so the object's scale does not affect the view. The
    // inverse puts a point 5 units ahead at z = 5, and the flip below makes that -5.
    const glm::mat4 rigid = glm::translate(glm::mat4(1.0f), t.Position()) * glm::mat4_cast(t.Rotation());
    return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(rigid);
}

glm::mat4 Camera::ProjectionMatrix() const {
    // Explicit clip conventions: the build's depth setting must not change what we hand to GL.
    if (_orthographic) {
        const glm::vec2 h = HalfExtents();
        return glm::orthoRH_NO(-h.x, h.x, -h.y, h.y, _near, _far);
    }
    return glm::perspectiveRH_NO(_fieldOfView * kDegToRad, Aspect(), _near, _far);
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    const Transform& t = GetTransform();
    // Local z stays positive in front of the camera here, without the flip ViewMatrix applies.
    // With a 90 degree view the half height is 1, so a point 2 up and 4 ahead gives 2 / 4 = 0.5,
    // which is three quarters up the screen.
    const glm::vec3 local = glm::inverse(t.Rotation()) * (world - t.Position());
    const glm::vec2 h = HalfExtents();
    glm::vec2 ndc(local.x / h.x, local.y / h.y);
    if (!_orthographic) {
        // On the camera plane itself there is no projection; keep the sign and stay finite.
        const float depth = std::abs(local.z) < kMinDepth ? (local.z < 0.0f ? -kMinDepth : kMinDepth) : local.z;
        ndc /= depth;
    }
    return {(ndc.x * 0.5f + 0.5f) * static_cast<float>(PixelWidth()),
            (ndc.y * 0.5f + 0.5f) * static_cast<float>(PixelHeight()), local.z};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    const glm::vec2 ndc(screen.x / static_cast<float>(PixelWidth()) * 2.0f - 1.0f,
                        screen.y / static_cast<float>(PixelHeight()) * 2.0f - 1.0f);
    glm::vec2 xy = ndc * HalfExtents();
    // Perspective extents are per unit of depth, so they grow with the distance; at distance 0
    // every pixel gives the camera's own position.
    if (!_orthographic) xy *= screen.z;
    const Transform& t = GetTransform();
    return t.Position() + t.Rotation() * glm::vec3(xy, screen.z);
}

Camera::Ray Camera::ScreenPointToRay(const glm::vec2& screen) const {
    const glm::vec3 nearPoint = ScreenToWorldPoint({screen, _near});
    // Orthographic rays are parallel, so they differ only in origin.
    if (_orthographic) return {nearPoint, GetTransform().Forward()};
    // Any second depth would give the same line; one unit further keeps the difference well away
    // from zero for normalize.
    const glm::vec3 farPoint = ScreenToWorldPoint({screen, _near + 1.0f});
    return {nearPoint, glm::normalize(farPoint - nearPoint)};
}

}  // namespace Engine
