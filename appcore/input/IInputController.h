#pragma once
#include "appcore/input/MouseData.h"
#include "engine/Event.h"

namespace AppCore {

/// The pointer service: the primary pointer's press, hold and release as events, each carrying
/// its own copy of the touch record taken when raised.
class IInputController {
public:
    virtual ~IInputController() = default;

    /// A copy of the record of the current (or last) touch.
    virtual AppCore::MouseData MouseData() const = 0;

    /// The pointer went down this frame; carries the fresh (default) record.
    Engine::Event<AppCore::MouseData> OnMouseTouchedEvent;
    /// The pointer is held this frame (also on the frame it went down); carries the record as it
    /// stood before this frame.
    Engine::Event<AppCore::MouseData> OnMouseHoldEvent;
    /// The pointer went up this frame; carries the record of the last held frame.
    Engine::Event<AppCore::MouseData> OnMouseReleasedEvent;
};

}  // namespace AppCore
