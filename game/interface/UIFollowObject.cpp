#include "game/interface/UIFollowObject.h"

#include "engine/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "toolkit/TweenExtensions.h"

namespace Game {

using QuickPrototyping::TweenExtensions;

void UIFollowObject::OnCreate() {
    _mainCamera = Engine::Camera::Main();
    _uiElement = &Engine::RectTransform::On(GetObject());
    if (auto* canvas = GetObject().GetComponentInParent<Engine::Canvas>()) _canvasRectTransform = &canvas->Rect();
}

Engine::Camera* UIFollowObject::MainCamera() {
    // A label made before the camera still finds it later.
    if (!_mainCamera) _mainCamera = Engine::Camera::Main();
    return _mainCamera.Get();
}

void UIFollowObject::Init(Engine::Transform* target) {
    _target = target ? &target->Object() : nullptr;
    UpdatePosition();
}

Engine::Transform* UIFollowObject::Target() const {
    if (auto* o = _target.Get()) return &o->GetTransform();
    return nullptr;
}

void UIFollowObject::Update() { UpdatePosition(); }

void UIFollowObject::UpdatePosition() {
    Engine::Transform* target = Target();
    Engine::Camera* camera = MainCamera();
    Engine::RectTransform* element = _uiElement.Get();
    if (!target || !camera || !element) return;
    // A label over an object that is switched off (the team once the distant view takes over)
    // would float over nothing.
    SetTargetShown(target->Object().ActiveInHierarchy());
    const glm::vec3 s = camera->WorldToScreenPoint(target->Position());
    const float x = s.x + _offset.x;
    const float y = s.y + _offset.y;
    // Limits in screen pixels, like the projected point: canvas units times the canvas's scale
    // (1 on a canvas drawn at its reference size, where the two agree anyway).
    float scale = 1.0f;
    glm::vec2 canvasSize{0.0f};
    if (auto* canvasRect = _canvasRectTransform.Get()) {
        canvasSize = canvasRect->Rect().Size();
        if (auto* canvas = canvasRect->GetObject().GetComponent<Engine::Canvas>()) scale = canvas->ScaleFactor();
    }
    canvasSize *= scale;
    const glm::vec2 half = element->SizeDelta() * 0.5f * scale;
    const float maxX = canvasSize.x - half.x;
    const float maxY = canvasSize.y - half.y;
    const float cx = x < half.x ? half.x : (x > maxX ? maxX : x);
    const float cy = y < half.y ? half.y : (y > maxY ? maxY : y);
    _offscreen = cx >= maxX || cx <= half.x || cy >= maxY || cy <= half.y;
    GetTransform().SetPosition(_clampToTheCanvasBoundaries ? glm::vec3(cx, cy, s.z) : glm::vec3(x, y, s.z));
}

void UIFollowObject::SetTargetShown(bool shown) {
    Engine::CanvasGroup* group = _hiddenTargetGroup.Get();
    if (!group) {
        if (shown) return;  // only labels that ever lose their target get a group
        group = GetObject().AddComponent<Engine::CanvasGroup>();
        if (!group) return;
        group->SetBlocksRaycasts(false);
        _hiddenTargetGroup = group;
    }
    group->SetAlpha(shown ? 1.0f : 0.0f);
}

void UIFollowObject::Show() {
    GetObject().SetActive(true);
    TweenExtensions::KillIfActiveAndPlaying(_scaleTweener, false);
    _scaleTweener = Engine::Tween::Scale(GetTransform(), 1.0f, 0.25f).From(0.0f).SetEase(Engine::Ease::OutBack);
}

void UIFollowObject::Hide() {
    TweenExtensions::KillIfActiveAndPlaying(_scaleTweener, false);
    Engine::Ref<Engine::SceneObject> self(&GetObject());
    _scaleTweener = Engine::Tween::Scale(GetTransform(), 0.0f, 0.25f).SetEase(Engine::Ease::InBack).OnComplete([self] {
        if (auto* o = self.Get()) o->SetActive(false);
    });
}

void UIFollowObject::OnDestroy() { TweenExtensions::KillIfActiveAndPlaying(_scaleTweener, false); }

}  // namespace Game
