/*
 * Poses a two-bone arm with IkSolver and checks where the hand and elbow land for different
 * weights, targets and broken setups. SetUp hangs the arm from a shoulder at the origin and gives
 * the solver the limb and a target object; tests move the target, run frames and compare world
 * positions or local rotations. Without an Animator nothing else rewrites the pose between frames,
 * which exposes a solver that builds on its own last result.
 */
#include <gtest/gtest.h>

#include "RuntimeFixture.h"
#include "engine/animation/Animator.h"
#include "engine/animation/IkSolver.h"

using namespace Engine;

namespace {

// An arm of two unit bones hanging from the shoulder at the origin, bent a little at the elbow.
class IkSolverTest : public RuntimeFixture {
protected:
    void SetUp() override {
        body = R().CreateObject("Body");
        shoulder = body->CreateChild("Shoulder");
        elbow = shoulder->CreateChild("Elbow");
        elbow->GetTransform().SetLocalPosition({0, -1, 0});
        // Brings the hand to about (0, -1.94, -0.34), roughly 1.97 from the shoulder, just short
        // of the full reach of 2.
        elbow->GetTransform().SetLocalEulerAngles({20, 0, 0});
        hand = elbow->CreateChild("Hand");
        hand->GetTransform().SetLocalPosition({0, -1, 0});
        target = R().CreateObject("Target");
        ik = body->AddComponent<IkSolver>();
        ik->SetLimb(IkLimbKind::LeftHand, &shoulder->GetTransform(), &elbow->GetTransform(), &hand->GetTransform());
        ik->SetTarget(IkLimbKind::LeftHand, &target->GetTransform());
    }

    glm::vec3 Hand() const { return hand->GetTransform().Position(); }
    glm::vec3 Elbow() const { return elbow->GetTransform().Position(); }

    SceneObject *body = nullptr, *shoulder = nullptr, *elbow = nullptr, *hand = nullptr, *target = nullptr;
    IkSolver* ik = nullptr;
};

// Compares by distance, so the tolerance bounds the whole offset and not each axis. A failure
// prints the actual point.
void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tolerance = 1e-4f) {
    EXPECT_NEAR(glm::distance(a, b), 0.0f, tolerance) << a.x << "," << a.y << "," << a.z;
}

}  // namespace

TEST_F(IkSolverTest, WeightZeroKeepsTheAnimatedPoseExactly) {
    target->GetTransform().SetPosition({1, -0.5f, 0.5f});
    const glm::quat upper = shoulder->GetTransform().LocalRotation(), lower = elbow->GetTransform().LocalRotation();
    ik->SetPositionWeight(0.0f);
    Frames(3);
    // Exact equality, not nearness: at weight 0 even the rounding of a solve would show here.
    EXPECT_EQ(shoulder->GetTransform().LocalRotation(), upper);
    EXPECT_EQ(elbow->GetTransform().LocalRotation(), lower);

    // The two weights work together, so a zero in either one switches the limb off.
    ik->SetPositionWeight(1.0f);
    ik->SetLimbWeight(IkLimbKind::LeftHand, 0.0f);
    Frames(1);
    EXPECT_EQ(elbow->GetTransform().LocalRotation(), lower) << "a limb weight of 0 does the same";
}

TEST_F(IkSolverTest, WeightOneReachesATargetInReachAndKeepsTheBones) {
    // Between about 0.24 and 1.92 from the shoulder. Two unit bones can reach any distance from 0
    // to 2, so these cover a nearly folded and a nearly straight arm.
    const glm::vec3 targets[] = {{1.2f, -0.6f, 0.3f}, {0.0f, 0.5f, 1.0f}, {-0.3f, -1.9f, 0.0f}, {0.2f, 0.1f, 0.1f}};
    ik->SetPositionWeight(1.0f);
    for (const glm::vec3& t : targets) {
        target->GetTransform().SetPosition(t);
        Frames(1);
        ExpectNear(Hand(), t);
        // Bone lengths stay 1: the solver may only turn the joints, not stretch the limb to the
        // target.
        EXPECT_NEAR(glm::distance(Elbow(), glm::vec3(0.0f)), 1.0f, 1e-4f);
        EXPECT_NEAR(glm::distance(Hand(), Elbow()), 1.0f, 1e-4f);
    }
}

