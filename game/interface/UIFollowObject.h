#pragma once
#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/EngineObject.h"
#include "engine/tween/Tween.h"

namespace Engine {
class Camera;
class CanvasGroup;
class RectTransform;
}  // namespace Engine

namespace Game {

/// Keeps an interface element over a point of the world: every frame it projects the target
/// with the main camera, adds a pixel offset and moves the element there, optionally clamped
/// so that the element stays wholly inside its canvas. Needs a RectTransform (added when
/// missing) under a screen-space Canvas. Positions and limits are in screen pixels, so the
/// clamp holds on a canvas scaled to any window.
class UIFollowObject : public Engine::Component {
public:
    /// Set on every placement: the clamped position touches or passes an edge of the canvas.
    bool Offscreen() const { return _offscreen; }
    void SetOffscreen(bool offscreen) { _offscreen = offscreen; }

    /// Follows `target` (nullptr for none) and places the element at once.
    void Init(Engine::Transform* target);
    /// One placement step; does nothing without a target (the element keeps its place).
    void UpdatePosition();
    /// The followed point, nullptr when none or destroyed.
    Engine::Transform* Target() const;

    /// Activates the element and scales it in from 0 (0.25 s, out-back).
    void Show();
    /// Scales the element out (0.25 s, in-back), then deactivates it.
    void Hide();

    // Authoring only.
    /// Screen offset added to the projected point, pixels.
    void SetOffset(glm::vec2 offset) { _offset = offset; }
    void SetClampToTheCanvasBoundaries(bool clamp) { _clampToTheCanvasBoundaries = clamp; }

protected:
    void OnCreate() override;
    void Update() override;
    void OnDestroy() override;

private:
    Engine::Camera* MainCamera();
    void SetTargetShown(bool shown);

    bool _offscreen = false;
    glm::vec2 _offset{0.0f};
    bool _clampToTheCanvasBoundaries = false;
    Engine::Ref<Engine::Camera> _mainCamera;
    Engine::Ref<Engine::RectTransform> _uiElement;
    Engine::Ref<Engine::RectTransform> _canvasRectTransform;
    Engine::Ref<Engine::SceneObject> _target;
    Engine::Ref<Engine::CanvasGroup> _hiddenTargetGroup;
    Engine::Tween _scaleTweener;
};

}  // namespace Game
