/*
 * Turns named animation events into the receiver's own events, one method per name.
 */
#include "game/climbers/UnitsAnimationEventsReceiver.h"

namespace Game {

void UnitsAnimationEventsReceiver::TakeFlag() { OnTakeFlag.Raise(); }
void UnitsAnimationEventsReceiver::SetFlag() { OnSetFlag.Raise(); }
void UnitsAnimationEventsReceiver::StartFlagAlignment() { OnStartFlagAlignment.Raise(); }

// Names must match exactly, including case; false reports a name that is not handled here.
bool UnitsAnimationEventsReceiver::OnAnimationEvent(const std::string& name) {
    if (name == "TakeFlag") TakeFlag();
    else if (name == "SetFlag") SetFlag();
    else if (name == "StartFlagAlignment") StartFlagAlignment();
    else return false;
    return true;
}

}  // namespace Game
