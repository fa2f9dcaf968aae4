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

}  // namespace Content
