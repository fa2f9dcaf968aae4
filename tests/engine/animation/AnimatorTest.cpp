/*
 * Drives an Animator through a small controller and checks, by stepping the runtime's clock, which
 * state it is in, which events its clips send out and where the bones end up. SetUp builds a fresh
 * controller, bone tree and receiver for each test; a test then sets parameters or calls Play,
 * advances time with Frames, Seconds or Step, and reads the state name, the receiver's counts, the
 * arm or hip pose and the log. Parameter changes show in the state only after a step, so the tests
 * step before they check it. Expected numbers come from the key and event times in SetUp, where
 * the clips last one second.
 */
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include "RuntimeFixture.h"
#include "engine/animation/AnimationEventReceiver.h"
#include "engine/animation/Animator.h"

using namespace Engine;

namespace {

// Counts every event by name, the way the climber's receiver turns them into calls.
struct Receiver : Component, AnimationEventReceiver {
    std::map<std::string, int> counts;
    // Runs inside the callback, after the count, so a test can act while the animator is still
    // sending events.
    std::function<void(const std::string&)> onEvent;
    bool OnAnimationEvent(const std::string& name) override {
        ++counts[name];
        if (onEvent) onEvent(name);
        // False tells the animator that nobody handled the event. Only the name "Unknown" gets it,
        // which is how a test provokes the no-receiver warning.
        return name != "Unknown";
    }
};

// Idle <-> Walk on "Speed"; any state -> ClimbOver on the "Climb" trigger; ClimbOver -> Victory
// once it has played through and "Victory" is set.
class AnimatorTest : public RuntimeFixture {
protected:
    void SetUp() override {
        controller = R().GetResources().CreateInstance<AnimationStateMachine>("Climber");
        controller->AddParameter("Speed", AnimatorParameterType::Float);
        // The default of 1 keeps Walk at normal speed until a test changes the parameter.
        controller->AddParameter("WalkingAnimSpeed", AnimatorParameterType::Float, 1.0f);
        controller->AddParameter("Climb", AnimatorParameterType::Trigger);
        controller->AddParameter("Victory", AnimatorParameterType::Bool);

        AnimationClip idle("Idle", 1.0f, true);
        idle.AddRotationKey("Arm", 0.0f, glm::vec3(0, 0, 0));
        AnimationClip walk("Walk", 1.0f, true);
        walk.AddRotationKey("Arm", 0.0f, glm::vec3(0, 0, 0));
        // Over the one-second clip the arm turns 90 degrees, so its angle is 90 times the clip
        // time: 22.5 at 0.25 s, 45 at 0.5 s.
        walk.AddRotationKey("Arm", 1.0f, glm::vec3(0, 0, 90));
        // Events are added out of time order here, with the one at 0 last; the counts must not
        // depend on it.
        walk.AddEvent(0.5f, "Step");
        walk.AddEvent(0.0f, "LoopStart");
        AnimationClip climb("ClimbOver", 1.0f, false);
        climb.AddPositionKey("Hips", 0.0f, {0, 0, 0});
        climb.AddPositionKey("Hips", 1.0f, {0, 2, 0});
        climb.AddEvent(0.25f, "TakeFlag");
        climb.AddEvent(0.75f, "SetFlag");
        // Shares its time with "SetFlag". A later test expects the two in the order they were
        // added.
        climb.AddEvent(0.75f, "StartFlagAlignment");
        controller->AddClip(idle);
        controller->AddClip(walk);
        controller->AddClip(climb);
        controller->AddClip(AnimationClip("Victory", 1.0f, true));

        controller->AddState("Idle", "Idle");
        controller->AddState("Walk", "Walk", 1.0f, "WalkingAnimSpeed");
        controller->AddState("ClimbOver", "ClimbOver");
        controller->AddState("Victory", "Victory");
        controller->AddTransition("Idle", "Walk", 0.0f).When("Speed", AnimatorConditionMode::Greater, 0.5f);
        controller->AddTransition("Walk", "Idle", 0.0f).When("Speed", AnimatorConditionMode::Less, 0.5f);
        controller->AddTransition("Any", "ClimbOver", 0.0f).When("Climb", AnimatorConditionMode::If);
        // Both conditions must hold: the bool alone, set early in the climb, does not cut the clip
        // short.
        controller->AddTransition("ClimbOver", "Victory", 0.0f).ExitTime(1.0f).When("Victory", AnimatorConditionMode::If);

        // Tracks find their bones by name, so the names must match those in the clips. Arm sits
        // below Hips rather than directly below the animated object.
        model = R().CreateObject("Model");
        hips = model->CreateChild("Hips");
        arm = hips->CreateChild("Arm");
        animator = model->AddComponent<Animator>();
        receiver = model->AddComponent<Receiver>();
        animator->SetController(controller);
    }

