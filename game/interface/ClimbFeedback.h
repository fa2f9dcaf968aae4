#pragma once
#include <memory>

#include "engine/Component.h"
#include "engine/EngineObject.h"

namespace Engine {
class Transform;
}

namespace Game {

class CameraController;
class LevelContext;
class UIManager;
class Unit;
class UnitsMergeController;
class UnitsMovementController;

/// The interface's answer to what the climb, the board, the camera and the level announce, so
/// that none of them reaches up to a view:
/// - a tap kicks the climb camera and pulses the haptics (medium impact);
/// - a fall punches the camera, plays the fall sound (volume 0.25, pitch 0.9 to 1.1) and pulses
///   a warning;
/// - a hold floats an earning label from the interface's pool at the hold;
/// - the planted flag shakes the camera and pulses the haptics (medium impact);
/// - a climber set up on the board gets its level label;
/// - the finish flight's clouds cover and uncover the view;
/// - the start of the climb hides the start panel; a win opens the win panel with the earned
///   money, a loss the lose panel; once the flag is planted a tap may skip to the win panel.
/// Every answer runs inside the announcing call, in the order the climb had them before.
class ClimbFeedback : public Engine::Component {
public:
    /// Subscribes to everything given (any may be null). Called by the level on its creation,
    /// before the board restores its climbers, so the first labels are not missed.
    void Listen(const std::shared_ptr<LevelContext>& level, UnitsMovementController* climb, UnitsMergeController* board,
                CameraController* camera, UIManager* ui);
    /// True once Listen ran (it subscribes once).
    bool IsListening() const { return _listening; }
    /// A tap once the flag is planted: the finish flight ends where it would have, the clouds
    /// go, and the win panel fades in now with its count-up. False before the flag is planted
    /// or when the panel is fading in or shown already.
    bool SkipToWinPanel();

private:
    void OnTap();
    void OnUnitFell(Unit& unit);
    void OnHoldTaken(Unit& unit, Engine::Transform* point, int earning);
    void OnFlagPlanted(Unit& unit);
    void OnUnitSetup(Unit& unit);

    Engine::Ref<CameraController> _camera;
    Engine::Ref<UIManager> _ui;
    bool _listening = false;
    bool _flagPlanted = false;
};

}  // namespace Game
