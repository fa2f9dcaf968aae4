#pragma once
#include <glm/vec2.hpp>
#include <optional>

#include "appcore/input/IMouseData.h"

namespace AppCore {

/// The record of one touch; a small value, copied, never shared.
class MouseData final : public IMouseData {
public:
    /// Not touching, touch began at the given game and real times (seconds), nothing dragged.
    static MouseData GetDefault(float touchTime, float touchTimeUnscaled);
    /// GetDefault at the current game and real times.
    static MouseData GetDefaultFromUpdate();

    MouseData() = default;
    /// The record after one more held frame with the pointer at `mousePos`.
    MouseData(const MouseData& mouseData, glm::vec2 mousePos);
    MouseData(const MouseData&) = default;
    MouseData& operator=(const MouseData&) = default;

    bool IsTouching() const override { return _isTouching; }
    float TouchTimeScaled() const override { return _touchTimeScaled; }
    float TouchTimeUnscaled() const override { return _touchTimeUnscaled; }
    float SummaryDragDistance() const override { return _summaryDragDistance; }
    glm::vec2 SummaryDragDelta() const override { return _summaryDragDelta; }
    glm::vec2 FrameDragDelta() const override { return _frameDragDelta; }
    glm::vec2 Position() const override;
    std::optional<glm::vec2> PrevMousePos() const override { return _previousFramePosition; }
    float TouchDurationScaled() const override;
    float TouchDurationUnscaled() const override;

private:
    bool _isTouching = false;
    float _touchTimeScaled = 0.0f;
    float _touchTimeUnscaled = 0.0f;
    std::optional<glm::vec2> _previousFramePosition;
    float _summaryDragDistance = 0.0f;
    glm::vec2 _summaryDragDelta{0.0f};
    glm::vec2 _frameDragDelta{0.0f};
};

}  // namespace AppCore
