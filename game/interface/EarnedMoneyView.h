#pragma once
#include "engine/Component.h"
#include "engine/EngineObject.h"
#include "engine/tween/Tween.h"

namespace Engine {
class Text;
}

namespace Game {

/// Counts the money earned in the level up from zero on the win panel. Built in code: a Text
/// on its object or below it (found on creation unless set).
class EarnedMoneyView : public Engine::Component {
public:
    /// Tweens the shown amount from 0 to `earned` over the duration (compact format, the
    /// value truncated toward zero).
    void AnimateTo(int earned);
    /// The running count-up (inactive when none). Transient.
    const Engine::Tween& AnimTween() const { return _animTween; }

    // Authoring only.
    void SetEarndeDisplay(Engine::Text* text);
    /// Seconds of the count-up.
    void SetDuration(float seconds) { _duration = seconds; }

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    float _duration = 2.0f;
    Engine::Ref<Engine::Text> _earndeDisplay;
    Engine::Tween _animTween;
};

}  // namespace Game
