/*
 * Casts capsules and rays into small scenes and compares each hit with a position worked out by
 * hand. The fixture puts box rocks in front of casts that run mostly along +z, so the z of a
 * contact shows directly whether the physics world holds the collider where its transform is.
 * Apart from one test that runs a single frame first, the queries come straight after the scene is
 * built or changed. They therefore also prove that moves, enabling and disabling count without a
 * physics step. The tests also cover misses, trigger and category filtering, which body a hit
 * reports, and the replacement of invalid sizes.
 */
#include <gtest/gtest.h>

#include "RuntimeFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

using namespace Engine;

namespace {
class PhysicsQueryTest : public RuntimeFixture {
protected:
    // Looks the module up on each call, so no test keeps a reference to it.
    PhysicsWorld& World() { return R().GetModule<PhysicsWorld>(); }

    // A rock face: a box whose front (the side facing -z) lies at z = front.
    BoxCollider* Rock(float front, const glm::vec3& size = {10, 10, 2}) {
        // The box is centred on x and y, and only its z is shifted by half the depth: Rock(1.0f)
        // with the default size is centred at z = 2 and reaches from -5 to 5 in x and y.
        SceneObject* o = R().CreateObject("rock");
        o->GetTransform().SetPosition({0, 0, front + size.z * 0.5f});
        auto* box = o->AddComponent<BoxCollider>();
        box->SetSize(size);
        return box;
    }
};
}  // namespace

// The climber's rock-offset sweep: a vertical capsule at z = -2 swept along +z.
TEST_F(PhysicsQueryTest, CapsuleSweepHitsTheBoxFaceAtTheNearestPoint) {
    BoxCollider* rock = Rock(1.0f);
    struct Case {
        glm::vec3 base;
        float expectedDistance;
    };
    // The distance is how far the capsule travels, not how far its axis is from the face, so the
    // radius comes off: 1 - (-2) - 0.2 = 2.8, and from z = -5 it is 5.8. The offsets in x and y
    // stay within the face and must not change it.
    for (const Case& c : {Case{{0, 0, -2}, 2.8f}, Case{{3, 2, -2}, 2.8f}, Case{{-1, -4, -5}, 5.8f}}) {
        PhysicsHit hit;
        ASSERT_TRUE(World().CapsuleCast(c.base, c.base + glm::vec3(0, 1.9f, 0), 0.2f, {0, 0, 1}, 10.0f, hit))
            << "from " << c.base.x << "," << c.base.y;
        EXPECT_NEAR(hit.point.z, 1.0f, 1e-3f);
        EXPECT_NEAR(hit.point.x, c.base.x, 1e-3f);
        // The capsule's side is parallel to the face and touches it along a line, so any height
        // between the two end points is a valid contact.
        EXPECT_GE(hit.point.y, c.base.y - 1e-3f);
        EXPECT_LE(hit.point.y, c.base.y + 1.9f + 1e-3f);
        EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
        EXPECT_NEAR(hit.distance, c.expectedDistance, 1e-3f);
        EXPECT_EQ(hit.collider, rock);
        EXPECT_EQ(hit.rigidBody, nullptr);
    }
}

// The hit is an out parameter that is written only on success. The odd distance of -7 is a marker:
// if it survives all six failed casts, none of them wrote a partial result.
TEST_F(PhysicsQueryTest, MissesLeaveTheHitUntouched) {
    Rock(1.0f);
    PhysicsHit hit;
    hit.distance = -7.0f;
    // Too short, pointing away, and beside the rock.
    EXPECT_FALSE(World().CapsuleCast({0, 0, -2}, {0, 1.9f, -2}, 0.2f, {0, 0, 1}, 2.0f, hit));
    EXPECT_FALSE(World().CapsuleCast({0, 0, -2}, {0, 1.9f, -2}, 0.2f, {0, 0, -1}, 10.0f, hit));
    // The rock ends at x = 5, far from a capsule at x = 20. The first cast fails on length
    // instead: it may travel 2.0 but needs 2.8.
    EXPECT_FALSE(World().CapsuleCast({20, 0, -2}, {20, 1.9f, -2}, 0.2f, {0, 0, 1}, 10.0f, hit));
    // Bad input is a miss, not a crash.
    EXPECT_FALSE(World().CapsuleCast({0, 0, -2}, {0, 1.9f, -2}, 0.2f, {0, 0, 0}, 10.0f, hit));
    EXPECT_FALSE(World().CapsuleCast({0, 0, -2}, {0, 1.9f, -2}, -1.0f, {0, 0, 1}, 10.0f, hit));
    EXPECT_FALSE(World().Raycast({0, 0, -2}, {0, 0, 1}, std::nanf(""), hit));
    EXPECT_EQ(hit.distance, -7.0f);
    EXPECT_EQ(hit.collider, nullptr);
}

