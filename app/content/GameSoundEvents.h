#pragma once
#include "engine/Component.h"
#include "engine/Event.h"

namespace Content {

/// Plays the game's sounds from the game scene's own events, without the game knowing: the
/// player's taps on the rock (presses that miss the interface while the tap control is live),
/// money from holds, purchases and refused purchases (the wallet's events, and presses on a
/// purchase button that the balance keeps disabled), the climber at the back turning red, the
/// win and the loss (the stage change). Picks the music of the level's look. One per game
/// scene, next to the level controller; the sounds themselves are GameAudio's.
class GameSoundEvents : public Engine::Component {
public:
    /// Tiredness at which the climber at the back shows red (its body tint is then at most
    /// 30 % green and blue) and the warning sounds; it is armed again once that climber has
    /// rested below kRearmTiredness, or another climber is at the back.
    static constexpr float kWarnTiredness = 0.7f;
    static constexpr float kRearmTiredness = 0.5f;

    /// The level look of a saved level (level mod 5, also for negative values).
    static int LookOfLevel(int level);

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnStageChanged();
    void OnTap();
    void WatchTiredness();

    Engine::ListenerId _pressListener = 0;
    int _levelAtStart = 0;
    int _backIndex = -1;
    bool _warningArmed = true;
};

}  // namespace Content