TEST_F(IkSolverTest, AnOutOfReachTargetGetsAStraightLimbPointingAtIt) {
    target->GetTransform().SetPosition({3, 4, 0});
    // No weight is set in this test, so it also relies on the solver starting at full weight.
    Frames(1);
    // (3, 4, 0) is 5 away, which makes the direction (0.6, 0.8, 0); the elbow lies 1 along it and
    // the hand 2.
    const glm::vec3 dir(0.6f, 0.8f, 0.0f);
    ExpectNear(Elbow(), dir);
    ExpectNear(Hand(), dir * 2.0f);
}

TEST_F(IkSolverTest, PartialWeightBlendsAndRepeatedSolvesNeverDrift) {
    const glm::vec3 rest = Hand();
    const glm::quat upper = shoulder->GetTransform().LocalRotation(), lower = elbow->GetTransform().LocalRotation();
    const glm::vec3 t(0.8f, -0.8f, 0.4f);
    target->GetTransform().SetPosition(t);
    ik->SetPositionWeight(0.5f);
    Frames(1);
    const glm::vec3 first = Hand();
    // The weight blends the hand's position: half way from (0, -1.94, -0.34) to the target is
    // about (0.4, -1.37, 0.03).
    ExpectNear(first, glm::mix(rest, t, 0.5f));
    // If each solve started from the previous result, the hand would cover half of the remaining
    // way every frame and soon sit on the target.
    Frames(20);
    ExpectNear(Hand(), first, 1e-5f);  // the correction does not pile up frame after frame

    ik->SetPositionWeight(0.0f);
    Frames(1);
    const glm::quat u = shoulder->GetTransform().LocalRotation(), l = elbow->GetTransform().LocalRotation();
    // The absolute dot product is used because a quaternion and its negative are the same
    // rotation.
    EXPECT_NEAR(glm::abs(glm::dot(u, upper)), 1.0f, 1e-6f) << "fading out returns to the pose under it";
    EXPECT_NEAR(glm::abs(glm::dot(l, lower)), 1.0f, 1e-6f);
}

TEST_F(IkSolverTest, SolvesAfterTheAnimatorEveryFrame) {
    auto* controller = R().GetResources().CreateInstance<AnimationStateMachine>("Swing");
    AnimationClip swing("Swing", 1.0f, true);
    swing.AddRotationKey("Shoulder", 0.0f, glm::vec3(0, 0, 0));
    swing.AddRotationKey("Shoulder", 1.0f, glm::vec3(60, 0, 0));
    controller->AddClip(swing);
    controller->AddState("Swing", "Swing");
    auto* animator = body->AddComponent<Animator>();
    // The solver was added in SetUp, before this animator, so solving last cannot rest on the
    // order in which components were added.
    animator->SetController(controller);

    const glm::vec3 t(0.5f, -1.2f, 0.6f);
    target->GetTransform().SetPosition(t);
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        // The swing gives the shoulder a new angle each frame; were the animator to run after the
        // solver, the hand would leave the target.
        ExpectNear(Hand(), t);
    }
    ik->SetEnabled(false);
    Frames(1);
    EXPECT_GT(glm::distance(Hand(), t), 0.1f) << "without IK the animation shows through";
}

TEST_F(IkSolverTest, ABrokenChainOrAMissingBoneIsHarmless) {
    // The limb is passed in reverse, hand first and shoulder last. SetLimb reports it at once,
    // before any frame runs.
    ik->SetLimb(IkLimbKind::RightHand, &hand->GetTransform(), &elbow->GetTransform(), &shoulder->GetTransform());
    EXPECT_TRUE(log.ContainsFragment("is not a chain of descendants"));
    target->GetTransform().SetPosition({1, 0, 0});
    // The left limb still names this bone, so the next frames must cope with its loss. The target
    // goes the same way below.
    R().Destroy(hand);
    Frames(2);
    R().Destroy(target);
    Frames(2);
    // A destroyed target reads as null rather than as a stale pointer.
    EXPECT_EQ(ik->Target(IkLimbKind::LeftHand), nullptr);
    ik->SetPositionWeight(7.0f);
    // Weights above 1 are clamped, so 7 becomes 1.
    EXPECT_EQ(ik->PositionWeight(), 1.0f);
}
