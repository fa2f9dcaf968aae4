#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "AllocationCounter.h"
#include "RuntimeFixture.h"
#include "engine/Event.h"
#include "engine/animation/AnimationEventReceiver.h"
#include "engine/animation/Animator.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/WindZone.h"
#include "engine/tween/Tween.h"

using namespace Engine;

namespace {
// A climbing limb in miniature: passes a column of holds, tells a listener of every hold it
// takes, and drives its animator by name every frame.
class Climber : public Component, public AnimationEventReceiver {
public:
    Event<int> OnHoldTaken;
    Animator* animator = nullptr;
    SceneObject* body = nullptr;
    int holds = 0, exits = 0, steps = 0, heard = 0;

    void Start() override {
        OnHoldTaken.Add(this, [this](int) { ++heard; });
    }
    void Update() override {
        const float t = static_cast<float>(GetRuntime().GetTime().GameTime());
        body->GetTransform().SetPosition({0, 2.0f * std::sin(t * 1.3f), 0});
        animator->SetFloat("WalkingAnimSpeed", 1.0f + 0.5f * std::sin(t));
        animator->SetFloat("Speed", 1.0f);
    }
    void OnTriggerEnter(Collider&) override { OnHoldTaken.Raise(++holds); }
    void OnTriggerExit(Collider&) override { ++exits; }
    bool OnAnimationEvent(const std::string& name) override {
        if (name == "FootStepOnTheRock") ++steps;
        return true;
    }
};

class SteadyStepAllocationTest : public RuntimeFixture {};
}  // namespace

TEST_F(SteadyStepAllocationTest, AStepWithTriggersTweensEventsAndAnAnimatorAllocatesNothing) {
    if (!AllocationCounter::Active()) GTEST_SKIP() << "allocation counting is not active in this build";

    // Holds up a rock face.
    for (int i = -8; i <= 8; ++i) {
        SceneObject* hold = R().CreateObject("hold");
        hold->GetTransform().SetPosition({0, i * 0.25f, 0});
        auto* s = hold->AddComponent<SphereCollider>();
        s->SetRadius(0.05f);
        s->SetIsTrigger(true);
    }
    // The animator's controller, with a name longer than any short-string buffer.
    auto* controller = R().GetResources().CreateInstance<AnimationStateMachine>("Climber");
    controller->AddParameter("Speed", AnimatorParameterType::Float);
    controller->AddParameter("WalkingAnimSpeed", AnimatorParameterType::Float, 1.0f);
    AnimationClip walk("Walk", 0.5f, true);
    walk.AddRotationKey("Arm", 0.0f, glm::vec3(0, 0, 0));
    walk.AddRotationKey("Arm", 0.5f, glm::vec3(0, 0, 60));
    walk.AddEvent(0.25f, "FootStepOnTheRock");
    controller->AddClip(walk);
    controller->AddState("Walk", "Walk", 1.0f, "WalkingAnimSpeed");

    SceneObject* body = R().CreateObject("climber");
    body->AddComponent<RigidBody>()->SetIsKinematic(true);
    SceneObject* hand = body->CreateChild("hand");
    auto* trigger = hand->AddComponent<SphereCollider>();
    trigger->SetRadius(0.1f);
    trigger->SetIsTrigger(true);
    SceneObject* model = body->CreateChild("model");
    model->CreateChild("Arm");
    auto* animator = model->AddComponent<Animator>();
    animator->SetController(controller);
    auto* climber = hand->AddComponent<Climber>();
    climber->animator = animator;
    climber->body = body;
    model->AddComponent<Climber>()->animator = animator;  // hears the clip events
    model->GetComponent<Climber>()->body = body;

    // The summit's wind and a looping tween. (No rope: the soft-body solver under RopeSolver
    // allocates in its own step, which is outside what this test can hold to zero.)
    auto* wind = R().CreateObject("wind")->AddComponent<WindZone>();
    wind->SetDirection({0, 0, 1});
    wind->SetStrength(2.0f);
    SceneObject* flag = R().CreateObject("flag");
    Tween::LocalMove(flag->GetTransform(), {0, 1, 0}, 0.4f).SetLoops(-1, LoopType::Yoyo);

    Seconds(10.0);  // warm: every buffer has grown to its working size
    const int holds = climber->holds, steps = model->GetComponent<Climber>()->steps;
    const float flagY = flag->GetTransform().Position().y;
    AllocationCounter::Scope scope;
    Seconds(5.0);
    const size_t allocations = scope.Allocations();

    EXPECT_EQ(allocations, 0u) << "heap allocations during 5 s of steady steps";
    // The scene really did all of it while measured.
    EXPECT_GT(climber->holds, holds);
    EXPECT_EQ(climber->heard, climber->holds);
    EXPECT_GT(climber->exits, 0);
    EXPECT_GT(model->GetComponent<Climber>()->steps, steps);
    EXPECT_NE(flag->GetTransform().Position().y, flagY);
}
