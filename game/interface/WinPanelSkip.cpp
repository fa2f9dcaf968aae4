/*
 * Passes a tap on to the ClimbFeedback found above its object; without one, nothing happens.
 */
#include "game/interface/WinPanelSkip.h"

#include "engine/SceneObject.h"
#include "game/interface/ClimbFeedback.h"

namespace Game {

void WinPanelSkip::OnPointerClick() {
    if (auto* feedback = GetObject().GetComponentInParent<ClimbFeedback>()) feedback->SkipToWinPanel();
}

}  // namespace Game