    float ArmAngle() const { return arm->GetTransform().LocalEulerAngles().z; }

    // Plain pointers to things the runtime owns. Once a test destroys the model, all of them but
    // the controller dangle as soon as the step has freed it.
    AnimationStateMachine* controller = nullptr;
    SceneObject *model = nullptr, *hips = nullptr, *arm = nullptr;
    Animator* animator = nullptr;
    Receiver* receiver = nullptr;
};

}  // namespace

TEST_F(AnimatorTest, FloatAndBoolConditionsDriveTransitions) {
    // Idle, the first state added, is current after one frame without any call to Play.
    Frames(1);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    animator->SetFloat("Speed", 1.0f);
    Frames(1);
    EXPECT_EQ(animator->CurrentStateName(), "Walk");
    animator->SetFloat("Speed", 0.0f);
    Frames(1);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");

    // Both are set while still in Idle. The transition to Victory starts from ClimbOver only, so
    // the bool has to wait for the climb to play through.
    animator->SetTrigger("Climb");
    animator->SetBool("Victory", true);
    Frames(1);
    EXPECT_EQ(animator->CurrentStateName(), "ClimbOver");
    Seconds(0.5);
    EXPECT_EQ(animator->CurrentStateName(), "ClimbOver") << "waits for its exit time";
    // About 1.1 s in total since the climb began, past the end of its one-second clip.
    Seconds(0.6);
    EXPECT_EQ(animator->CurrentStateName(), "Victory");
    EXPECT_TRUE(animator->GetBool("Victory")) << "a bool is never used up";
}

TEST_F(AnimatorTest, ATriggerIsUsedUpByTheTransitionItFires) {
    Frames(1);
    animator->SetTrigger("Climb");
    // GetBool reads triggers as well, which lets the test see whether one is still pending.
    EXPECT_TRUE(animator->GetBool("Climb"));
    Frames(1);
    EXPECT_EQ(animator->CurrentStateName(), "ClimbOver");
    EXPECT_FALSE(animator->GetBool("Climb"));
    Seconds(0.5);
    // Had the trigger stayed set and restarted the climb, the state time would have fallen back
    // towards 0 instead of reaching about 0.5.
    EXPECT_GT(animator->CurrentStateTime(), 0.4) << "not restarted: the trigger fired once";

    // Set while its transition cannot fire (no restart of the same state), it waits.
    animator->SetTrigger("Climb");
    Frames(3);
    EXPECT_TRUE(animator->GetBool("Climb"));
    animator->ResetTrigger("Climb");
    EXPECT_FALSE(animator->GetBool("Climb"));
}

