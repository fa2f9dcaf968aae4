/*
 * Steps rigid bodies through fixed 0.02 s physics steps and compares their motion with simple
 * mechanics. Kinematic bodies must stay where their transform puts them, while dynamic ones answer
 * to forces, gravity and contacts and write the result back to the transform. Tests that need
 * exact speeds switch gravity off first. The last test lets a box fall asleep on a floor and then
 * removes or moves that floor in five ways, since a sleeping body has to be woken to fall.
 */
#include <gtest/gtest.h>

#include "RuntimeFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

using namespace Engine;

namespace {
class RigidBodyTest : public RuntimeFixture {
protected:
    // Makes a sphere of radius 0.25 with its own body. Mass is left at its default of 1, which the
    // expected values below rely on.
    RigidBody* Ball(const char* name, const glm::vec3& at, bool kinematic) {
        SceneObject* o = R().CreateObject(name);
        o->GetTransform().SetPosition(at);
        o->AddComponent<SphereCollider>()->SetRadius(0.25f);
        auto* rb = o->AddComponent<RigidBody>();
        rb->SetIsKinematic(kinematic);
        return rb;
    }
    void Step() { R().Step(0.02f); }
};

// Pushes its body every physics step, like the hanging spring does.
class Pusher : public Component {
public:
    // Dereferences the body without a check, so add it only to an object that already has a
    // RigidBody. The force lasts one step and has to be added again in each.
    void FixedUpdate() override { GetComponent<RigidBody>()->AddForce({10, 0, 0}); }
};
}  // namespace

TEST_F(RigidBodyTest, KinematicBodyIgnoresForcesWhileADynamicOneMoves) {
    RigidBody* still = Ball("kinematic", {0, 0, 0}, true);
    RigidBody* moving = Ball("dynamic", {5, 0, 0}, false);
    // Both bodies get the same treatment, so the kinematic flag alone explains the different
    // outcome. The impulse of 3 on 1 kg gives the dynamic one 3 units per second along z.
    for (RigidBody* rb : {still, moving}) {
        rb->SetUseGravity(false);
        rb->GetObject().AddComponent<Pusher>();
        rb->SetVelocity({0, 1, 0});
        rb->AddForce({0, 0, 3}, ForceMode::Impulse);
    }
    for (int i = 0; i < 50; ++i) Step();  // one second at 10 N on 1 kg

    EXPECT_EQ(still->GetTransform().Position(), glm::vec3(0, 0, 0));
    EXPECT_EQ(still->Velocity(), glm::vec3(0, 0, 0));
    const glm::vec3 p = moving->GetTransform().Position();
    // Velocity is updated before position, so 50 steps add 10 x 0.02² x (50 x 51 / 2) = 5.1
    // instead of the exact 5.0. The tolerance of 0.15 leaves room for that.
    EXPECT_NEAR(p.x, 5.0f + 0.5f * 10.0f * 1.0f, 0.15f);  // x = x0 + a t² / 2 (semi-implicit steps)
    EXPECT_NEAR(p.y, 1.0f, 1e-3f);
    EXPECT_NEAR(p.z, 3.0f, 1e-3f);
    EXPECT_NEAR(moving->Velocity().x, 10.0f, 1e-3f);
}

TEST_F(RigidBodyTest, ForceModesScaleByMassAndTimeAsDocumented) {
    struct Case {
        ForceMode mode;
        float mass;
        float expectedSpeed;  // after one 0.02 s step from rest, pushing with 4 along x
    };
    // A mass of 2 separates the modes: Force gives 4 / 2 x 0.02 = 0.04, Acceleration ignores mass
    // and gives 0.08, Impulse ignores time and gives 2, VelocityChange ignores both and gives 4.
    for (const Case& c : {Case{ForceMode::Force, 2.0f, 4.0f / 2.0f * 0.02f}, Case{ForceMode::Acceleration, 2.0f, 4.0f * 0.02f},
                          Case{ForceMode::Impulse, 2.0f, 4.0f / 2.0f}, Case{ForceMode::VelocityChange, 2.0f, 4.0f}}) {
        RigidBody* rb = Ball("ball", {0, 0, 0}, false);
        rb->SetUseGravity(false);
        rb->SetMass(c.mass);
        rb->AddForce({4, 0, 0}, c.mode);
        Step();
        EXPECT_NEAR(rb->Velocity().x, c.expectedSpeed, 1e-4f) << static_cast<int>(c.mode);
        // The next case puts its ball at the same origin, so this one has to go first.
        R().Destroy(&rb->GetObject());
    }
}

TEST_F(RigidBodyTest, DynamicBodyFallsOntoAStaticFloorAndWritesItsPose) {
    SceneObject* floor = R().CreateObject("floor");
    floor->GetTransform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->SetSize({10, 1, 10});
    RigidBody* ball = Ball("ball", {0, 3, 0}, false);
    // Three seconds, while the fall of 2.75 takes about 0.75, which leaves time to settle. The
    // floor's top is at y = 0, so the ball rests with its centre one radius up, at 0.25.
    for (int i = 0; i < 150; ++i) Step();
    EXPECT_NEAR(ball->GetTransform().Position().y, 0.25f, 0.03f);
    EXPECT_NEAR(ball->Velocity().y, 0.0f, 0.05f);
}

