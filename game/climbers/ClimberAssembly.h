#pragma once
#include <string>

namespace Engine {
class SceneObject;
}

namespace Game {

class Unit;

/// Names of a climber model's parts, looked up depth first under the climber's root. Bones
/// rest with identity local rotations (the clips of ClimberAnimation.h key rotations only).
///
///   <root>                      Unit and companions, Animator, IkSolver, events receiver
///     Hips                      ragdoll root bone (Body), RigidBody + capsule, rope spring
///       Spine / Head
///       Spine / UpperArm.L / LowerArm.L / Hand.L     (and .R)
///       UpperLeg.L / LowerLeg.L / Foot.L             (and .R)
///       RopeStart               where the climber below ties on
///       RopeEnd                 the free end of this climber's rope
///       Limb.HandL ...          UnitLimb; children IkPoint and Trigger (SeparateTrigger)
///     Rope                      RopeSolver RopeStart -> RopeEnd, WindSubscriber
///     LevelUiPivot              where the level label floats
///     Flag                      the leader's flag, inactive until taken
///     FlagFx, MergeFx, TiredFx  particle effects
namespace ClimberRig {
inline constexpr const char* kBody = "Hips";
inline constexpr const char* kSpine = "Spine";
inline constexpr const char* kHead = "Head";
inline constexpr const char* kLimbBones[4][3] = {
    {"UpperArm.L", "LowerArm.L", "Hand.L"},
    {"UpperArm.R", "LowerArm.R", "Hand.R"},
    {"UpperLeg.L", "LowerLeg.L", "Foot.L"},
    {"UpperLeg.R", "LowerLeg.R", "Foot.R"},
};
/// The limb objects, in IkLimbKind order.
inline constexpr const char* kLimbs[4] = {"Limb.HandL", "Limb.HandR", "Limb.FootL", "Limb.FootR"};
inline constexpr const char* kIkPoint = "IkPoint";
inline constexpr const char* kTrigger = "Trigger";
inline constexpr const char* kRopeStart = "RopeStart";
inline constexpr const char* kRopeEnd = "RopeEnd";
inline constexpr const char* kRope = "Rope";
inline constexpr const char* kLevelUiPivot = "LevelUiPivot";
inline constexpr const char* kFlag = "Flag";
inline constexpr const char* kFlagFx = "FlagFx";
inline constexpr const char* kMergeFx = "MergeFx";
inline constexpr const char* kTiredFx = "TiredFx";

/// The part of that name under root (depth first), or nullptr.
Engine::SceneObject* Find(Engine::SceneObject& root, const std::string& name);
}  // namespace ClimberRig

/// Makes a climber out of a model, inside an object template's build function. Every part of
/// ClimberRig the model lacks is made at a default place (so an empty root gives a working,
/// invisible climber); parts the model has are used as they are. Then it adds and wires the
/// climber's components: Unit, UnitTiredness (tinting every renderer under the root, so add
/// meshes before the template is instantiated), UnitAnimator with the shared ClimberAnimation
/// controller, IKController over an IkSolver whose four limbs reach for the limbs' IK points,
/// RagdollController over the Body's rigid body and capsule (and any solid collider and rigid
/// body already under Body), four UnitLimbs with their triggers, UnitRope, CustomUnitRopePhysic,
/// the drawn rope and the effects. Collision filters come from ClimberPhysics.h.
/// Returns the Unit (not yet created: creation steps run when the template is instantiated).
Unit* AssembleClimber(Engine::SceneObject& root);

}  // namespace Game