TEST_F(AnimatorTest, EachEventFiresOncePerPassEvenOverBigSteps) {
    struct Case {
        const char* name;
        std::vector<float> steps;
        int steps_, loopStarts;
    };
    // Walk loops every second: "LoopStart" at 0, "Step" at 0.5.
    const Case cases[] = {
        {"small frames", std::vector<float>(150, 1.0f / 60.0f), 3, 3},  // 0..2.5 s
        {"one big jump", {2.6f}, 3, 3},                                  // 0.5, 1.5, 2.5 and 0, 1, 2
        {"landing exactly on the times", {0.5f, 0.5f, 0.5f}, 2, 2},     // 0.5 and 1.5; 0 and 1
        {"zero steps", {0.0f, 0.0f}, 0, 1},                              // only the start
    };
    for (const Case& c : cases) {
        // Speed must stay above 0.5, or the Walk -> Idle transition would leave the clip in the
        // middle of a case.
        animator->SetFloat("Speed", 1.0f);
        // Starts Walk again from 0, so no case inherits the clip time of the one before.
        animator->Play("Walk");
        // Cleared after Play on purpose: the "LoopStart" at time 0 belongs to the first step, even
        // one of length zero, and not to Play itself.
        receiver->counts.clear();
        // Each entry is a single step of that length. The 2.6 s jump therefore crosses two loop
        // ends in one update and must still report every pass.
        for (float dt : c.steps) R().Step(dt);
        EXPECT_EQ(receiver->counts["Step"], c.steps_) << c.name;
        EXPECT_EQ(receiver->counts["LoopStart"], c.loopStarts) << c.name;
    }

    // A one-shot clip passed in one frame fires each of its events once, then never again.
    animator->SetTrigger("Climb");
    // Enters the climb well before its first event at 0.25 s, so clearing the counts afterwards
    // loses none.
    Frames(1);
    ASSERT_EQ(animator->CurrentStateName(), "ClimbOver");
    receiver->counts.clear();
    R().Step(5.0f);
    // "Victory" is not set, so the animator stays in ClimbOver past its end, where a clip replayed
    // by mistake would raise the counts.
    Frames(30);
    EXPECT_EQ(receiver->counts["TakeFlag"], 1);
    EXPECT_EQ(receiver->counts["SetFlag"], 1);
    EXPECT_EQ(receiver->counts["StartFlagAlignment"], 1);
}

TEST_F(AnimatorTest, EventsReachListenersAndUnknownOnesWarnOnce) {
    std::vector<std::string> heard;
    animator->OnClipEvent.AddUnowned([&](const std::string& n) { heard.push_back(n); });
    animator->SetTrigger("Climb");
    Seconds(1.0);
    // The order is by time, then by order of adding for the two events at 0.75 s.
    EXPECT_EQ(heard, (std::vector<std::string>{"TakeFlag", "SetFlag", "StartFlagAlignment"}));
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);

    AnimationClip odd("Odd", 0.5f, true);
    odd.AddEvent(0.1f, "Unknown");
    controller->AddClip(odd);
    // A clip and state added after SetController can still be played by the animator that uses the
    // controller.
    controller->AddState("Odd", "Odd");
    // The listener refers to the local `heard`, while the animator belongs to the fixture and
    // outlives it.
    animator->OnClipEvent.Clear();
    animator->Play("Odd");
    Seconds(2.0);
    // The clip loops every 0.5 s, so 2 s bring the event at 0.1, 0.6, 1.1 and 1.6. All four are
    // delivered, yet only the first leaves a warning.
    EXPECT_EQ(receiver->counts["Unknown"], 4);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.ContainsFragment("animation event 'Unknown' has no receiver"));
}

TEST_F(AnimatorTest, TheSpeedParameterScalesPlaybackAndZeroHoldsIt) {
    animator->SetFloat("Speed", 1.0f);
    Frames(1);
    ASSERT_EQ(animator->CurrentStateName(), "Walk");
    animator->SetFloat("WalkingAnimSpeed", 2.0f);
    const double before = animator->CurrentStateTime();
    Frames(15);  // 0.25 s at double speed
    EXPECT_NEAR(animator->CurrentStateTime() - before, 0.5, 1e-4);

    animator->SetFloat("WalkingAnimSpeed", 0.0f);
    // Half a second of Walk may already have fired "Step", so the count starts again for the held
    // stretch.
    receiver->counts.clear();
    const float angle = ArmAngle();
    // At normal speed this would be three loops and three "Step" events.
    Seconds(3.0);
    EXPECT_EQ(receiver->counts["Step"], 0);
    EXPECT_FLOAT_EQ(ArmAngle(), angle);
}

TEST_F(AnimatorTest, BonesFollowTheKeysAndADisabledAnimatorLeavesThemAlone) {
    animator->SetFloat("Speed", 1.0f);
    animator->Play("Walk");
    R().Step(0.25f);
    EXPECT_NEAR(ArmAngle(), 22.5f, 1e-3f) << "a quarter of the way from 0 to 90 degrees";

    animator->SetEnabled(false);
    // Set only after disabling, since an enabled animator would write the key's angle over it.
    arm->GetTransform().SetLocalEulerAngles({0, 0, 5});
    const double time = animator->CurrentStateTime();
    Seconds(1.0);
    EXPECT_NEAR(ArmAngle(), 5.0f, 1e-3f);
    // Compared exactly: a disabled animator must not advance its time at all. Resuming from 0.25 s
    // then gives 45 degrees after another 0.25 s, not an angle one second further on.
    EXPECT_EQ(animator->CurrentStateTime(), time);
    animator->SetEnabled(true);
    R().Step(0.25f);
    EXPECT_NEAR(ArmAngle(), 45.0f, 1e-3f) << "carries on where it stopped";
}