TEST_F(RigidBodyTest, SwitchingKinematicHandsTheBodyToPhysicsAndBack) {
    RigidBody* rb = Ball("ball", {0, 0, 0}, true);
    for (int i = 0; i < 10; ++i) Step();
    EXPECT_EQ(rb->GetTransform().Position(), glm::vec3(0, 0, 0));

    rb->SetIsKinematic(false);  // goes limp: gravity takes it
    for (int i = 0; i < 25; ++i) Step();
    const float fallen = rb->GetTransform().Position().y;
    // 25 steps are half a second, so the drop is 9.81 x 0.5² / 2, about 1.23. Stepping gives about
    // 1.28, within the tolerance.
    EXPECT_NEAR(fallen, -0.5f * 9.81f * 0.25f, 0.1f);

    rb->SetIsKinematic(true);  // animated again: it stays where the transform puts it
    rb->GetTransform().SetPosition({1, 2, 3});
    for (int i = 0; i < 10; ++i) Step();
    // Exact equality: neither gravity nor the speed gained in the fall may move the body once it
    // is kinematic again.
    EXPECT_EQ(rb->GetTransform().Position(), glm::vec3(1, 2, 3));
}

TEST_F(RigidBodyTest, ParentAndChildBodiesWriteConsistentWorldPoses) {
    // A dynamic child under a dynamic parent (ragdoll bones nest in the hierarchy).
    RigidBody* parent = Ball("pelvis", {0, 0, 0}, false);
    SceneObject* child = parent->GetObject().CreateChild("thigh");
    child->GetTransform().SetLocalPosition({2, 0, 0});
    child->AddComponent<SphereCollider>()->SetRadius(0.25f);
    RigidBody* childBody = child->AddComponent<RigidBody>();
    parent->SetUseGravity(false);
    parent->SetVelocity({0, 1, 0});
    childBody->SetUseGravity(false);
    // The parent rises by 1 while the child's world height stays 0, so the child's local y has to
    // end near -1. Writing the poses without allowing for the parent's move would lift the child
    // too.
    for (int i = 0; i < 50; ++i) Step();
    EXPECT_NEAR(parent->GetTransform().Position().y, 1.0f, 1e-3f);
    EXPECT_NEAR(child->GetTransform().Position().y, 0.0f, 1e-3f);  // not carried by its parent
    EXPECT_NEAR(child->GetTransform().Position().x, 2.0f, 1e-3f);
}

TEST_F(RigidBodyTest, BadValuesAreRejectedWithAWarning) {
    RigidBody* rb = Ball("ball", {0, 0, 0}, false);
    rb->SetMass(-1.0f);
    rb->AddForce({std::nanf(""), 0, 0});
    rb->SetVelocity({0, INFINITY, 0});
    // A refused value leaves the earlier one in place, here the default mass of 1.
    EXPECT_EQ(rb->Mass(), 1.0f);
    EXPECT_EQ(log.Count(LogLevel::Warning), 3u);
    // Gravity still acts, so the position is not fixed; the check is that no NaN or infinity got
    // into the simulation.
    Step();
    const glm::vec3 p = rb->GetTransform().Position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
}

// A box asleep on a floor must fall when the floor goes away or moves, however it goes.
TEST_F(RigidBodyTest, ASleepingBodyWakesWhenWhatItRestsOnGoesOrMoves) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; the runtime is
        // passed in for the case that destroys the floor.
        void (*takeAway)(Runtime&, SceneObject& floor);
    };
    const Case cases[] = {
        {"collider switched off", [](Runtime&, SceneObject& f) { f.GetComponent<BoxCollider>()->SetEnabled(false); }},
        {"object deactivated", [](Runtime&, SceneObject& f) { f.SetActive(false); }},
        {"object destroyed", [](Runtime& r, SceneObject& f) { r.Destroy(&f); }},
        {"moved down", [](Runtime&, SceneObject& f) { f.GetTransform().Translate({0, -2, 0}, Space::World); }},
        {"parent moved down", [](Runtime&, SceneObject& f) { f.Parent()->GetTransform().Translate({0, -2, 0}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* chunk = R().CreateObject("chunk");
        // The floor hangs under a parent so that one case can move it without touching its own
        // transform.
        SceneObject* floor = chunk->CreateChild("floor");
        floor->GetTransform().SetPosition({0, -0.5f, 0});
        floor->AddComponent<BoxCollider>()->SetSize({10, 1, 10});
        SceneObject* box = R().CreateObject("box");
        box->GetTransform().SetPosition({0, 0.3f, 0});
        box->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
        auto* rb = box->AddComponent<RigidBody>();
        // Stops as soon as the box sleeps, with 200 steps (4 s) as the limit. The assertion below
        // matters: a box still awake would fall anyway and prove nothing about waking.
        for (int i = 0; i < 200 && !rb->IsSleeping(); ++i) Step();
        ASSERT_TRUE(rb->IsSleeping());
        c.takeAway(R(), *floor);
        for (int i = 0; i < 25; ++i) Step();
        // The box rested at about y = 0.25 and falls freely for half a second, to about -1. One
        // that stayed asleep would still be at 0.25. A floor moved down by 2 is not reached yet,
        // so one limit serves all cases.
        EXPECT_LT(box->GetTransform().Position().y, -0.2f);
        // Destroys the parent, which is still there even in the case that has already destroyed
        // the floor itself.
        R().Destroy(chunk);
        R().Destroy(box);
        Step();
    }
}
