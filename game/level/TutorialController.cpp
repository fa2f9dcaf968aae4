/*
 * Supplies the tutorial's set-up step, whose body is empty.
 */
#include "game/level/TutorialController.h"

namespace Game {

void TutorialController::Initialize() {}

}  // namespace Game