TEST_F(AnimatorTest, ACrossfadeBlendsThePoses) {
    AnimationClip raised("Raised", 1.0f, true);
    // A single key holds the arm at 80 degrees throughout, so during the fade the angle depends on
    // the blend weight alone.
    raised.AddRotationKey("Arm", 0.0f, glm::vec3(0, 0, 80));
    controller->AddClip(raised);
    controller->AddState("Raised", "Raised");
    controller->AddTransition("Idle", "Raised", 0.4f).When("Victory", AnimatorConditionMode::If);
    Frames(1);
    animator->SetBool("Victory", true);
    // This short step only starts the fade. If its 0.01 s counted too, the next check would see
    // 0.21 / 0.4 * 80 = 42 degrees and fail.
    R().Step(0.01f);
    EXPECT_TRUE(animator->IsInTransition());
    EXPECT_EQ(animator->NextStateName(), "Raised");
    R().Step(0.2f);
    // 0.2 s of a 0.4 s fade is half way between Idle's 0 and Raised's 80 degrees.
    EXPECT_NEAR(ArmAngle(), 40.0f, 0.5f);
    R().Step(0.3f);
    EXPECT_FALSE(animator->IsInTransition());
    EXPECT_EQ(animator->CurrentStateName(), "Raised");
    EXPECT_NEAR(ArmAngle(), 80.0f, 1e-3f);
}

TEST_F(AnimatorTest, AReceiverMayDestroyTheModelDuringAnEvent) {
    // Counted out here: the receiver itself is freed at the end of the step.
    std::map<std::string, int> seen;
    receiver->onEvent = [&](const std::string& name) {
        ++seen[name];
        // The running function is stored in the receiver that this call destroys. That works
        // because Destroy frees objects at the end of the step, not at once.
        if (name == "TakeFlag") R().Destroy(model);
    };
    animator->SetTrigger("Climb");
    Frames(1);
    // One step that crosses all three events, so the model is destroyed while later events of the
    // same step are still due.
    R().Step(5.0f);
    EXPECT_EQ(seen["TakeFlag"], 1);
    EXPECT_EQ(seen["SetFlag"], 0) << "nothing after the animator is gone";
    // Runs on after the model is freed; `model`, `animator` and `receiver` must not be used from
    // here.
    Frames(2);
}

TEST_F(AnimatorTest, ControllersLoadFromJsonAndBadFilesAreRefused) {
    Resources& res = R().GetResources();
    // A key is its time followed by x, y, z: [0, 0, 0, 30] turns the arm 30 degrees about z at
    // time 0. "SetFlag" names both a trigger and an event, which do not interfere. "Plant" leaves
    // out "loop" and so plays once.
    res.AddText("Flag", R"({
        "type": "AnimationStateMachine",
        "parameters": [{"name": "SetFlag", "type": "trigger"}],
        "clips": [{"name": "Stand", "length": 1, "loop": true,
                   "tracks": [{"bone": "Arm", "rotation": [[0, 0, 0, 30]]}]},
                  {"name": "Plant", "length": 0.5,
                   "tracks": [{"bone": "Hips", "position": [[0, 0, 0, 0], [0.5, 0, -1, 0]]}],
                   "events": [{"time": 0.2, "name": "SetFlag"}]}],
        "states": [{"name": "Stand", "clip": "Stand"}, {"name": "Plant", "clip": "Plant"}],
        "transitions": [{"from": "Stand", "to": "Plant", "duration": 0,
                         "conditions": [{"parameter": "SetFlag", "mode": "if"}]}]
    })");
    auto* loaded = res.Load<AnimationStateMachine>("Flag");
    ASSERT_NE(loaded, nullptr);
    animator->SetController(loaded);
    Frames(1);
    EXPECT_NEAR(ArmAngle(), 30.0f, 1e-3f);
    animator->SetTrigger("SetFlag");
    // Twice the length of "Plant": the event has still fired once and the hips keep the last key's
    // -1.
    Seconds(1.0);
    EXPECT_EQ(animator->CurrentStateName(), "Plant");
    EXPECT_EQ(receiver->counts["SetFlag"], 1);
    EXPECT_NEAR(hips->GetTransform().LocalPosition().y, -1.0f, 1e-4f);

    // One fault each: a transition to an undeclared state, a position key with two numbers instead
    // of four, a trigger or bool mode on a float, and a state whose clip does not exist.
    const std::pair<const char*, const char*> bad[] = {
        {"NoState", R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B"}]})"},
        {"BadKey", R"({"clips": [{"name": "C", "tracks": [{"bone": "x", "position": [[0, 1]]}]}]})"},
        {"BadMode", R"({"parameters": [{"name": "S", "type": "float"}], "states": [{"name": "A"}],
                       "transitions": [{"to": "A", "conditions": [{"parameter": "S", "mode": "if"}]}]})"},
        {"NoClip", R"({"states": [{"name": "A", "clip": "Missing"}]})"},
    };
    for (const auto& [name, text] : bad) {
        res.AddText(name, text);
        EXPECT_EQ(res.Load<AnimationStateMachine>(name), nullptr) << name;
        EXPECT_TRUE(log.ContainsFragment(std::string(name) + ".json: malformed resource")) << name;
    }
}

