/*
 * Checks which colliders meet under the category, mask and group of their filters, for triggers,
 * solid contacts and world queries. Helpers build small overlapping scenes, the tests change
 * filters and step the runtime, and the results are read from recorded trigger callbacks, the
 * world's contact count, resting heights or query hits. A filter change shows in callbacks only
 * after a step, so each check of them follows one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "RuntimeFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

using namespace Engine;

namespace {
// Counts the trigger callbacks its object hears.
class Heard : public Component {
public:
    // Names pile up in the order heard and are not cleared between steps, so a test compares
    // running totals unless it clears the list itself.
    void OnTriggerEnter(Collider& other) override { enters.push_back(other.GetObject().Name()); }
    void OnTriggerExit(Collider& other) override { exits.push_back(other.GetObject().Name()); }
    std::vector<std::string> enters, exits;
};

class CollisionFilterTest : public RuntimeFixture {
protected:
    PhysicsWorld& World() { return R().GetModule<PhysicsWorld>(); }
    // Each step passes 0.02 s, so Step(60) covers 1.2 s.
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) R().Step(0.02f);
    }

    // A trigger without a RigidBody. Its radius of 0.1 lies wholly inside a limb's 0.2 when both
    // stand at the same place.
    SphereCollider* Hold(const glm::vec3& at = {0, 0, 0}) {
        SceneObject* o = R().CreateObject("hold");
        o->GetTransform().SetPosition(at);
        auto* s = o->AddComponent<SphereCollider>();
        s->SetRadius(0.1f);
        s->SetIsTrigger(true);
        return s;
    }
    // A kinematic bone with a limb trigger on it.
    SphereCollider* Limb(const glm::vec3& at = {0, 0, 0}) {
        SceneObject* o = R().CreateObject("limb");
        o->GetTransform().SetPosition(at);
        // Kinematic, so gravity does not pull the limb away from the hold while the test steps.
        o->AddComponent<RigidBody>()->SetIsKinematic(true);
        auto* s = o->AddComponent<SphereCollider>();
        s->SetRadius(0.2f);
        s->SetIsTrigger(true);
        o->AddComponent<Heard>();
        return s;
    }
    // A dynamic box dropped from y = 1 onto a floor whose top is at y = 0.
    std::pair<BoxCollider*, BoxCollider*> Drop() {
        SceneObject* floor = R().CreateObject("floor");
        // The floor is 1 high, so a centre at -0.5 puts its top at 0.
        floor->GetTransform().SetPosition({0, -0.5f, 0});
        auto* f = floor->AddComponent<BoxCollider>();
        f->SetSize({10, 1, 10});
        SceneObject* box = R().CreateObject("box");
        box->GetTransform().SetPosition({0, 1, 0});
        auto* b = box->AddComponent<BoxCollider>();
        b->SetSize({0.5f, 0.5f, 0.5f});
        box->AddComponent<RigidBody>();
        // Floor first, box second: both have the same type, so a swapped unpacking would still
        // compile.
        return {f, b};
    }
};

// One row of the filter table: the filters for the two triggers and whether the pair should be
// reported.
struct FilterCase {
    const char* name;
    CollisionFilter limb, hold;
    bool meet;
};
// Each filter reads category, mask, group. A pair meets when each side's category shares a bit
// with the other's mask, and the two are not in the same nonzero group. In the second row the
// limb's mask ~2 leaves out the hold's category 2, so one failing side is enough. In the last row
// 2 & 2 and 4 & 4 both hold, and the equal groups of 0 do not block the pair.
const FilterCase kCases[] = {
    {"defaults meet", {}, {}, true},
    {"limb mask leaves out the hold", {1, ~2u, 0}, {2, kAllCategories, 0}, false},
    {"hold mask leaves out the limb", {4, kAllCategories, 0}, {2, ~4u, 0}, false},
    {"no category at all", {0, kAllCategories, 0}, {}, false},
    {"one shared group", {1, kAllCategories, 7}, {1, kAllCategories, 7}, false},
    {"different groups", {1, kAllCategories, 7}, {1, kAllCategories, 8}, true},
    {"matching bits either way", {2, 4, 0}, {4, 2, 0}, true},
};
}  // namespace

TEST_F(CollisionFilterTest, TriggerPairsFollowCategoryMaskAndGroup) {
    for (const FilterCase& c : kCases) {
        SCOPED_TRACE(c.name);
        SphereCollider* hold = Hold();
        SphereCollider* limb = Limb();
        // Filters are set before the first step, so a pair that should not meet never gets the
        // chance to report an enter.
        hold->SetFilter(c.hold);
        limb->SetFilter(c.limb);
        Step(2);
        EXPECT_EQ(limb->GetComponent<Heard>()->enters.size(), c.meet ? 1u : 0u);
        EXPECT_EQ(World().TriggerContactCount(), c.meet ? 1u : 0u);
        // Every row places its pair at the origin and the contact count is for the whole world, so
        // leftovers would spoil the next row.
        R().Destroy(&hold->GetObject());
        R().Destroy(&limb->GetObject());
        Step();
    }
}

TEST_F(CollisionFilterTest, SolidContactsFollowTheFilterToo) {
    auto [floor, box] = Drop();
    // Only the box's mask changes. The floor still accepts the box, yet one refusal must be enough
    // to remove the contact.
    box->SetMaskBits(~floor->Filter().category);
    Step(60);
    EXPECT_LT(box->GetTransform().Position().y, -1.0f) << "the box should fall through a floor it does not meet";

    auto [floor2, box2] = Drop();
    floor2->SetCollisionGroup(3);
    box2->SetCollisionGroup(4);
    Step(60);
    // The box is 0.5 high, so its centre rests 0.25 above the floor's top at 0.
    EXPECT_NEAR(box2->GetTransform().Position().y, 0.25f, 0.05f) << "different groups still collide";
}

TEST_F(CollisionFilterTest, ChangingTheFilterMidContactEndsAndRestoresIt) {
    SphereCollider* hold = Hold();
    SphereCollider* limb = Limb();
    Step();
    Heard& heard = *limb->GetComponent<Heard>();
    ASSERT_EQ(heard.enters.size(), 1u);
    // Nothing moves here: the two still overlap, so the exit can come only from the filters. The
    // limb's mask ~8 no longer shares a bit with the hold's category 8.
    hold->SetCategoryBits(8);
    limb->SetMaskBits(~8u);
    Step();
    EXPECT_EQ(heard.exits.size(), 1u);
    EXPECT_EQ(World().TriggerContactCount(), 0u);
    // The hold keeps category 8, which the full mask takes in again. The overlap then counts as a
    // new contact, bringing the total of enters to 2.
    limb->SetMaskBits(kAllCategories);
    Step();
    EXPECT_EQ(heard.enters.size(), 2u);
}

// One ragdoll: a kinematic hand bone with a limb trigger, an arm bone with a solid collider
// overlapping it, and a torso whose solid shares the hand's body.
TEST_F(CollisionFilterTest, PartsOfOneBodyOrOneGroupNeverReportEachOther) {
    SceneObject* hand = R().CreateObject("hand");
    hand->AddComponent<RigidBody>()->SetIsKinematic(true);
    hand->AddComponent<Heard>();
    hand->AddComponent<SphereCollider>()->SetRadius(0.1f);  // the hand's own solid
    // The trigger sits on a child without a body of its own, while the callbacks are expected on
    // the hand, which has the RigidBody.
    SceneObject* trigger = hand->CreateChild("trigger");
    auto* limb = trigger->AddComponent<SphereCollider>();
    limb->SetRadius(0.3f);
    limb->SetIsTrigger(true);
    SceneObject* arm = R().CreateObject("arm");
    // The arm's box reaches from x = 0.1 to 0.3, inside the trigger's radius of 0.3 but only
    // touching the hand's solid of radius 0.1.
    arm->GetTransform().SetPosition({0.2f, 0, 0});
    auto* armBody = arm->AddComponent<RigidBody>();
    armBody->SetIsKinematic(true);
    auto* armSolid = arm->AddComponent<BoxCollider>();
    armSolid->SetSize({0.2f, 0.2f, 0.2f});
    Hold({0, 0.25f, 0});  // in the trigger, clear of the hand's solid
    Step(2);
    Heard& heard = *hand->GetComponent<Heard>();
    // The hand's own solid never reports; the arm is another body, not yet in its group.
    std::sort(heard.enters.begin(), heard.enters.end());
    // Sorted first, so the order in which the two were reported does not matter.
    EXPECT_EQ(heard.enters, (std::vector<std::string>{"arm", "hold"}));

    heard.enters.clear();
    limb->SetCollisionGroup(5);
    armSolid->SetCollisionGroup(5);
    // The hand's solid joins the group as well, so it does not push against the arm once both
    // bodies turn dynamic.
    hand->GetComponent<SphereCollider>()->SetCollisionGroup(5);
    Step(2);
    // The hold is in no group and stays in contact, so only the arm leaves.
    EXPECT_EQ(heard.exits, (std::vector<std::string>{"arm"}));
    EXPECT_TRUE(heard.enters.empty());
    // Going limp keeps it that way.
    hand->GetComponent<RigidBody>()->SetIsKinematic(false);
    // Without gravity the limp bodies stay where they are; falling would carry the trigger off the
    // hold and add an exit that has nothing to do with filters.
    hand->GetComponent<RigidBody>()->SetUseGravity(false);
    armBody->SetIsKinematic(false);
    armBody->SetUseGravity(false);
    Step(3);
    EXPECT_TRUE(heard.enters.empty());
    EXPECT_EQ(heard.exits, (std::vector<std::string>{"arm"}));
}

TEST_F(CollisionFilterTest, QueriesSkipCategoriesOutsideTheirMask) {
    SceneObject* rock = R().CreateObject("rock");
    // Seen from z = -2, the limp box comes first, from z = -0.25 to 0.25, and the rock lies behind
    // it, from 0.75 to 1.25. Whatever hits the rock has therefore passed through the limp box.
    rock->GetTransform().SetPosition({0, 0, 1});
    auto* rockBox = rock->AddComponent<BoxCollider>();
    rockBox->SetSize({4, 4, 0.5f});
    rockBox->SetCategoryBits(2);
    SceneObject* limp = R().CreateObject("limp");
    limp->GetTransform().SetPosition({0, 0, 0});
    limp->AddComponent<RigidBody>()->SetIsKinematic(true);
    auto* limpBox = limp->AddComponent<BoxCollider>();
    limpBox->SetSize({0.5f, 0.5f, 0.5f});
    limpBox->SetCategoryBits(4);

    PhysicsHit hit;
    ASSERT_TRUE(World().Raycast({0, 0, -2}, {0, 0, 1}, 10.0f, hit));
    EXPECT_EQ(hit.collider, limpBox);
    // Mask 2 shares no bit with the limp box's category 4, so the ray goes on to the rock.
    ASSERT_TRUE(World().Raycast({0, 0, -2}, {0, 0, 1}, 10.0f, hit, 2u));
    EXPECT_EQ(hit.collider, rockBox);
    // A mask can also name what to leave out: ~4 still holds the rock's bit 2.
    ASSERT_TRUE(World().CapsuleCast({0, -0.5f, -2}, {0, 0.5f, -2}, 0.1f, {0, 0, 1}, 10.0f, hit, ~4u));
    EXPECT_EQ(hit.collider, rockBox);
    // Bit 8 belongs to neither box, so the cast finds nothing although both are in its way.
    EXPECT_FALSE(World().CapsuleCast({0, -0.5f, -2}, {0, 0.5f, -2}, 0.1f, {0, 0, 1}, 10.0f, hit, 8u));
}
