#pragma once
#include "engine/Component.h"
#include "engine/EngineObject.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenTypes.h"
#include "engine/ui/RectTransform.h"
#include "toolkit/UI/TweenSettings.h"

namespace QuickPrototyping::UI {

/// An animation an interface element carries; triggers replay every animation of their object.
class UIAnimation : public Engine::Component {
public:
    virtual void Play() = 0;
    virtual void TogglePause() = 0;
    virtual void Stop() = 0;
    virtual void Complete() = 0;

    void OnCreate() override;
    Engine::RectTransform* TargetRectTransform() const { return _targetRectTransform.Get(); }

protected:
    Engine::Ref<Engine::RectTransform> _targetRectTransform;
};

/// An animation made of one tween (or sequence), the one it started last.
class UITweenAnimation : public UIAnimation {
public:
    /// Starts a new tween from where the element stands now.
    void Play() override;
    /// Pauses a playing tween, resumes a paused one.
    void TogglePause() override;
    /// Kills a playing tween where it stands; a paused one stays paused and alive.
    void Stop() override;
    /// Brings a playing tween to its end and kills it.
    void Complete() override;
    const Engine::Tween& CurrentTween() const { return tween; }

protected:
    virtual Engine::Tween PlayTween() = 0;
    void OnDestroy() override;

    Engine::Tween tween;
};

/// Turns the element about its depth axis to an end angle.
class RotateAnimation : public UITweenAnimation {
public:
    float EndRotation() const { return _endRotation; }
    void SetEndRotation(float degrees) { _endRotation = degrees; }
    Engine::RotateMode RotateMode() const { return _rotateMode; }
    void SetRotateMode(Engine::RotateMode mode) { _rotateMode = mode; }
    TweenSettings& Settings() { return _tweenSettigns; }
    void SetSettings(const TweenSettings& s) { _tweenSettigns = s; }

protected:
    Engine::Tween PlayTween() override;

private:
    float _endRotation = 180.0f;
    Engine::RotateMode _rotateMode = Engine::RotateMode::ShortestPath;
    TweenSettings _tweenSettigns;
};

/// Grows the element by a fraction of its size and brings it back to 1.
class ScaleUpDownAnimation : public UITweenAnimation {
public:
    float AdditionalSize() const { return _additionalSize; }
    void SetAdditionalSize(float v) { _additionalSize = v; }
    TweenSettings& ScaleUpSettings() { return _scaleUpSettings; }
    TweenSettings& ScaleDownSettings() { return _scaleDownSettings; }

protected:
    Engine::Tween PlayTween() override;

private:
    float _additionalSize = 0.1f;
    TweenSettings _scaleUpSettings = TweenSettings::GetUISettings();
    TweenSettings _scaleDownSettings = TweenSettings::GetUISettings();
};

}  // namespace QuickPrototyping::UI