// The sphere's front is at z = -0.25, nearer than the rock's at 1, so it wins whenever the filters
// let it through. The rock behind it makes all three casts succeed, and only the collider tells
// them apart.
TEST_F(PhysicsQueryTest, TriggersAndMaskedCategoriesAreSkippedUnlessAsked) {
    Rock(1.0f);
    SceneObject* marker = R().CreateObject("hold");
    marker->GetTransform().SetPosition({0, 1, 0});
    auto* sphere = marker->AddComponent<SphereCollider>();
    sphere->SetRadius(0.25f);
    sphere->SetIsTrigger(true);
    sphere->SetCategoryBits(1u << 3);

    PhysicsHit hit;
    ASSERT_TRUE(World().CapsuleCast({0, 0, -2}, {0, 1.9f, -2}, 0.2f, {0, 0, 1}, 10.0f, hit));
    EXPECT_NE(hit.collider, sphere);
    ASSERT_TRUE(World().CapsuleCast({0, 0, -2}, {0, 1.9f, -2}, 0.2f, {0, 0, 1}, 10.0f, hit, kAllCategories, true));
    EXPECT_EQ(hit.collider, sphere);
    EXPECT_NEAR(hit.point.z, -0.25f, 1e-3f);
    // Triggers are still asked for here, but bit 3 is cleared from the mask. Both filters must
    // pass, so the sphere is skipped again.
    ASSERT_TRUE(World().CapsuleCast({0, 0, -2}, {0, 1.9f, -2}, 0.2f, {0, 0, 1}, 10.0f, hit, ~(1u << 3), true));
    EXPECT_NE(hit.collider, sphere);
}

TEST_F(PhysicsQueryTest, QueriesSeeCollidersWhereTheirTransformsAreNow) {
    BoxCollider* rock = Rock(1.0f);
    // Moves the front from z = 1 to z = 3, which is 5 from the ray's start at z = -2. A stale pose
    // would give a distance of 3.
    rock->GetTransform().Translate({0, 0, 2}, Space::World);  // no step in between
    PhysicsHit hit;
    ASSERT_TRUE(World().Raycast({0, 0, -2}, {0, 0, 1}, 10.0f, hit));
    EXPECT_NEAR(hit.point.z, 3.0f, 1e-3f);
    EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);

    rock->SetEnabled(false);
    EXPECT_FALSE(World().Raycast({0, 0, -2}, {0, 0, 1}, 10.0f, hit));
    rock->SetEnabled(true);
    EXPECT_TRUE(World().Raycast({0, 0, -2}, {0, 0, 1}, 10.0f, hit));
}

TEST_F(PhysicsQueryTest, ChildCollidersOfABodyReportThemselvesAndTheirBody) {
    SceneObject* root = R().CreateObject("climber");
    auto* body = root->AddComponent<RigidBody>();
    body->SetIsKinematic(true);
    SceneObject* torso = root->CreateChild("torso");
    torso->GetTransform().SetLocalPosition({0, 1, 0});
    auto* capsule = torso->AddComponent<CapsuleCollider>();
    capsule->SetRadius(0.3f);
    capsule->SetHeight(1.2f);
    SceneObject* head = root->CreateChild("head");
    head->GetTransform().SetLocalPosition({0, 2, 0});
    auto* sphere = head->AddComponent<SphereCollider>();
    sphere->SetRadius(0.2f);

    // The root moves after its children are placed, so the hits depend on the whole parent chain:
    // the head ends up at (0, 2, 5) and the torso at (0, 1, 5).
    root->GetTransform().SetPosition({0, 0, 5});
    PhysicsHit hit;
    // At y = 2 the ray passes above the torso and meets the head at 5 - 0.2 = 4.8. At y = 1 it
    // passes below the head and meets the torso at 5 - 0.3 = 4.7.
    ASSERT_TRUE(World().Raycast({0, 2, 0}, {0, 0, 1}, 10.0f, hit));
    EXPECT_EQ(hit.collider, sphere);
    EXPECT_EQ(hit.rigidBody, body);
    EXPECT_NEAR(hit.point.z, 4.8f, 1e-3f);
    ASSERT_TRUE(World().Raycast({0, 1, 0}, {0, 0, 1}, 10.0f, hit));
    EXPECT_EQ(hit.collider, capsule);
    EXPECT_NEAR(hit.point.z, 4.7f, 1e-3f);
    EXPECT_EQ(capsule->AttachedRigidBody(), body);
}

