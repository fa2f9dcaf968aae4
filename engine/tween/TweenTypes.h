#pragma once

namespace Engine {

/// How a tween with more than one loop plays each loop after the first.
enum class LoopType {
    /// Every loop plays from the start value to the end value.
    Restart = 0,
    /// Loops alternate forwards and backwards (start to end, end to start ...).
    Yoyo = 1,
    /// Every loop continues from where the last one ended, adding the change again.
    Incremental = 2,
};

/// When a tween advances.
enum class UpdateType {
    /// With the frame, after the components' Update and the routines.
    Normal = 0,
    /// After the components' LateUpdate.
    Late = 1,
    /// With every physics step (fixed time step).
    Fixed = 2,
    /// Only when driven by hand through TweenModule::ManualUpdate.
    Manual = 3,
};

/// How a rotation tween reaches its end angles.
enum class RotateMode {
    /// The shortest way to the end orientation (never more than 180 degrees).
    ShortestPath = 0,
    /// Euler angles move linearly to the given values, so 720 turns twice.
    Beyond360 = 1,
    /// The end angles are added to the start rotation about the world axes.
    AddWorldAxes = 2,
    /// The end angles are added to the start rotation about the object's own axes.
    AddLocalAxes = 3,
};

/// How the direction of a shake changes from one kick to the next.
enum class ShakeRandomness {
    /// Any direction within `randomness` degrees of the opposite of the last kick.
    Full = 0,
    /// Alternating kicks with a smaller random deviation, for a calmer shake.
    Alternating = 1,
};

}  // namespace Engine
