#pragma once
#include <glm/vec2.hpp>
#include <optional>

namespace AppCore {

/// A read-only view of one touch of the primary pointer. Times in seconds, positions and
/// distances in screen pixels.
class IMouseData {
public:
    virtual ~IMouseData() = default;

    /// True once the pointer has been held for at least one frame of this touch.
    virtual bool IsTouching() const = 0;
    /// Game time (scaled) at which the touch began.
    virtual float TouchTimeScaled() const = 0;
    /// Real time at which the touch began.
    virtual float TouchTimeUnscaled() const = 0;
    /// Length of the path travelled during the touch.
    virtual float SummaryDragDistance() const = 0;
    /// Sum of the per-frame movements during the touch.
    virtual glm::vec2 SummaryDragDelta() const = 0;
    /// Movement in the last held frame.
    virtual glm::vec2 FrameDragDelta() const = 0;
    /// The pointer's position now (read from the platform, not stored).
    virtual glm::vec2 Position() const = 0;
    /// Position at the last held frame; absent before the first.
    virtual std::optional<glm::vec2> PrevMousePos() const = 0;
    /// Game time since the touch began.
    virtual float TouchDurationScaled() const = 0;
    /// Real time since the touch began.
    virtual float TouchDurationUnscaled() const = 0;
};

}  // namespace AppCore
