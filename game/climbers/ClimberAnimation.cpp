/*
 * Builds the climber's animation in code: six clips of bone rotations and the state machine that
 * blends between them. The clip functions each return a finished clip, Build adds these to a
 * machine and links states to them by name, and SharedController runs Build once and hands the
 * same machine to later callers. Bone, clip, state and parameter names are plain strings that have
 * to match across the clips, the states, the transitions and the climber's skeleton.
 */
#include "game/climbers/ClimberAnimation.h"

#include <initializer_list>
#include <string_view>
#include <utility>

#include "engine/EngineObject.h"
#include "engine/Runtime.h"
#include "engine/StaticReset.h"
#include "engine/animation/AnimationStateMachine.h"

namespace Game::ClimberAnimation {
namespace {

using Engine::AnimationClip;
using Engine::AnimatorConditionMode;
using Engine::AnimatorParameterType;

// A bone turned about its x axis (degrees) at the given times; negative swings a hanging
// limb forward, towards the rock.
void SwingX(AnimationClip& clip, const char* bone, std::initializer_list<std::pair<float, float>> keys) {
    for (const auto& [time, degrees] : keys) clip.AddRotationKey(bone, time, glm::vec3(degrees, 0.0f, 0.0f));
}

AnimationClip Idle() {
    // Each looping clip in this set ends on the angles it starts with, here at 0 and 2.0 s, so the
    // wrap shows no jump. Keep the first and last keys equal when editing one.
    AnimationClip clip("Idle", 2.0f, true);
    SwingX(clip, "Spine", {{0.0f, 0.0f}, {1.0f, 3.0f}, {2.0f, 0.0f}});
    SwingX(clip, "UpperArm.L", {{0.0f, 4.0f}, {1.0f, 0.0f}, {2.0f, 4.0f}});
    SwingX(clip, "UpperArm.R", {{0.0f, 4.0f}, {1.0f, 0.0f}, {2.0f, 4.0f}});
    return clip;
}

AnimationClip Walk() {
    AnimationClip clip("Walk", 1.0f, true);
    // Left and right legs are half a cycle apart, and each arm swings against the leg on its own
    // side: at 0 s the left leg is forward at -25 while the left arm is back at 20.
    SwingX(clip, "UpperLeg.L", {{0.0f, -25.0f}, {0.5f, 25.0f}, {1.0f, -25.0f}});
    SwingX(clip, "UpperLeg.R", {{0.0f, 25.0f}, {0.5f, -25.0f}, {1.0f, 25.0f}});
    SwingX(clip, "LowerLeg.L", {{0.0f, 10.0f}, {0.25f, 35.0f}, {0.5f, 10.0f}, {1.0f, 10.0f}});
    SwingX(clip, "LowerLeg.R", {{0.0f, 10.0f}, {0.5f, 10.0f}, {0.75f, 35.0f}, {1.0f, 10.0f}});
    SwingX(clip, "UpperArm.L", {{0.0f, 20.0f}, {0.5f, -20.0f}, {1.0f, 20.0f}});
    SwingX(clip, "UpperArm.R", {{0.0f, -20.0f}, {0.5f, 20.0f}, {1.0f, -20.0f}});
    return clip;
}

AnimationClip ClimbLoop() {
    AnimationClip clip("Climb", 1.2f, true);
    // Opposite hand and foot go up together. At 0 s the right arm is at its highest, -170, while
    // the left thigh is raised to -45; at 0.6 s the sides have swapped.
    SwingX(clip, "UpperArm.L", {{0.0f, -150.0f}, {0.6f, -170.0f}, {1.2f, -150.0f}});
    SwingX(clip, "UpperArm.R", {{0.0f, -170.0f}, {0.6f, -150.0f}, {1.2f, -170.0f}});
    SwingX(clip, "LowerArm.L", {{0.0f, -20.0f}, {0.6f, -5.0f}, {1.2f, -20.0f}});
    SwingX(clip, "LowerArm.R", {{0.0f, -5.0f}, {0.6f, -20.0f}, {1.2f, -5.0f}});
    SwingX(clip, "UpperLeg.L", {{0.0f, -45.0f}, {0.6f, -15.0f}, {1.2f, -45.0f}});
    SwingX(clip, "UpperLeg.R", {{0.0f, -15.0f}, {0.6f, -45.0f}, {1.2f, -15.0f}});
    SwingX(clip, "LowerLeg.L", {{0.0f, 50.0f}, {0.6f, 20.0f}, {1.2f, 50.0f}});
    SwingX(clip, "LowerLeg.R", {{0.0f, 20.0f}, {0.6f, 50.0f}, {1.2f, 20.0f}});
    SwingX(clip, "Spine", {{0.0f, 10.0f}, {1.2f, 10.0f}});
    return clip;
}

// The climb over the top, timed with the finish's move: the climber pushes up on the lip with
// its legs hanging, and only once its hips are over the top lifts a knee onto the ledge and
// steps up (a knee swung forward any earlier goes into the edge).
AnimationClip ClimbOver() {
    // Every bone keyed here ends at 0, its rest rotation, so the climber is standing upright when
    // the machine moves on. The left knee peaks at 0.85 s and the right at 1.0 s, which makes the
    // two separate steps.
    AnimationClip clip("ClimbOver", 1.2f, false);
    SwingX(clip, "Spine", {{0.0f, 10.0f}, {0.4f, 30.0f}, {0.8f, 15.0f}, {1.2f, 0.0f}});
    SwingX(clip, "UpperArm.L", {{0.0f, -160.0f}, {0.3f, -140.0f}, {0.55f, -40.0f}, {0.8f, -15.0f}, {1.2f, 0.0f}});
    SwingX(clip, "UpperArm.R", {{0.0f, -160.0f}, {0.3f, -140.0f}, {0.55f, -40.0f}, {0.8f, -15.0f}, {1.2f, 0.0f}});
    SwingX(clip, "UpperLeg.L", {{0.0f, -25.0f}, {0.2f, -5.0f}, {0.55f, -10.0f}, {0.85f, -75.0f}, {1.2f, 0.0f}});
    SwingX(clip, "LowerLeg.L", {{0.0f, 30.0f}, {0.2f, 10.0f}, {0.55f, 20.0f}, {0.85f, 95.0f}, {1.2f, 0.0f}});
    SwingX(clip, "UpperLeg.R", {{0.0f, -10.0f}, {0.2f, 0.0f}, {0.7f, 0.0f}, {1.0f, -50.0f}, {1.2f, 0.0f}});
    SwingX(clip, "LowerLeg.R", {{0.0f, 15.0f}, {0.2f, 10.0f}, {0.7f, 10.0f}, {1.0f, 60.0f}, {1.2f, 0.0f}});
    return clip;
}

AnimationClip Victory() {
    AnimationClip clip("Victory", 1.0f, true);
    for (const char* arm : {"UpperArm.L", "UpperArm.R"}) {
        // The z angle is mirrored between the arms so that they wave symmetrically: the left goes
        // 15, -5, 15 while the right goes -15, 5, -15.
        const float side = std::string_view(arm).ends_with(".L") ? 1.0f : -1.0f;
        clip.AddRotationKey(arm, 0.0f, glm::vec3(-170.0f, 0.0f, 15.0f * side));
        clip.AddRotationKey(arm, 0.5f, glm::vec3(-170.0f, 0.0f, -5.0f * side));
        clip.AddRotationKey(arm, 1.0f, glm::vec3(-170.0f, 0.0f, 15.0f * side));
    }
    SwingX(clip, "Spine", {{0.0f, -5.0f}, {0.5f, 0.0f}, {1.0f, -5.0f}});
    return clip;
}

// The right hand takes the flag from the back, lifts it and drives it into the ground ahead.
AnimationClip PlantFlag() {
    AnimationClip clip("PlantFlag", 1.6f, false);
    SwingX(clip, "UpperArm.R", {{0.0f, 0.0f}, {0.25f, 40.0f}, {0.6f, -150.0f}, {0.9f, -50.0f}, {1.6f, -10.0f}});
    SwingX(clip, "LowerArm.R", {{0.0f, 0.0f}, {0.6f, -30.0f}, {0.9f, -10.0f}, {1.6f, 0.0f}});
    SwingX(clip, "Spine", {{0.0f, 0.0f}, {0.9f, 25.0f}, {1.6f, 0.0f}});
    // The event times come from the header but the keys above are literals, so they have to be
    // changed together: 0.25 s is where the arm is furthest back, and 0.9 s where it has come down
    // and the spine is bent most.
    clip.AddEvent(kTakeFlagTime, "TakeFlag");
    clip.AddEvent(kSetFlagTime, "SetFlag");
    clip.AddEvent(kStartFlagAlignmentTime, "StartFlagAlignment");
    return clip;
}

// Only refers to the machine, which the runtime's resources own. The reset below empties it, so
// the next SharedController call builds a new one.
Engine::Ref<Engine::AnimationStateMachine> g_shared;
Engine::StaticReset g_resetShared{[] { g_shared = nullptr; }};

}  // namespace

void Build(Engine::AnimationStateMachine& c) {
    c.AddParameter("Speed", AnimatorParameterType::Float, 0.0f);
    c.AddParameter("WalkingAnimSpeed", AnimatorParameterType::Float, 1.0f);
    c.AddParameter("Climb", AnimatorParameterType::Trigger);
    c.AddParameter("Victory", AnimatorParameterType::Bool);
    c.AddParameter("SetFlag", AnimatorParameterType::Trigger);

    // Elements of an initializer list are const, so the loop takes each clip by value and moves
    // that copy into the machine.
    for (AnimationClip clip : {Idle(), Walk(), ClimbLoop(), ClimbOver(), Victory(), PlantFlag()})
        c.AddClip(std::move(clip));

    c.AddState("Idle", "Idle");
    c.AddState("Walk", "Walk", 1.0f, "WalkingAnimSpeed");
    c.AddState("Climb", "Climb");
    c.AddState("ClimbOver", "ClimbOver");
    // Shares the clip of Walk but needs its own state, because a drop in Speed leads from Walk to
    // Climb and from here to FinishIdle. WalkingAnimSpeed is not tied to this state.
    c.AddState("FinishWalk", "Walk");
    c.AddState("FinishIdle", "Idle");
    c.AddState("Victory", "Victory");
    c.AddState("PlantFlag", "PlantFlag");
    c.SetDefaultState("Idle");

    c.AddTransition("Idle", "Walk", 0.15f).When("Speed", AnimatorConditionMode::Greater, 0.5f);
    // A Speed of exactly 0.5 is neither Greater nor Less, so it leaves the current state unchanged
    // in both directions.
    c.AddTransition("Walk", "Climb", 0.2f).When("Speed", AnimatorConditionMode::Less, 0.5f);
    // The trigger "Climb" leads to ClimbOver, not to the state called Climb, which is entered by
    // the drop in Speed above.
    c.AddTransition("Any", "ClimbOver", 0.2f).When("Climb", AnimatorConditionMode::If);
    c.AddTransition("ClimbOver", "Victory", 0.2f).When("Victory", AnimatorConditionMode::If);
    c.AddTransition("ClimbOver", "FinishWalk", 0.15f).When("Speed", AnimatorConditionMode::Greater, 0.5f);
    // Needs no parameter, so a climber that is neither walking on nor celebrating still leaves
    // ClimbOver and settles into FinishIdle.
    c.AddTransition("ClimbOver", "FinishIdle", 0.2f).ExitTime(1.0f);
    c.AddTransition("FinishIdle", "Victory", 0.2f).When("Victory", AnimatorConditionMode::If);
    c.AddTransition("FinishIdle", "FinishWalk", 0.15f).When("Speed", AnimatorConditionMode::Greater, 0.5f);
    // Victory is tested from ClimbOver, FinishIdle and FinishWalk, so it takes effect whichever of
    // them the climber is in when the bool is set.
    c.AddTransition("FinishWalk", "Victory", 0.2f).When("Victory", AnimatorConditionMode::If);
    c.AddTransition("FinishWalk", "FinishIdle", 0.15f).When("Speed", AnimatorConditionMode::Less, 0.5f);
    // Only Victory listens to this trigger. The clip event "SetFlag" shares the name but is a
    // separate thing, fired later from inside PlantFlag.
    c.AddTransition("Victory", "PlantFlag", 0.15f).When("SetFlag", AnimatorConditionMode::If);
    c.AddTransition("PlantFlag", "Victory", 0.2f).ExitTime(1.0f);
}

Engine::AnimationStateMachine* SharedController(Engine::Runtime& runtime) {
    // An empty result means the machine was not built yet or has since been destroyed; both lead
    // to a fresh build.
    if (Engine::AnimationStateMachine* shared = g_shared.Get()) return shared;
    auto* controller = runtime.GetResources().CreateInstance<Engine::AnimationStateMachine>("ClimberAnimation");
    Build(*controller);
    g_shared = controller;
    return controller;
}

}  // namespace Game::ClimberAnimation
