#pragma once
#include <glm/glm.hpp>

#include "engine/Component.h"

namespace Engine {

/// Looks along its object's +z with +y up and maps the world onto the screen.
/// The view matrix takes world points to OpenGL eye space (x right, y up, looking down -z;
/// it mirrors z, since +z is forward in the world); the projection matrix maps eye space to
/// OpenGL clip space with depth in -1..1. Screen points are pixels with the origin at the
/// bottom left, over the whole Screen (see Screen.h).
class Camera : public Component {
public:
    /// A ray from a screen point: origin on the near plane, unit direction.
    struct Ray {
        glm::vec3 origin{0.0f};
        glm::vec3 direction{0.0f, 0.0f, 1.0f};
        glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
    };

    /// The main camera: the first camera, in creation order, that is active and enabled and
    /// counts as main (every camera does unless told otherwise); nullptr when there is none.
    /// Costs in proportion to the number of cameras and allocates nothing.
    static Camera* Main();
    bool CountsAsMain() const { return _countsAsMain; }
    void SetCountsAsMain(bool main) { _countsAsMain = main; }

    bool Orthographic() const { return _orthographic; }
    void SetOrthographic(bool orthographic) { _orthographic = orthographic; }
    /// Vertical field of view in degrees (perspective), kept within 0.01..179.
    float FieldOfView() const { return _fieldOfView; }
    void SetFieldOfView(float degrees);
    /// Half the view's height in world units (orthographic), at least 1e-4.
    float OrthographicSize() const { return _orthographicSize; }
    void SetOrthographicSize(float size);
    /// Distances in world units in front of the camera; near > 0 and far > near are kept.
    float NearClipPlane() const { return _near; }
    float FarClipPlane() const { return _far; }
    void SetClipPlanes(float nearPlane, float farPlane);

    /// Width / height of the view: the screen's unless set here.
    float Aspect() const;
    void SetAspect(float aspect);
    /// Follows the screen's aspect again.
    void ResetAspect() { _aspectOverride = 0.0f; }
    int PixelWidth() const;
    int PixelHeight() const;

    /// Colour the view is cleared to where no sky is drawn, linear RGBA.
    const glm::vec4& BackgroundColor() const { return _background; }
    void SetBackgroundColor(const glm::vec4& color) { _background = color; }

    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix() const;
    glm::mat4 ViewProjectionMatrix() const { return ProjectionMatrix() * ViewMatrix(); }

    /// x, y in pixels (origin bottom left), z the distance in world units in front of the
    /// camera (negative behind it). A point behind a perspective camera is divided by its
    /// negative depth like any other, so it lands mirrored; callers that care check z.
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    /// The inverse: a pixel position and a distance in front of the camera to a world point.
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    Ray ScreenPointToRay(const glm::vec2& screen) const;

    /// Register the camera for Main(); a camera that overrides them calls these.
    void OnCreate() override;
    void OnDestroy() override;

private:
    // Half the view's width and height at one unit of depth (perspective) or in world units.
    glm::vec2 HalfExtents() const;

    bool _countsAsMain = true;
    bool _orthographic = false;
    float _fieldOfView = 60.0f;
    // tan of half the field of view, for the field of view it was taken at: every projected
    // label point needs it.
    mutable float _tanFieldOfView = -1.0f, _tanHalfHeight = 0.0f;
    float _orthographicSize = 5.0f;
    float _near = 0.3f;
    float _far = 1000.0f;
    float _aspectOverride = 0.0f;
    glm::vec4 _background{0.19f, 0.30f, 0.47f, 1.0f};
};

}  // namespace Engine
