/*
 * Builds touch records by value: a fresh one holds only the start times, and each held frame
 * derives a new record from the one before. Position and the durations are read from the current
 * runtime at the time of the call.
 */
#include "appcore/input/MouseData.h"

#include <glm/geometric.hpp>

#include "engine/Runtime.h"

namespace AppCore {

MouseData MouseData::GetDefault(float touchTime, float touchTimeUnscaled) {
    MouseData data;
    data._touchTimeScaled = touchTime;
    data._touchTimeUnscaled = touchTimeUnscaled;
    return data;
}

MouseData MouseData::GetDefaultFromUpdate() {
    const Engine::Time& time = Engine::Runtime::Current().GetTime();
    return GetDefault(static_cast<float>(time.GameTime()), static_cast<float>(time.RealTime()));
}

MouseData::MouseData(const MouseData& mouseData, glm::vec2 mousePos) {
    _isTouching = true;
    // The first held frame has no previous position and counts as no movement. Going from (100,
    // 50) to (103, 54) on the next frame adds (3, 4) to the delta and 5 to the distance.
    const glm::vec2 frameMovement =
        mouseData._previousFramePosition ? mousePos - *mouseData._previousFramePosition : glm::vec2(0.0f);
    _frameDragDelta = frameMovement;
    _summaryDragDelta = mouseData._summaryDragDelta + frameMovement;
    _summaryDragDistance = mouseData._summaryDragDistance + glm::length(frameMovement);
    // Start times carry over unchanged, so durations keep counting from the press.
    _touchTimeScaled = mouseData._touchTimeScaled;
    _touchTimeUnscaled = mouseData._touchTimeUnscaled;
    _previousFramePosition = mousePos;
}

glm::vec2 MouseData::Position() const { return Engine::Runtime::Current().GetInput().PointerPosition(); }

float MouseData::TouchDurationScaled() const {
    return static_cast<float>(Engine::Runtime::Current().GetTime().GameTime()) - _touchTimeScaled;
}

float MouseData::TouchDurationUnscaled() const {
    return static_cast<float>(Engine::Runtime::Current().GetTime().RealTime()) - _touchTimeUnscaled;
}

}  // namespace AppCore
