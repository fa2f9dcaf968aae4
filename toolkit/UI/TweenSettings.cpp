/*
 * Builds tween settings and applies them to tweens. Apply reads either the curve or the standard
 * ease, as the UseCurve flag decides, and the SetEase overloads keep that flag in step with the
 * value they store. The other chained setters just forward to the record and return it.
 */
#include "toolkit/UI/TweenSettings.h"

#include <utility>

namespace QuickPrototyping::UI {

TweenSettings TweenSettings::GetUISettings() {
    TweenSettings s;
    // The one value here that differs from a default-constructed record, whose duration is 1.
    s._duration = 0.5f;
    s._ease = Engine::Ease::OutQuad;
    s._useCurve = false;
    s._loops = 0;
    s._loopType = Engine::LoopType::Yoyo;
    s._updateType = Engine::UpdateType::Normal;
    s._isIndependantUpdate = true;
    return s;
}

Engine::Tween Extensions::Apply(Engine::Tween tween, const TweenSettings& s) {
    if (s.UseCurve())
        tween.SetEase(s.AnimationCurve());
    else
        tween.SetEase(s.Ease());
    tween.SetLoops(s.Loops(), s.LoopType());
    tween.SetUpdate(s.UpdateType(), s.IsindependentUpdate());
    return tween;
}

TweenSettings& Extensions::SetDuration(TweenSettings& s, float duration) {
    s.SetDuration(duration);
    return s;
}

TweenSettings& Extensions::SetUseCurve(TweenSettings& s, bool useCurve) {
    s.SetUseCurve(useCurve);
    return s;
}

TweenSettings& Extensions::SetEase(TweenSettings& s, Engine::Ease ease) {
    // Without clearing the flag, Apply would go on using a custom curve set earlier and ignore
    // this ease.
    s.SetUseCurve(false);
    s.SetEase(ease);
    return s;
}

TweenSettings& Extensions::SetEase(TweenSettings& s, Engine::EaseCurve animationCurve) {
    s.SetUseCurve(true);
    s.SetAnimationCurve(std::move(animationCurve));
    return s;
}

TweenSettings& Extensions::SetLoops(TweenSettings& s, int loops, Engine::LoopType loopType) {
    s.SetLoops(loops);
    s.SetLoopType(loopType);
    return s;
}

TweenSettings& Extensions::SetIsIndependentUpdate(TweenSettings& s, bool isIndependentUpdate) {
    s.SetIsindependentUpdate(isIndependentUpdate);
    return s;
}

}  // namespace QuickPrototyping::UI
