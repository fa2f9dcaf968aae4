#pragma once
#include <array>
#include <string>

namespace Engine {
class Runtime;
}

namespace Content {

/// The climber's bones, in skinning order. Names are what the animation clips address.
enum class ClimberBone {
    Hips, Spine, Head,
    UpperArmL, LowerArmL, HandL, UpperArmR, LowerArmR, HandR,
    UpperLegL, LowerLegL, FootL, UpperLegR, LowerLegR, FootR,
    Count
};
inline constexpr int kClimberBoneCount = static_cast<int>(ClimberBone::Count);
/// The rig's part names of the bones (Game::ClimberRig): "Body" (the hips), "Spine", "Head",
/// "LeftUpperArm" ... "RightFoot".
const std::array<const char*, kClimberBoneCount>& ClimberBoneNames();

/// Climber levels with a template of their own; higher levels use the last.
inline constexpr int kClimberLevels = 30;
/// "Climber_Lvl<level>".
std::string ClimberTemplateName(int level);

/// Registers "Climber_Lvl1" .. "Climber_Lvl30": skeleton, skinned body and gear in the level's
/// colour, four limbs with hold triggers and IK points, rope ends and a drawn rope, ragdoll
/// parts, tiredness, flag, merge effect and level-label pivot. Higher levels stand a little
/// taller and carry more details.
void RegisterClimberContent(Engine::Runtime& runtime);

}  // namespace Content
