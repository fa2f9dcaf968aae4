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
std::vector<std::string> g_events;

// Notes every trigger callback as "receiver:enter:other" (or exit).
class TriggerLog : public Component {
public:
    void OnTriggerEnter(Collider& other) override { Note("enter", other); }
    void OnTriggerExit(Collider& other) override { Note("exit", other); }

private:
    void Note(const char* what, Collider& other) {
        g_events.push_back(GetObject().Name() + ":" + what + ":" + other.GetObject().Name());
    }
};

// The two sides of a pair hear it in no promised order; compare as sets.
std::vector<std::string> Sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}
std::vector<std::string> Slice(const std::vector<std::string>& v, size_t from, size_t count) {
    if (from >= v.size()) return {};
    return Sorted({v.begin() + from, v.begin() + std::min(v.size(), from + count)});
}

class TriggerTest : public RuntimeFixture {
protected:
    TriggerTest() { g_events.clear(); }

    // A static hold marker at the origin.
    SceneObject* Marker(const std::string& name, const glm::vec3& at = {0, 0, 0}) {
        SceneObject* o = R().CreateObject(name);
        o->GetTransform().SetPosition(at);
        auto* s = o->AddComponent<SphereCollider>();
        s->SetRadius(0.1f);
        s->SetIsTrigger(true);
        o->AddComponent<TriggerLog>();
        return o;
    }

    // A kinematic climber body with a limb trigger child; returns the limb.
    SceneObject* Limb(const glm::vec3& at) {
        SceneObject* body = R().CreateObject("body");
        body->GetTransform().SetPosition(at);
        body->AddComponent<RigidBody>()->SetIsKinematic(true);
        body->AddComponent<TriggerLog>();
        SceneObject* limb = body->CreateChild("limb");
        auto* s = limb->AddComponent<SphereCollider>();
        s->SetRadius(0.2f);
        s->SetIsTrigger(true);
        limb->AddComponent<TriggerLog>();
        return limb;
    }

    void Step() { R().Step(0.02f); }
};
}  // namespace

TEST_F(TriggerTest, KinematicTriggerPassingAMarkerEntersThenExitsOnceEach) {
    Marker("hold");
    SceneObject* limb = Limb({0, -1, 0});
    Transform& body = limb->Parent()->GetTransform();
    for (int i = 0; i < 100; ++i) {  // up through the hold at 2 units per second
        body.Translate({0, 0.04f, 0}, Space::World);
        Step();
    }
    // Both objects of the pair hear it, and so does the rigid body that owns the limb.
    ASSERT_EQ(g_events.size(), 6u);
    EXPECT_EQ(Slice(g_events, 0, 3), (std::vector<std::string>{"body:enter:hold", "hold:enter:limb", "limb:enter:hold"}));
    EXPECT_EQ(Slice(g_events, 3, 3), (std::vector<std::string>{"body:exit:hold", "hold:exit:limb", "limb:exit:hold"}));
    EXPECT_EQ(R().GetModule<PhysicsWorld>().TriggerContactCount(), 0u);
}

TEST_F(TriggerTest, StaticCollidersNeverMeetEachOther) {
    Marker("a");
    Marker("b", {0.05f, 0, 0});  // overlapping
    SceneObject* rock = R().CreateObject("rock");
    rock->AddComponent<BoxCollider>();
    rock->AddComponent<TriggerLog>();
    for (int i = 0; i < 5; ++i) Step();
    EXPECT_TRUE(g_events.empty());
    EXPECT_EQ(R().GetModule<PhysicsWorld>().TriggerContactCount(), 0u);
}

TEST_F(TriggerTest, SolidBodiesMeetingATriggerReportIt) {
    Marker("hold");
    SceneObject* ball = R().CreateObject("ball");
    ball->GetTransform().SetPosition({0, 1, 0});
    ball->AddComponent<SphereCollider>()->SetRadius(0.2f);
    ball->AddComponent<RigidBody>();  // falls through the trigger under gravity
    ball->AddComponent<TriggerLog>();
    for (int i = 0; i < 60; ++i) Step();
    ASSERT_EQ(g_events.size(), 4u);
    EXPECT_EQ(Slice(g_events, 0, 2), (std::vector<std::string>{"ball:enter:hold", "hold:enter:ball"}));
    EXPECT_EQ(Slice(g_events, 2, 2), (std::vector<std::string>{"ball:exit:hold", "hold:exit:ball"}));
    EXPECT_LT(ball->GetTransform().Position().y, -1.0f);
}

TEST_F(TriggerTest, DestroyingAnObjectMidContactNeverCallsBackIntoIt) {
    Marker("hold");
    SceneObject* limb = Limb({0, 0, 0});
    Step();
    ASSERT_EQ(g_events.size(), 3u);
    g_events.clear();

    R().Destroy(limb->Parent());  // the body and its limb, while touching the hold
    // The hold hears the limb leave at once; nothing is called on the destroyed side.
    EXPECT_EQ(g_events, (std::vector<std::string>{"hold:exit:limb"}));
    for (int i = 0; i < 10; ++i) Step();
    EXPECT_EQ(g_events, (std::vector<std::string>{"hold:exit:limb"}));
    EXPECT_EQ(R().GetModule<PhysicsWorld>().TriggerContactCount(), 0u);
    EXPECT_EQ(R().GetModule<PhysicsWorld>().ColliderCount(), 1u);
}