TEST_F(AnimatorTest, AnUnknownParameterChangesNothingAndWarnsOncePerNameAndObject) {
    for (int frame = 0; frame < 3; ++frame) {  // set every frame, as the climb does
        animator->SetFloat("Sped", 1.0f);
        animator->SetBool("Victroy", true);
        animator->SetTrigger("Clim");
        Frames(1);
    }
    EXPECT_FALSE(animator->HasParameter("Sped"));
    EXPECT_EQ(animator->GetFloat("Sped"), 0.0f);
    EXPECT_FALSE(animator->GetBool("Victroy"));
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    // Nine failed sets over three frames, but one warning for each of the three names. The reads
    // above come before this count, so they must add none either.
    EXPECT_EQ(log.Count(LogLevel::Warning), 3u);
    EXPECT_TRUE(log.ContainsFragment("Animator on 'Model': no parameter 'Sped'"));

    // Another object warns on its own; a known name set with the wrong kind is refused too.
    SceneObject* other = R().CreateObject("Other");
    other->CreateChild("Hips")->CreateChild("Arm");
    auto* second = other->AddComponent<Animator>();
    second->SetController(controller);
    second->SetFloat("Sped", 1.0f);
    second->SetBool("Speed", true);
    EXPECT_TRUE(log.ContainsFragment("Animator on 'Other': no parameter 'Sped'"));
    EXPECT_TRUE(log.ContainsFragment("parameter 'Speed' is a float, not a bool"));
    // The three from the first animator plus two from the second: its own for 'Sped' and the wrong
    // kind for 'Speed'.
    EXPECT_EQ(log.Count(LogLevel::Warning), 5u);
    EXPECT_EQ(second->GetFloat("Speed"), 0.0f);
}

// A receiver that throws is logged with its object and the kind of callback; the other
// receivers still hear the event and the frame goes on.
struct Thrower : Component, AnimationEventReceiver {
    bool OnAnimationEvent(const std::string&) override { throw std::runtime_error("flag pole missing"); }
};

TEST_F(AnimatorTest, AThrowingEventReceiverIsLoggedAndTheFrameGoesOn) {
    model->AddComponent<Thrower>();
    animator->SetTrigger("Climb");
    // Past the end of the climb, so the hips can be checked at their last key, 2 units up.
    Seconds(1.2);
    EXPECT_EQ(receiver->counts["TakeFlag"], 1);
    EXPECT_EQ(receiver->counts["SetFlag"], 1);
    EXPECT_TRUE(log.ContainsFragment("OnAnimationEvent failed on 'Model': flag pole missing"));
    // The other receiver returned true, so the event counts as handled despite the exception.
    EXPECT_FALSE(log.ContainsFragment("has no receiver"));
    EXPECT_NEAR(hips->GetTransform().LocalPosition().y, 2.0f, 1e-3f);
}