// Colliders that leave and join within one frame (a chunk taken down, another put up, a
// collider switched off and on) are found where their transforms are, and a collider under a
// body belongs to it only while the body takes part.
TEST_F(PhysicsQueryTest, CollidersComingAndGoingWithinAFrameAreFoundWhereTheyAreNow) {
    BoxCollider* a = Rock(1.0f, {2, 2, 2});
    BoxCollider* b = Rock(1.0f, {2, 2, 2});
    b->GetTransform().SetPosition({5, 0, 2});
    // Runs a frame with a and b in place, so the changes below act on colliders the world has
    // already processed, while c is new.
    Frames(1);
    PhysicsHit hit;
    a->GetTransform().Translate({0, 0, 1}, Space::World);  // listed to be synced ...
    a->SetEnabled(false);                                // ... then let go of before the sync
    BoxCollider* c = Rock(1.0f, {2, 2, 2});              // joins at once
    c->GetTransform().SetPosition({-5, 0, 6});
    a->SetEnabled(true);  // back, with its move
    a->GetTransform().Translate({0, 0, 1}, Space::World);
    b->GetTransform().Translate({0, 0, 2}, Space::World);
    struct Probe {
        float x;
        const Collider* collider;
        float front;
    };
    // Each cube is 2 deep, so its front is its centre less 1. Two moves of 1 take a from a front
    // of 1 to 3, one made just before it was disabled and one after it came back. One move of 2
    // takes b to 3 as well, and c is centred at 6.
    for (const Probe& p : {Probe{0.0f, a, 3.0f}, Probe{5.0f, b, 3.0f}, Probe{-5.0f, c, 5.0f}}) {
        ASSERT_TRUE(World().Raycast({p.x, 0, -5}, {0, 0, 1}, 20.0f, hit)) << p.x;
        EXPECT_EQ(hit.collider, p.collider) << p.x;
        EXPECT_NEAR(hit.point.z, p.front, 1e-3f) << p.x;
    }

    SceneObject* root = R().CreateObject("team");
    // At height 10 the sphere is clear of the cubes, which reach only y = 1, so the rays below can
    // meet nothing else.
    root->GetTransform().SetPosition({0, 10, 0});
    auto* body = root->AddComponent<RigidBody>();
    body->SetIsKinematic(true);
    // The hand is two levels below the body with a plain object between them, so the body has to
    // be found through more than the direct parent.
    SceneObject* limb = root->CreateChild("limb")->CreateChild("hand");
    auto* hand = limb->AddComponent<SphereCollider>();
    hand->SetRadius(0.5f);
    EXPECT_EQ(hand->AttachedRigidBody(), body);
    body->SetEnabled(false);
    EXPECT_EQ(hand->AttachedRigidBody(), nullptr);
    // Disabling the body does not take the collider out of queries: the hand is still hit but
    // reports no body.
    ASSERT_TRUE(World().Raycast({0, 10, -5}, {0, 0, 1}, 20.0f, hit));
    EXPECT_EQ(hit.collider, hand);
    EXPECT_EQ(hit.rigidBody, nullptr);
    body->SetEnabled(true);
    EXPECT_EQ(hand->AttachedRigidBody(), body);
    ASSERT_TRUE(World().Raycast({0, 10, -5}, {0, 0, 1}, 20.0f, hit));
    EXPECT_EQ(hit.rigidBody, body);
}

TEST_F(PhysicsQueryTest, InvalidSizesAreLoggedAndReplaced) {
    SceneObject* o = R().CreateObject("bad");
    auto* sphere = o->AddComponent<SphereCollider>();
    sphere->SetRadius(-2.0f);
    EXPECT_EQ(sphere->Radius(), 0.5f);
    auto* box = o->AddComponent<BoxCollider>();
    box->SetSize({1, std::nanf(""), 2});
    // Only the bad component is replaced, by 1; the valid 1 and 2 are kept.
    EXPECT_EQ(box->Size(), glm::vec3(1, 1, 2));
    auto* capsule = o->AddComponent<CapsuleCollider>();
    capsule->SetDirection(7);
    EXPECT_EQ(capsule->Direction(), 1);
    // One warning for each rejected setter call. The message names the object and the refused
    // value, so a bad scene can be traced.
    EXPECT_EQ(log.Count(LogLevel::Warning), 3u);
    EXPECT_TRUE(log.ContainsFragment("Collider 'bad': radius -2"));
}
