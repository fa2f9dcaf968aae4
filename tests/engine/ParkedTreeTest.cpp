#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "RuntimeFixture.h"
#include "engine/ParkedTree.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

using namespace Engine;

namespace {

std::vector<std::string>* g_heard = nullptr;

// Writes down every lifecycle callback it gets, with its object's name.
class Listener : public Component {
public:
    void OnCreate() override { Say("create"); }
    void OnEnable() override { Say("enable"); }
    void Start() override { Say("start"); }
    void OnDisable() override { Say("disable"); }
    void OnDestroy() override { Say("destroy"); }
    void OnTriggerEnter(Collider& other) override { Say("enter " + other.GetObject().Name()); }
    void OnTriggerExit(Collider& other) override { Say("exit " + other.GetObject().Name()); }

private:
    void Say(const std::string& what) {
        if (g_heard) g_heard->push_back(GetObject().Name() + " " + what);
    }
};

// A small chunk: a wall, and holds that are triggers.
ObjectTemplate Chunk() {
    return ObjectTemplate("Chunk", [](SceneObject& root) {
        root.AddComponent<Listener>();
        SceneObject* wall = root.CreateChild("Wall");
        wall->GetTransform().SetLocalPosition({0.0f, 1.0f, 1.0f});
        wall->AddComponent<BoxCollider>()->SetSize({4.0f, 2.0f, 0.5f});
        SceneObject* holds = root.CreateChild("Holds");
        for (int i = 0; i < 3; ++i) {
            SceneObject* hold = holds->CreateChild("Hold" + std::to_string(i));
            hold->GetTransform().SetLocalPosition({static_cast<float>(i), 0.5f, 0.0f});
            hold->GetTransform().SetLocalEulerAngles({0.0f, 30.0f * static_cast<float>(i), 0.0f});
            hold->AddComponent<Listener>();
            auto* trigger = hold->AddComponent<SphereCollider>();
            trigger->SetRadius(0.2f);
            trigger->SetIsTrigger(true);
        }
        SceneObject* off = root.CreateChild("Off");
        off->SetActive(false);
        off->AddComponent<Listener>()->SetEnabled(false);
    });
}

// Every object and component of a tree in build order: objects before their components, as
// the template above makes them (components of the root first).
std::vector<ObjectId> IdsOf(SceneObject& root) {
    std::vector<ObjectId> out;
    auto walk = [&](auto& self, SceneObject& o) -> void {
        out.push_back(o.Id());
        for (size_t i = 0; i < o.ComponentCount(); ++i) out.push_back(o.ComponentAt(i).Id());
        for (size_t i = 0; i < o.ChildCount(); ++i) self(self, o.Child(i));
    };
    walk(walk, root);
    return out;
}

// Names, poses, activity and component kinds of a whole tree, as text.
std::string Describe(const SceneObject& o) {
    const Transform& t = o.GetTransform();
    const glm::vec3 p = t.Position();
    const glm::quat r = t.Rotation();
    std::string out = o.Name() + (o.ActiveSelf() ? "" : " (off)") + " at " + std::to_string(p.x) + "," +
                      std::to_string(p.y) + "," + std::to_string(p.z) + " turned " + std::to_string(r.w) + "," +
                      std::to_string(r.y) + " [";
    for (size_t i = 0; i < o.ComponentCount(); ++i) {
        const Component& c = o.ComponentAt(i);
        out += std::string(typeid(c).name()) + (c.IsActiveAndEnabled() ? "+" : "-") + " ";
    }
    out += "] {";
    for (size_t i = 0; i < o.ChildCount(); ++i) out += Describe(o.Child(i)) + "; ";
    return out + "}";
}

class ParkedTreeTest : public RuntimeFixture {
protected:
    void SetUp() override { g_heard = &heard; }
    void TearDown() override { g_heard = nullptr; }

