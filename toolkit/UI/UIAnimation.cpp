/*
 * Element animations built on one stored tween handle. Play fills the handle with whatever the
 * subclass's PlayTween builds, and the pause, stop, complete and destroy paths act on that handle
 * alone. A subclass therefore only has to describe its motion and return it.
 */
#include "toolkit/UI/UIAnimation.h"

#include "engine/SceneObject.h"
#include "engine/tween/Sequence.h"
#include "toolkit/TweenExtensions.h"

namespace QuickPrototyping::UI {

void UIAnimation::OnCreate() { _targetRectTransform = GetComponent<Engine::RectTransform>(); }

void UITweenAnimation::Play() { tween = PlayTween(); }

void UITweenAnimation::TogglePause() { tween.TogglePause(); }

void UITweenAnimation::Stop() { TweenExtensions::KillIfActiveAndPlaying(tween, false); }

void UITweenAnimation::Complete() { TweenExtensions::KillIfActiveAndPlaying(tween, true); }

// A paused tween would otherwise outlive the element's animation component.
void UITweenAnimation::OnDestroy() { tween.Kill(); }

Engine::Tween RotateAnimation::PlayTween() {
    Engine::Tween t = Engine::Tween::Rotate(GetTransform(), {0.0f, 0.0f, _endRotation},
                                            _tweenSettigns.Duration(), _rotateMode);
    return Extensions::Apply(t, _tweenSettigns);
}

Engine::Tween ScaleUpDownAnimation::PlayTween() {
    Engine::Transform& t = GetTransform();
    Engine::Sequence s = Engine::Sequence::Create();
    // Both scale targets are absolute, not relative to the present scale: an _additionalSize of
    // 0.1 grows the element to 1.1, and the second part ends at 1.0 even if it started at another
    // scale.
    s.Append(Extensions::Apply(Engine::Tween::Scale(t, 1.0f + _additionalSize, _scaleUpSettings.Duration()),
                               _scaleUpSettings));
    s.Append(Extensions::Apply(Engine::Tween::Scale(t, 1.0f, _scaleDownSettings.Duration()), _scaleDownSettings));
    return s;
}

}  // namespace QuickPrototyping::UI
