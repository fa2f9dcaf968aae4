#pragma once
#include "engine/Component.h"
#include "engine/EngineObject.h"
#include "engine/Event.h"
#include "game/climbers/ClimbUser.h"

namespace Game {

class TapsPerSecondView;

/// The player's tap: while its object is active, every pointer press that hits no interface
/// target (anywhere off the buttons above it) speeds the rope team up once and counts one tap
/// on the taps-per-second readout. Built in code: put it on the game panel (so it stops with
/// the panel) and set the readout; the level hands in its climb controller.
class TapControl : public Engine::Component, public ClimbUser {
public:
    /// One tap: UnitsMovementController::SpeedUp and TapsPerSecondView::AddTap.
    void Tap();

    // Authoring only.
    void SetTapsPerSecondView(TapsPerSecondView* view);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::Ref<TapsPerSecondView> _tapsPerSecondView;
    Engine::ListenerId _pressListener = 0;
};

}  // namespace Game
