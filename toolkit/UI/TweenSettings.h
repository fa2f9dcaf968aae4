#pragma once
#include "engine/tween/Ease.h"
#include "engine/tween/EaseCurve.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenTypes.h"

#include <utility>

namespace QuickPrototyping::UI {

/// How one tween plays, filled in once by a designer and applied to any tween with
/// Extensions::Apply. The duration is not applied there: animations pass Duration() when they
/// create their tween.
class TweenSettings {
public:
    TweenSettings() = default;

    /// Interface tweens: 0.5 s, out-quad, no loops, yoyo, normal update, real time.
    static TweenSettings GetUISettings();

    bool HasLoops() const { return _loops > 0; }

    float Duration() const { return _duration; }
    void SetDuration(float v) { _duration = v; }
    bool UseCurve() const { return _useCurve; }
    void SetUseCurve(bool v) { _useCurve = v; }
    Engine::Ease Ease() const { return _ease; }
    void SetEase(Engine::Ease v) { _ease = v; }
    const Engine::EaseCurve& AnimationCurve() const { return _animationCurve; }
    void SetAnimationCurve(Engine::EaseCurve v) { _animationCurve = std::move(v); }
    int Loops() const { return _loops; }
    void SetLoops(int v) { _loops = v; }
    Engine::LoopType LoopType() const { return _loopType; }
    void SetLoopType(Engine::LoopType v) { _loopType = v; }
    Engine::UpdateType UpdateType() const { return _updateType; }
    void SetUpdateType(Engine::UpdateType v) { _updateType = v; }
    bool IsindependentUpdate() const { return _isIndependantUpdate; }
    void SetIsindependentUpdate(bool v) { _isIndependantUpdate = v; }

private:
    float _duration = 1.0f;
    bool _useCurve = false;
    Engine::Ease _ease = Engine::Ease::OutQuad;
    Engine::EaseCurve _animationCurve;
    int _loops = 0;
    Engine::LoopType _loopType = Engine::LoopType::Yoyo;
    Engine::UpdateType _updateType = Engine::UpdateType::Normal;
    bool _isIndependantUpdate = true;
};

/// Applying settings to tweens, and fluent setters: each setter changes the record it is given
/// and returns it, so calls chain.
class Extensions {
public:
    /// Eases the tween (custom curve when UseCurve, else the standard curve), then sets its
    /// loops and loop type, its update type and its time-scale independence, and returns it.
    static Engine::Tween Apply(Engine::Tween tween, const TweenSettings& tweenSettings);

    static TweenSettings& SetDuration(TweenSettings& tweenSettings, float duration);
    static TweenSettings& SetUseCurve(TweenSettings& tweenSettings, bool useCurve);
    /// Switches to a standard curve.
    static TweenSettings& SetEase(TweenSettings& tweenSettings, Engine::Ease ease);
    /// Switches to a custom curve.
    static TweenSettings& SetEase(TweenSettings& tweenSettings, Engine::EaseCurve animationCurve);
    static TweenSettings& SetLoops(TweenSettings& tweenSettings, int loops, Engine::LoopType loopType);
    static TweenSettings& SetIsIndependentUpdate(TweenSettings& tweenSettings, bool isIndependentUpdate);
};

}  // namespace QuickPrototyping::UI
