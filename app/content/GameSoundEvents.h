#pragma once
#include "engine/Component.h"

namespace Content {

/// Plays the game's sounds from the game scene's own events, without the game knowing: the
/// climb's taps and holds, the level's win and loss, purchases and refused purchases (the
/// wallet's events, and presses on a purchase button that the balance keeps disabled) and the
/// climber at the back turning red (watched every frame of the climb). Picks the music of the
/// level's look. One per game scene, next to the level controller; the sounds themselves are
/// GameAudio's.
class GameSoundEvents : public Engine::Component {
public:
    /// Tiredness at which the climber at the back shows red (its body tint is then at most
    /// 30 % green and blue) and the warning sounds; it is armed again once that climber has
    /// rested below kRearmTiredness, or another climber is at the back.
    static constexpr float kWarnTiredness = 0.7f;
    static constexpr float kRearmTiredness = 0.5f;

protected:
    void Start() override;
    void Update() override;

private:
    void WatchTiredness();

    int _backIndex = -1;
    bool _warningArmed = true;
};

}  // namespace Content
