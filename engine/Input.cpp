#include "engine/Input.h"

namespace Engine {

void Input::PressPointer(glm::vec2 position) {
    _pendingPosition = position;
    if (!_pendingHeld) ++_pendingPresses;
    _pendingHeld = true;
    if (_observer) _observer->PointerPressed(position);
}

void Input::ReleasePointer() {
    if (_pendingHeld) ++_pendingReleases;
    _pendingHeld = false;
    if (_observer) _observer->PointerReleased();
}

void Input::BeginFrame() {
    _wentDown = _pendingPresses > 0;
    _wentUp = _pendingReleases > 0;
    // A press and release inside one frame still reads as held for that frame, so a
    // quick tap is seen by code that polls "held" as well as by "went down".
    _held = _pendingHeld || (_wentDown && _wentUp);
    _position = _pendingPosition;
    _keys = _pendingKeys;
    _pendingPresses = _pendingReleases = 0;
}

}  // namespace Engine