TEST_F(TriggerTest, DestroyingTheMarkerMidContactTellsTheLimbOnly) {
    SceneObject* hold = Marker("hold");
    Limb({0, 0, 0});
    Step();
    g_events.clear();
    R().Destroy(hold);
    EXPECT_EQ(Sorted(g_events), (std::vector<std::string>{"body:exit:hold", "limb:exit:hold"}));
    Step();
    EXPECT_EQ(g_events.size(), 2u);
}

TEST_F(TriggerTest, SwitchingOffEndsContactsAndSwitchingOnStartsThemAgain) {
    SceneObject* hold = Marker("hold");
    SceneObject* limb = Limb({0, 0, 0});
    Step();
    g_events.clear();

    // A disabled collider: both sides hear the exit by the end of the frame step, once.
    limb->GetComponent<SphereCollider>()->SetEnabled(false);
    Step();
    EXPECT_EQ(Sorted(g_events), (std::vector<std::string>{"body:exit:hold", "hold:exit:limb", "limb:exit:hold"}));
    g_events.clear();
    limb->GetComponent<SphereCollider>()->SetEnabled(true);
    Step();
    EXPECT_EQ(Sorted(g_events), (std::vector<std::string>{"body:enter:hold", "hold:enter:limb", "limb:enter:hold"}));
    g_events.clear();

    // A deactivated object gets no callbacks; the other side does.
    hold->SetActive(false);
    Step();
    EXPECT_EQ(Sorted(g_events), (std::vector<std::string>{"body:exit:hold", "limb:exit:hold"}));
    g_events.clear();
    hold->SetActive(true);
    Step();
    EXPECT_EQ(Sorted(g_events), (std::vector<std::string>{"body:enter:hold", "hold:enter:limb", "limb:enter:hold"}));
}

// A listener that destroys the other side during its own callback.
class Eater : public Component {
public:
    void OnTriggerEnter(Collider& other) override { GetRuntime().Destroy(&other.GetObject()); }
};

TEST_F(TriggerTest, DestroyingTheOtherSideInsideACallbackKeepsEventsPaired) {
    Ref<SceneObject> a = Marker("hold");
    Ref<SceneObject> b = Marker("hold2", {0.1f, 0, 0});
    SceneObject* limb = Limb({0, 0, 0});
    limb->AddComponent<Eater>();
    Step();
    Step();
    // The holds were destroyed, so only the climber's side hears the exits: every enter it
    // heard is followed by exactly one exit.
    for (size_t i = 0; i < g_events.size(); ++i) {
        const std::string& e = g_events[i];
        const size_t at = e.find(":enter:");
        if (at == std::string::npos || e.rfind("hold", 0) == 0) continue;
        const std::string exit = e.substr(0, at) + ":exit:" + e.substr(at + 7);
        EXPECT_EQ(std::count(g_events.begin(), g_events.end(), e), 1) << e;
        EXPECT_EQ(std::count(g_events.begin(), g_events.end(), exit), 1) << exit;
        EXPECT_EQ(std::count(g_events.begin(), g_events.begin() + i, exit), 0) << exit << " came first";
    }
    EXPECT_GE(std::count(g_events.begin(), g_events.end(), "limb:enter:hold"), 1);
    EXPECT_FALSE(a || b);
    EXPECT_EQ(R().GetModule<PhysicsWorld>().TriggerContactCount(), 0u);
}

// The limb's IK point goes under the hold it takes and comes back when the hold leaves.
class Grabber : public Component {
public:
    Ref<SceneObject> ikPoint;
    void OnTriggerEnter(Collider& other) override { ikPoint->GetTransform().SetParent(&other.GetTransform()); }
    void OnTriggerExit(Collider&) override {
        if (ikPoint) ikPoint->GetTransform().SetParent(&GetTransform());
    }
};

TEST_F(TriggerTest, ALimbTakesItsIkPointBackOutOfAChunkBeingDestroyed) {
    for (const bool nested : {false, true}) {
        SCOPED_TRACE(nested ? "chunk above the hold destroyed" : "hold's own chunk destroyed");
        SceneObject* chunk = R().CreateObject("chunk");
        SceneObject* holder = nested ? chunk->CreateChild("row") : chunk;
        SceneObject* hold = holder->CreateChild("hold");
        auto* s = hold->AddComponent<SphereCollider>();
        s->SetRadius(0.1f);
        s->SetIsTrigger(true);
        SceneObject* limb = Limb({0, 0, 0});
        auto* grabber = limb->AddComponent<Grabber>();
        grabber->ikPoint = limb->CreateChild("ik");
        Step();
        ASSERT_EQ(grabber->ikPoint->Parent(), hold);

        R().Destroy(chunk);
        ASSERT_TRUE(grabber->ikPoint) << "the IK point went down with the chunk";
        EXPECT_EQ(grabber->ikPoint->Parent(), limb);
        Step();
        Step();
        ASSERT_TRUE(grabber->ikPoint);
        EXPECT_EQ(grabber->ikPoint->Parent(), limb);
        EXPECT_TRUE(grabber->ikPoint->IsAlive());
        R().Destroy(limb->Parent());
        Step();
    }
}
