#pragma once
#include <string>

namespace Engine {
class AnimationStateMachine;
class Runtime;
}  // namespace Engine

namespace Game {

/// The climber's animation asset, as data on the engine's animator.
///
/// Parameters: "Speed" (float, 1 while walking), "WalkingAnimSpeed" (float, default 1, rate of
/// the walk cycle), "Climb" (trigger, the climb over the top), "Victory" (bool), "SetFlag"
/// (trigger). States: Idle (default) -> Walk while Speed > 0.5 -> Climb when Speed drops;
/// "Climb" from any state -> ClimbOver -> FinishWalk while Speed > 0.5 / FinishIdle -> Victory
/// once "Victory" is set -> PlantFlag on "SetFlag" -> back to Victory. PlantFlag fires the
/// events "TakeFlag", "SetFlag" and "StartFlagAlignment", in that order.
///
/// The clips key the local rotations of the bones named in ClimberRig (ClimberAssembly.h),
/// whose rest rotations are the identity; they never key positions, so a model's proportions
/// are its own.
namespace ClimberAnimation {

/// Seconds into the PlantFlag clip of its three events.
inline constexpr float kTakeFlagTime = 0.25f;
inline constexpr float kSetFlagTime = 0.9f;
inline constexpr float kStartFlagAlignmentTime = 1.1f;

/// Fills an empty state machine with the parameters, clips, states and transitions above.
void Build(Engine::AnimationStateMachine& controller);

/// The controller all climbers of this runtime share, built on first use (owned by the
/// runtime's resources as "ClimberAnimation").
Engine::AnimationStateMachine* SharedController(Engine::Runtime& runtime);

}  // namespace ClimberAnimation
}  // namespace Game
