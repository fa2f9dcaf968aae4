/*
 * Forwards the engine's trigger enter and exit calls to whichever callbacks have been set.
 */
#include "game/climbers/SeparateTrigger.h"

namespace Game {

void SeparateTrigger::OnTriggerEnter(Engine::Collider& other) {
    if (TriggerEnter) TriggerEnter(other);
}

void SeparateTrigger::OnTriggerExit(Engine::Collider& other) {
    if (TriggerExit) TriggerExit(other);
}

}  // namespace Game
