#pragma once
#include "engine/Component.h"
#include "engine/tween/Tween.h"

namespace Content {

/// Breathes its object's scale up and down while active: the call to tap.
class PulseScale : public Engine::Component {
public:
    void SetAmount(float amount) { _amount = amount; }
    void SetPeriod(float seconds) { _period = seconds; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    float _amount = 1.08f;
    float _period = 0.6f;
    Engine::Tween _tween;
};

/// Turns every press of the pointer that hits no interface control into a tap of the climb,
/// while the level is being played (also Space held, which the climb reads itself).
class TapArea : public Engine::Component {
public:
    /// Taps counted since the scene started.
    long long Taps() const { return _taps; }

protected:
    void Update() override;

private:
    long long _taps = 0;
};

}  // namespace Content