    SceneObject* Parent() {
        if (!parent) parent = R().CreateObject("Mountain");
        return parent;
    }
    std::vector<std::string> heard;
    SceneObject* parent = nullptr;
    ObjectTemplate chunk = Chunk();
};

TEST_F(ParkedTreeTest, UnparkedTreeTakesTheIdsAFreshInstanceWouldAndParkingReleasesThemLikeADestroy) {
    // Instantiating and destroying a tree again and again reuses the same slots in a fixed
    // permutation (the free list is a stack). Parking and unparking must follow it exactly:
    // ids order trigger contacts, so any other order could change how a climb plays.
    SceneObject* a = R().Instantiate(chunk, &Parent()->GetTransform());
    const std::vector<ObjectId> first = IdsOf(*a);
    R().Destroy(a);
    Frames(1);
    SceneObject* b = R().Instantiate(chunk, &Parent()->GetTransform());
    const std::vector<ObjectId> second = IdsOf(*b);
    R().Destroy(b);
    Frames(1);
    ASSERT_EQ(first.size(), second.size());
    // second[k] took the slot of first[step[k]].
    std::vector<size_t> step(first.size());
    for (size_t k = 0; k < second.size(); ++k) {
        const auto at = std::find_if(first.begin(), first.end(), [&](const ObjectId& id) { return id.index == second[k].index; });
        ASSERT_NE(at, first.end()) << "part " << k << " took a slot the last copy did not free";
        step[k] = static_cast<size_t>(at - first.begin());
    }
    auto next = [&](const std::vector<ObjectId>& before) {
        std::vector<ObjectId> out(before.size());
        for (size_t k = 0; k < out.size(); ++k) out[k] = {before[step[k]].index, before[step[k]].generation + 1};
        return out;
    };

    ParkedTree tree;
    ASSERT_TRUE(R().BuildParked(chunk, tree));
    ASSERT_TRUE(tree.IsParked());
    std::vector<ObjectId> expected = next(second);
    for (int round = 0; round < 3; ++round) {
        SceneObject* placed = R().Unpark(tree, &Parent()->GetTransform());
        ASSERT_NE(placed, nullptr);
        EXPECT_EQ(tree.GetState(), ParkedTree::State::Live);
        const std::vector<ObjectId> ids = IdsOf(*placed);
        EXPECT_EQ(ids, expected) << "round " << round;
        R().Park(tree);
        EXPECT_FALSE(placed->IsAlive());
        EXPECT_EQ(tree.GetState(), ParkedTree::State::Returning);
        Frames(1);
        EXPECT_TRUE(tree.IsParked());
        expected = next(ids);
    }
    // And a fresh copy after the parked ones takes what the next parked one would have.
    SceneObject* fresh = R().Instantiate(chunk, &Parent()->GetTransform());
    EXPECT_EQ(IdsOf(*fresh), expected);
}

TEST_F(ParkedTreeTest, ParkedTreeGoesUpAndDownWithTheCallbacksOfAFreshOneAndIsLeftAsBuilt) {
    // The same life twice, fresh and parked: put up, a frame, moved, taken down, a frame.
    auto life = [&](auto&& putUp, auto&& takeDown) {
        heard.clear();
        SceneObject* placed = putUp();
        const std::string built = Describe(*placed);
        Frames(1);
        placed->GetTransform().SetLocalPosition({0.0f, 20.0f, 0.0f});
        placed->FindChild("Holds")->Child(1).GetTransform().SetLocalPosition({9.0f, 9.0f, 9.0f});  // moved in play
        placed->FindChild("Off")->SetActive(true);
        takeDown(placed);
        Frames(1);
        return std::make_pair(heard, built);
    };
    const auto fresh = life([&] { return R().Instantiate(chunk, &Parent()->GetTransform()); },
                            [&](SceneObject* o) { R().Destroy(o); });
    ParkedTree tree;
    ASSERT_TRUE(R().BuildParked(chunk, tree));
    EXPECT_TRUE(heard.empty() || heard == fresh.first) << "a parked build runs no callback";
    heard.clear();
    ASSERT_TRUE(R().BuildParked(chunk, tree));  // building again replaces the copy
    EXPECT_TRUE(heard.empty());
    for (int round = 0; round < 2; ++round) {
        const auto parked = life([&] { return R().Unpark(tree, &Parent()->GetTransform()); },
                                 [&](SceneObject*) { R().Park(tree); });
        EXPECT_EQ(parked.first, fresh.first) << "round " << round;
        EXPECT_EQ(parked.second, fresh.second) << "round " << round << ": not as built";
    }
    EXPECT_TRUE(tree.IsParked());
}

TEST_F(ParkedTreeTest, ParkingEndsContactsLikeADestroyAndFreesWhatWasHungOnTheTree) {
    // A kinematic limb touching the middle hold, with its point hung on that hold (as a
    // climber's IK point is).
    SceneObject* limb = R().CreateObject("Limb");
    limb->AddComponent<Listener>();
    limb->AddComponent<RigidBody>()->SetIsKinematic(true);
    auto* reach = limb->AddComponent<SphereCollider>();
    reach->SetRadius(0.3f);
    reach->SetIsTrigger(true);
    limb->GetTransform().SetPosition({1.0f, 0.5f, 0.0f});

    PhysicsWorld& physics = R().GetModule<PhysicsWorld>();
    ParkedTree tree;
    ASSERT_TRUE(R().BuildParked(chunk, tree));
    const size_t before = physics.ColliderCount();
    for (int round = 0; round < 2; ++round) {
        SceneObject* placed = R().Unpark(tree, &Parent()->GetTransform());
        ASSERT_NE(placed, nullptr);
        EXPECT_EQ(physics.ColliderCount(), before + 4) << "the wall and three holds take part";
        SceneObject& hold = placed->FindChild("Holds")->Child(1);
        heard.clear();
        Frames(2);
        EXPECT_NE(std::find(heard.begin(), heard.end(), "Limb enter Hold1"), heard.end()) << round;
        SceneObject* point = R().CreateObject("IkPoint");
        point->GetTransform().SetParent(&hold.GetTransform());
        Ref<SceneObject> pointRef(point);
        // A ray hits the wall where this copy stands.
        PhysicsHit hit;
        EXPECT_TRUE(physics.Raycast({0.0f, 1.0f, -5.0f}, {0.0f, 0.0f, 1.0f}, 10.0f, hit));

        heard.clear();
        R().Park(tree);
        EXPECT_NE(std::find(heard.begin(), heard.end(), "Limb exit Hold1"), heard.end())
            << "the limb hears the hold go at once";
        EXPECT_FALSE(pointRef) << "what hung on the tree goes with it";
        EXPECT_EQ(physics.ColliderCount(), before);
        EXPECT_FALSE(physics.Raycast({0.0f, 1.0f, -5.0f}, {0.0f, 0.0f, 1.0f}, 10.0f, hit));
        Frames(1);
        ASSERT_TRUE(tree.IsParked()) << round;
    }
    // Back up once more: the hold has no stranger left on it.
    SceneObject* placed = R().Unpark(tree, &Parent()->GetTransform());
    EXPECT_EQ(placed->FindChild("Holds")->Child(1).ChildCount(), 0u);
}

TEST_F(ParkedTreeTest, TreeThatLostAPartIsDestroyedWholeInsteadOfParked) {
    struct Case {
        const char* what;
        void (*damage)(Runtime&, SceneObject&);
    };
    const Case cases[] = {
        {"a hold destroyed", [](Runtime& r, SceneObject& root) { r.Destroy(&root.FindChild("Holds")->Child(0)); }},
        {"a collider destroyed",
         [](Runtime& r, SceneObject& root) { r.Destroy(root.FindChild("Wall")->GetComponent<BoxCollider>()); }},
        {"a hold moved out", [](Runtime& r, SceneObject& root) {
             root.FindChild("Holds")->Child(2).GetTransform().SetParent(&r.CreateObject("Elsewhere")->GetTransform());
         }},
        {"the root destroyed", [](Runtime& r, SceneObject& root) { r.Destroy(&root); }},
    };
    for (const Case& c : cases) {
        ParkedTree tree;
        ASSERT_TRUE(R().BuildParked(chunk, tree));
        SceneObject* placed = R().Unpark(tree, &Parent()->GetTransform());
        Ref<SceneObject> root(placed);
        c.damage(R(), *placed);
        Frames(1);
        R().Park(tree);
        EXPECT_EQ(tree.GetState(), ParkedTree::State::Empty) << c.what;
        EXPECT_FALSE(root) << c.what;
        Frames(1);
        EXPECT_EQ(Parent()->ChildCount(), 0u) << c.what;
    }
}

TEST_F(ParkedTreeTest, BuildThatReachesOutsideItsTreeOrThrowsIsNotParked) {
    const ObjectTemplate outside("Outside", [](SceneObject& root) {
        root.CreateChild("Inside");
        root.GetRuntime().CreateObject("Stray");
    });
    const ObjectTemplate throwing("Throwing", [](SceneObject&) { throw std::runtime_error("no"); });
    ParkedTree tree;
    EXPECT_FALSE(R().BuildParked(outside, tree));
    EXPECT_EQ(tree.GetState(), ParkedTree::State::Empty);
    SceneObject* stray = R().ActiveScene().FindRoot("Stray");
    ASSERT_NE(stray, nullptr) << "the stray object keeps working";
    EXPECT_TRUE(stray->IsAlive());
    EXPECT_TRUE(log.ContainsFragment("cannot be parked"));
    EXPECT_FALSE(R().BuildParked(throwing, tree));
    EXPECT_EQ(tree.GetState(), ParkedTree::State::Empty);
    EXPECT_EQ(R().Unpark(tree, nullptr), nullptr);
}

// A pool as a component owns it: its trees go with its object.
class Pool : public Component {
public:
    ParkedTree tree;
};

TEST_F(ParkedTreeTest, PoolDestroyedInTheStepItParkedTakesItsTreeWithIt) {
    // A stranger on a hold destroyed on its own too, before or after the pool: every order of
    // the step's frees must leave nothing freed twice or read after its free (the sanitizer
    // build checks).
    for (const bool poolFirst : {true, false}) {
        auto* pool = R().CreateObject("Pool")->AddComponent<Pool>();
        ASSERT_TRUE(R().BuildParked(chunk, pool->tree));
        SceneObject* placed = R().Unpark(pool->tree, &Parent()->GetTransform());
        SceneObject* stranger = R().CreateObject("Stranger");
        stranger->GetTransform().SetParent(&placed->FindChild("Holds")->Child(0).GetTransform());
        Frames(1);
        if (poolFirst) R().Destroy(&pool->GetObject());
        R().Destroy(stranger);
        R().Park(pool->tree);
        if (!poolFirst) R().Destroy(&pool->GetObject());
        Frames(1);
        EXPECT_EQ(Parent()->ChildCount(), 0u);
        EXPECT_EQ(R().ActiveScene().FindRoot("Pool"), nullptr);
    }
}

TEST_F(ParkedTreeTest, TreesOutliveOrPredeceaseTheirRuntimeSafely) {
    // Parked in the runtime's last step, then the runtime ends; and a runtime ending while a
    // parked tree is still held, and a tree dropped while on its way back.
    auto tree = std::make_unique<ParkedTree>();
    ASSERT_TRUE(R().BuildParked(chunk, *tree));
    R().Unpark(*tree, &Parent()->GetTransform());
    R().Park(*tree);
    Relaunch();
    EXPECT_EQ(tree->GetState(), ParkedTree::State::Empty);
    ASSERT_TRUE(R().BuildParked(chunk, *tree));
    R().Unpark(*tree, nullptr);
    R().Park(*tree);
    tree.reset();
    Frames(1);
    ParkedTree kept;
    ASSERT_TRUE(R().BuildParked(chunk, kept));
    Relaunch();
    EXPECT_TRUE(kept.IsParked());
}

}  // namespace
