/*
 * Checks that a tree taken down with Park and put up again with Unpark behaves like one newly made
 * from the same template. BuildParked fills a ParkedTree, Unpark places it under a parent, and a
 * frame is stepped after Park before the tree is expected to be parked. The ordinary chunk is
 * compared with a fresh instance by text description, collider count and raycasts. The finish
 * chunk goes through two rounds with one tree and must point into its own objects in both.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <typeinfo>
#include <vector>

#include "RuntimeFixture.h"
#include "app/Autoplayer.h"
#include "app/Scenes.h"
#include "engine/ParkedTree.h"
#include "engine/TemplateRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "game/level/FinishChunk.h"

namespace {

using Engine::SceneObject;

class ChunkPoolTest : public RuntimeFixture {};

// Everything of a chunk's tree that play can see, as text: names, poses relative to the chunk,
// components, and what the colliders are.
std::string Describe(const SceneObject& o, const Engine::Transform& chunk) {
    // Measured from the chunk, so the 80 units between the two copies cancel out and equal chunks
    // give equal text.
    const glm::vec3 p = chunk.InverseTransformPoint(o.GetTransform().Position());
    std::string out = o.Name() + (o.ActiveInHierarchy() ? "" : " (off)") + " " + std::to_string(p.x) + "," +
                      std::to_string(p.y) + "," + std::to_string(p.z) + " [";
    for (size_t i = 0; i < o.ComponentCount(); ++i) {
        const Engine::Component& c = o.ComponentAt(i);
        // The type name differs between compilers, but both texts come from the same process, so
        // comparing them is sound.
        out += typeid(c).name();
        out += c.IsActiveAndEnabled() ? "+" : "-";
        if (const auto* col = dynamic_cast<const Engine::Collider*>(&c))
            out += (col->IsTrigger() ? "trigger/" : "solid/") + std::to_string(col->Filter().category) + "/" +
                   std::to_string(col->Filter().mask);
        if (const auto* s = dynamic_cast<const Engine::SphereCollider*>(&c)) out += "/r" + std::to_string(s->Radius());
        if (const auto* b = dynamic_cast<const Engine::BoxCollider*>(&c)) out += "/x" + std::to_string(b->Size().x);
        out += " ";
    }
    out += "] " + std::to_string(o.ChildCount()) + " {";
    // The same chunk transform goes down the recursion, so a grandchild is also measured from the
    // chunk and not from its parent. Child order is part of the text.
    for (size_t i = 0; i < o.ChildCount(); ++i) out += Describe(o.Child(i), chunk) + "; ";
    return out + "}";
}

TEST_F(ChunkPoolTest, ChunkPutUpAgainIsIndistinguishableFromAFreshOne) {
    Engine::Runtime& r = R();
    RegisterScenes(r);
    r.LoadScene(r.FirstSceneName());
    Autoplayer player(r, {});
    ASSERT_TRUE(player.WaitForLevel());
    const Engine::ObjectTemplate* chunk = r.GetModule<Engine::TemplateRegistry>().Find("Chunk_Alpine_B");
    ASSERT_NE(chunk, nullptr);
    Engine::PhysicsWorld& physics = r.GetModule<Engine::PhysicsWorld>();

    // Far above the climb, side by side: a parked copy put up for the second time, and a fresh one.
    SceneObject* left = r.CreateObject("Left");
    SceneObject* right = r.CreateObject("Right");
    left->GetTransform().SetPosition({-40.0f, 500.0f, 0.0f});
    right->GetTransform().SetPosition({40.0f, 500.0f, 0.0f});
    Engine::ParkedTree tree;
    ASSERT_TRUE(r.BuildParked(*chunk, tree));
    SceneObject* first = r.Unpark(tree, &left->GetTransform());
    ASSERT_NE(first, nullptr);
    // The first use stands at local height 20 and the compared one at 40, so a world position kept
    // from the first use would show.
    first->GetTransform().SetLocalPosition({0.0f, 20.0f, 0.0f});
    r.StepFrames(2);
    r.Park(tree);
    r.StepFrames(1);
    ASSERT_TRUE(tree.IsParked());

    // Counted while the tree is parked, so each difference covers one copy. With 500 before, 650
    // after Unpark and 800 after Instantiate, both copies would have 150.
    const size_t before = physics.ColliderCount();
    SceneObject* again = r.Unpark(tree, &left->GetTransform());
    const size_t pooledColliders = physics.ColliderCount() - before;
    SceneObject* fresh = r.Instantiate(*chunk, &right->GetTransform());
    const size_t freshColliders = physics.ColliderCount() - before - pooledColliders;
    ASSERT_NE(again, nullptr);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(pooledColliders, freshColliders);
    EXPECT_GT(pooledColliders, 100u) << "a chunk has its holds' triggers and its rock";
    again->GetTransform().SetLocalPosition({0.0f, 40.0f, 0.0f});
    fresh->GetTransform().SetLocalPosition({0.0f, 40.0f, 0.0f});
    // Both copies get the same single frame in their final place before they are described.
    r.StepFrames(1);
    EXPECT_EQ(Describe(*again, again->GetTransform()), Describe(*fresh, fresh->GetTransform()));

    // Each copy's holds are where the physics world finds them, and free.
    size_t holds = 0;
    for (SceneObject* copy : {again, fresh}) {
        SceneObject* holdsRoot = copy->FindChild("Holds");
        ASSERT_NE(holdsRoot, nullptr);
        // Samples every 37th hold to keep the test quick: with 100 holds, indices 0, 37 and 74 are
        // tried in each copy, six in all, which passes the minimum at the end.
        for (size_t i = 0; i < holdsRoot->ChildCount(); i += 37) {
            SceneObject& hold = holdsRoot->Child(i);
            EXPECT_EQ(hold.ChildCount(), 0u) << hold.Name();
            Engine::PhysicsHit hit;
            const glm::vec3 at = hold.GetTransform().Position();
            const std::uint32_t holdCategory = hold.GetComponent<Engine::SphereCollider>()->Filter().category;
            // The ray starts one unit before the hold's centre and is two units long, so it passes
            // through the centre and ends one unit behind it.
            ASSERT_TRUE(physics.Raycast(at - glm::vec3(0, 0, 1), {0, 0, 1}, 2.0f, hit, holdCategory, true));
            ASSERT_NE(hit.collider, nullptr);
            // Objects are compared by address, since holds in the two copies share their names.
            EXPECT_EQ(&hit.collider->GetObject(), &hold) << hold.Name() << " of " << copy->GetTransform().Parent()->Object().Name();
            ++holds;
        }
    }
    EXPECT_GT(holds, 4u);
}

}  // namespace

namespace {

TEST_F(ChunkPoolTest, FinishChunkPutUpAgainPointsAtItsOwnStandingPointsAndEffect) {
    Engine::Runtime& r = R();
    RegisterScenes(r);
    r.LoadScene(r.FirstSceneName());
    const Engine::ObjectTemplate* finish = r.GetModule<Engine::TemplateRegistry>().Find("FinishChunk_Alpine");
    ASSERT_NE(finish, nullptr);
    SceneObject* holder = r.CreateObject("Holder");
    Engine::ParkedTree tree;
    ASSERT_TRUE(r.BuildParked(*finish, tree));
    // Round 0 is the first placement and round 1 the reuse of the same tree.
    for (int round = 0; round < 2; ++round) {
        SceneObject* placed = r.Unpark(tree, &holder->GetTransform());
        ASSERT_NE(placed, nullptr);
        auto* chunk = placed->GetComponentInChildren<Game::FinishChunk>(true);
        ASSERT_NE(chunk, nullptr);
        // The board's places are 0 to 5; -1 and 6 lie just outside and must still give a point
        // inside this copy.
        for (int i = -1; i <= 6; ++i) {
            Engine::Transform* point = chunk->GetPointByIndex(i);
            ASSERT_NE(point, nullptr) << "round " << round << " point " << i;
            EXPECT_TRUE(point->IsChildOf(placed->GetTransform())) << "round " << round << " point " << i;
        }
        // An index past the end gives the last point. Wrapping around six places would turn 9 into
        // 3 and fail here.
        EXPECT_EQ(chunk->GetPointByIndex(9), chunk->GetPointByIndex(5));
        SceneObject* celebration = placed->FindChild("Celebration");
        ASSERT_NE(celebration, nullptr);
        // In round 1 this also shows that parking undid the ShowParticles call of round 0.
        EXPECT_FALSE(celebration->ActiveSelf());
        chunk->ShowParticles();
        EXPECT_TRUE(celebration->ActiveSelf()) << "round " << round;
        r.Park(tree);
        r.StepFrames(1);
        ASSERT_TRUE(tree.IsParked());
    }
}

}  // namespace
