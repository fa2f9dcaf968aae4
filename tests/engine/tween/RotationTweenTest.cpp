/*
 * Runs rotation tweens on real scene objects and checks the resulting orientation after a fixed
 * amount of stepped time. Each test starts tweens on the fixture's transform, often beside a
 * second object for contrast, then advances the runtime with Frames or Step and reads the rotation
 * back. Expected values depend on the exact number and length of the steps, so changing either
 * means working them out again.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "RuntimeFixture.h"
#include "engine/tween/Tween.h"

using Engine::Ease;
using Engine::RotateMode;
using Engine::Tween;

namespace {

constexpr float kQuarter = 0.25f;

// Rotations are mostly compared through the direction they give a vector, because a quaternion and
// its negation are the same rotation but differ by component.
void ExpectVecNear(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class RotationTweenTest : public RuntimeFixture {
protected:
    Engine::Transform* t = nullptr;
    void SetUp() override { t = &R().CreateObject("Rotor")->GetTransform(); }
};

TEST_F(RotationTweenTest, ShortestPathAndBeyond360) {
    Tween::LocalRotate(*t, glm::vec3(0, 0, 90), 1.0f).SetEase(Ease::Linear);
    Frames(2, kQuarter);
    EXPECT_NEAR(Engine::QuatToEuler(t->LocalRotation()).z, 45.0f, 1e-3f);
    Frames(2, kQuarter);
    ExpectVecNear(t->LocalRotation() * glm::vec3(1, 0, 0), glm::vec3(0, 1, 0));

    // 270 degrees the shortest way is a quarter turn back; beyond 360 it goes the long way round.
    Engine::Transform& longWay = R().CreateObject("Long")->GetTransform();
    Tween::LocalRotate(longWay, glm::vec3(0, 0, 720), 1.0f, RotateMode::Beyond360).SetEase(Ease::Linear);
    // The first tween has used up its full second by now, so it no longer writes over this reset
    // to identity (glm takes w first).
    t->SetLocalRotation(glm::quat(1, 0, 0, 0));
    Tween::LocalRotate(*t, glm::vec3(0, 0, 270), 1.0f).SetEase(Ease::Linear);
    Frames(1, kQuarter);
    // A quarter of 720 degrees is 180, so x points backwards; a shortest-path tween would not have
    // moved at all.
    ExpectVecNear(longWay.LocalRotation() * glm::vec3(1, 0, 0), glm::vec3(-1, 0, 0));
    // 270 degrees is reached as -90, a quarter of that is -22.5, and the Euler angle reads it as
    // 337.5.
    EXPECT_NEAR(Engine::QuatToEuler(t->LocalRotation()).z, 360.0f - 22.5f, 1e-3f);
    Frames(3, kQuarter);
    ExpectVecNear(longWay.LocalRotation() * glm::vec3(1, 0, 0), glm::vec3(1, 0, 0));
}

TEST_F(RotationTweenTest, AddedAboutWorldOrLocalAxes) {
    Engine::Transform& world = R().CreateObject("World")->GetTransform();
    t->SetLocalEulerAngles(glm::vec3(0, 90, 0));
    world.SetLocalEulerAngles(glm::vec3(0, 90, 0));
    Tween::LocalRotate(*t, glm::vec3(0, 0, 90), 0.5f, RotateMode::AddLocalAxes);
    Tween::LocalRotate(world, glm::vec3(0, 0, 90), 0.5f, RotateMode::AddWorldAxes);
    Frames(2, kQuarter);
    // The yaw of 90 already points forward along +x. A roll about that same axis leaves it there,
    // while 90 degrees about the world's z carries +x to +y.
    ExpectVecNear(t->Forward(), glm::vec3(1, 0, 0));      // turned about its own forward axis
    ExpectVecNear(world.Forward(), glm::vec3(0, 1, 0));   // turned about the world's z
}

TEST_F(RotationTweenTest, LookAtUsesThePositionWhenItStarts) {
    Tween::LookAt(*t, glm::vec3(0, 0, -5), 0.5f).SetDelay(0.25f);
    t->SetPosition(glm::vec3(5, 0, -5));  // moved before the tween starts
    // Three quarter-second frames cover the 0.25 s delay plus the 0.5 s turn. From the old
    // position the target lay along -z; from the new one it lies along -x.
    Frames(3, kQuarter);
    ExpectVecNear(t->Forward(), glm::vec3(-1, 0, 0));
    ExpectVecNear(t->Up(), glm::vec3(0, 1, 0));
}

TEST_F(RotationTweenTest, ShakeAndPunchEndExactlyOnTheStartRotation) {
    const glm::quat start = Engine::EulerToQuat(glm::vec3(10, 20, 30));
    t->SetLocalRotation(start);
    Engine::Transform& p = R().CreateObject("Punched")->GetTransform();
    p.SetLocalRotation(start);

    Tween shake = Tween::ShakeRotation(*t, 0.25f, 0.8f, 17, 90.0f, true);
    Tween punch = Tween::PunchRotation(p, glm::vec3(0, 0, 2.5f), 0.5f, 10, 1.0f);
    float maxShake = 0.0f;
    float maxPunch = 0.0f;
    float minPunch = 0.0f;
    // 40 steps of 1/80 s make 0.5 s, enough for the longer of the two tweens to finish.
    for (int i = 0; i < 40; ++i) {
        R().Step(1.0f / 80.0f);
        maxShake = std::max(maxShake, glm::degrees(glm::angle(glm::inverse(start) * t->LocalRotation())));
        const glm::quat d = glm::inverse(start) * p.LocalRotation();
        // glm::angle gives no direction, so the sign comes from which way the axis points along z.
        const float signedZ = glm::degrees(glm::angle(d)) * (glm::axis(d).z >= 0.0f ? 1.0f : -1.0f);
        maxPunch = std::max(maxPunch, signedZ);
        minPunch = std::min(minPunch, signedZ);
    }
    EXPECT_FALSE(shake.IsActive());
    EXPECT_FALSE(punch.IsActive());
    // Exact equality on purpose: the end must restore the start rotation itself, without leftover
    // rounding that repeated shakes would add up.
    EXPECT_EQ(t->LocalRotation(), start);
    EXPECT_EQ(p.LocalRotation(), start);
    EXPECT_GT(maxShake, 0.1f);
    // With up to 0.8 degrees on each of three axes, the combined angle stays within 0.8 * sqrt(3),
    // about 1.39.
    EXPECT_LT(maxShake, 0.8f * std::sqrt(3.0f) + 1e-3f);
    EXPECT_GT(maxPunch, 2.0f);
    EXPECT_LE(maxPunch, 2.5f + 1e-3f);
    EXPECT_LT(minPunch, -1.0f);  // full elasticity swings past the start

    // Completing a shake early also lands on the start rotation; no elasticity never swings back.
    Tween again = Tween::ShakeRotation(*t, 1.0f, glm::vec3(5.0f));
    Tween stiff = Tween::PunchRotation(p, glm::vec3(0, 0, 10), 1.0f, 5, 0.0f);
    float stiffMin = 0.0f;
    // Half a second leaves both one-second tweens running, so the Complete and Kill below act on
    // live ones.
    for (int i = 0; i < 30; ++i) {
        R().Step(1.0f / 60.0f);
        const glm::quat d = glm::inverse(start) * p.LocalRotation();
        // Near zero rotation the axis is mostly rounding noise, so tiny angles are skipped.
        if (glm::angle(d) > 1e-4f && glm::axis(d).z < 0.0f) stiffMin = std::min(stiffMin, -glm::degrees(glm::angle(d)));
    }
    EXPECT_NE(t->LocalRotation(), start);
    again.Complete();
    EXPECT_EQ(t->LocalRotation(), start);
    EXPECT_GT(stiffMin, -1e-2f);
    stiff.Kill(true);
    EXPECT_EQ(p.LocalRotation(), start);
}

}  // namespace
