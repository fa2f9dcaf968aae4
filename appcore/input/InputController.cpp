#include "appcore/input/InputController.h"

#include "engine/Input.h"
#include "engine/Runtime.h"

namespace AppCore {

void InputController::OnServiceCreate() {
    GetRuntime().GetInput().SetMultiTouchEnabled(false);
    _mouseData = MouseData::GetDefaultFromUpdate();
}

void InputController::Update() {
    const Engine::Input& input = GetRuntime().GetInput();
    if (input.PointerWentDown()) {
        _mouseData = MouseData::GetDefaultFromUpdate();
        OnMouseTouchedEvent.Raise(_mouseData);
    }
    // The engine reports a press and release inside one frame as held too; for this record such
    // a tap has no held frame, so its release carries the fresh record.
    const bool tappedWithinFrame = input.PointerWentDown() && input.PointerWentUp();
    if (input.PointerHeld() && !tappedWithinFrame) {
        OnMouseHoldEvent.Raise(_mouseData);
        _mouseData = AppCore::MouseData(_mouseData, input.PointerPosition());
    }
    if (input.PointerWentUp()) {
        OnMouseReleasedEvent.Raise(_mouseData);
        _mouseData = MouseData::GetDefaultFromUpdate();
    }
}

}  // namespace AppCore
