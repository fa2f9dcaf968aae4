#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "RuntimeFixture.h"
#include "engine/ObjectTemplate.h"

using namespace Engine;

namespace {
int g_created = 0;

// Counts its creation steps and touches its object every fixed step and frame, so a component
// the runtime lists but that was freed with its object shows up under the sanitizer.
struct Probe : Component {
    int value = 0;
    int valueAtCreate = -1;
    bool sawObject = false;
    void OnCreate() override {
        ++g_created;
        valueAtCreate = value;
        sawObject = GetObject().Name() == "host";
    }
    void FixedUpdate() override { value += static_cast<int>(GetObject().Name().size()); }
    void Update() override { value += static_cast<int>(GetObject().Name().size()); }
};

// Runs a given action from its OnDestroy.
struct OnDestroyAction : Component {
    std::function<void(SceneObject&)> action;
    void OnDestroy() override { action(GetObject()); }
};

class SceneObjectTest : public RuntimeFixture {
protected:
    SceneObjectTest() { g_created = 0; }
};
}  // namespace

TEST_F(SceneObjectTest, ADyingObjectTakesNoChildrenOrComponents) {
    struct Case {
        const char* name;
        // Puts something under `dying`, which was destroyed earlier in this step.
        std::function<void(Runtime&, SceneObject& dying)> attach;
        const char* warning;
    };
    const ObjectTemplate withProbe("spark", [](SceneObject& o) { o.AddComponent<Probe>(); });
    const Case cases[] = {
        {"child created in its own OnDestroy", nullptr, "'late' was not created: its parent 'dying' is being destroyed"},
        {"component added in its own OnDestroy", nullptr, "A component was not added to 'dying': the object is being destroyed"},
        {"template instantiated under it",
         [&](Runtime& r, SceneObject& dying) { EXPECT_EQ(r.Instantiate(withProbe, &dying.GetTransform()), nullptr); },
         "'spark' was not created: its parent 'dying' is being destroyed"},
        {"object moved under it",
         [](Runtime& r, SceneObject& dying) {
             SceneObject* mover = r.CreateObject("mover");
             mover->AddComponent<Probe>();
             mover->GetTransform().SetParent(&dying.GetTransform());
             EXPECT_EQ(mover->Parent(), nullptr);
             r.Destroy(mover);
         },
         "'mover' stays where it is: its new parent 'dying' is being destroyed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        g_created = 0;
        SceneObject* dying = R().CreateObject("dying");
        auto* hook = dying->AddComponent<OnDestroyAction>();
        const std::string which = c.name;
        hook->action = [which](SceneObject& self) {
            if (which == "child created in its own OnDestroy") {
                self.CreateChild("late")->AddComponent<Probe>();
            } else if (which == "component added in its own OnDestroy") {
                EXPECT_FALSE(self.AddComponent<Probe>()->IsAlive());
            }
        };
        R().Destroy(dying);
        if (c.attach) c.attach(R(), *dying);
        EXPECT_EQ(g_created, (which == "object moved under it") ? 1 : 0);
        EXPECT_TRUE(R().FindComponents<Probe>(true).empty());
        Frames(3);  // fixed steps and frees: nothing may reach the freed tree
        EXPECT_TRUE(log.Contains(LogLevel::Warning, c.warning));
    }
    EXPECT_EQ(R().ActiveScene().RootCount(), 0u);
}

TEST_F(SceneObjectTest, ChildListCountsLiveChildrenOnlyLikeFindChild) {
    SceneObject* parent = R().CreateObject("parent");
    for (const char* name : {"a", "b", "c"}) parent->CreateChild(name);
    R().Destroy(parent->FindChild("b"));

    // Within the step the destroyed child is gone from every view of the list.
    for (int frame = 0; frame < 2; ++frame) {
        ASSERT_EQ(parent->ChildCount(), 2u);
        EXPECT_EQ(parent->Child(0).Name(), "a");
        EXPECT_EQ(parent->Child(1).Name(), "c");
        EXPECT_EQ(parent->FindChild("b"), nullptr);
        EXPECT_EQ(parent->GetTransform().ChildCount(), 2u);
        EXPECT_EQ(&parent->GetTransform().Child(1).Object(), parent->FindChild("c"));
        Frames(1);
    }
}

TEST_F(SceneObjectTest, InitialiserSetsValuesBeforeTheCreationStep) {
    struct Case {
        const char* name;
        std::function<Probe*(Runtime&)> add;
    };
    const Case cases[] = {
        {"live object", [](Runtime& r) { return r.CreateObject("host")->AddComponent<Probe>([](Probe& p) { p.value = 7; }); }},
        {"inactive object",
         [](Runtime& r) {
             SceneObject* o = r.CreateObject("host");
             o->SetActive(false);
             Probe* p = o->AddComponent<Probe>([](Probe& p) { p.value = 7; });
             o->SetActive(true);
             return p;
         }},
        {"template build", [](Runtime& r) {
             return r.Instantiate<Probe>(ObjectTemplate("host", [](SceneObject& o) {
                 o.AddComponent<Probe>([](Probe& p) { p.value = 7; });
             }));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Probe* p = c.add(R());
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->valueAtCreate, 7);
        EXPECT_TRUE(p->sawObject) << "the initialiser and OnCreate see the component attached";
    }
    // Without one, values set on the returned pointer come after the creation step.
    Probe* late = R().CreateObject("host")->AddComponent<Probe>();
    late->value = 7;
    EXPECT_EQ(late->valueAtCreate, 0);
}

namespace {
struct Marker : Component {};
struct OtherMarker : Component {};
struct LateOnly : Component {
    int late = 0;
    void LateUpdate() override { ++late; }
};
struct UpdateOnly : Component {
    int updates = 0;
    void Update() override { ++updates; }
};
// Overrides nothing of its own but inherits a parent class's hook.
struct InheritsUpdate : UpdateOnly {};
}  // namespace

// Answers are remembered per object; every change that could alter one must be seen at once,
// on the asking object and on others, including answers that were "none".
TEST_F(SceneObjectTest, ComponentLookupsFollowEveryChangeOfComponents) {
    SceneObject* a = R().CreateObject("a");
    SceneObject* b = R().CreateObject("b");
    EXPECT_EQ(a->GetComponent<Marker>(), nullptr);  // remembered as none
    EXPECT_EQ(a->GetComponent<Component>(), nullptr);
    Marker* first = a->AddComponent<Marker>();
    EXPECT_EQ(a->GetComponent<Marker>(), first) << "added after a miss";
    EXPECT_EQ(a->GetComponent<Component>(), first) << "a base type finds it too";
    EXPECT_EQ(a->GetComponent<OtherMarker>(), nullptr);
    Marker* second = a->AddComponent<Marker>();
    EXPECT_EQ(a->GetComponent<Marker>(), first) << "the first of a type wins";
    Marker* onB = b->AddComponent<Marker>();
    EXPECT_EQ(b->GetComponent<Marker>(), onB);
    EXPECT_EQ(a->GetComponent<Marker>(), first) << "another object's change leaves this one's answer";

    R().Destroy(first);
    EXPECT_EQ(a->GetComponent<Marker>(), second) << "a destroyed component is absent at once";
    Frames(1);  // frees it
    EXPECT_EQ(a->GetComponent<Marker>(), second);
    R().Destroy(second);
    EXPECT_EQ(a->GetComponent<Marker>(), nullptr);
    EXPECT_EQ(a->GetComponent<Component>(), nullptr);
    EXPECT_EQ(b->GetComponent<Marker>(), onB);

    // Many types asked of one object in turn: more than it remembers at once.
    a->AddComponent<OtherMarker>();
    a->AddComponent<LateOnly>();
    a->AddComponent<UpdateOnly>();
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(a->GetComponent<Marker>(), nullptr);
        EXPECT_NE(a->GetComponent<OtherMarker>(), nullptr);
        EXPECT_NE(a->GetComponent<LateOnly>(), nullptr);
        EXPECT_NE(a->GetComponent<UpdateOnly>(), nullptr);
        EXPECT_EQ(a->GetComponent<InheritsUpdate>(), nullptr);
        EXPECT_NE(a->GetComponentInParent<LateOnly>(), nullptr);
        EXPECT_EQ(b->GetComponent<LateOnly>(), nullptr);
        EXPECT_EQ(a->GetComponent<Probe>(), nullptr);
        EXPECT_EQ(a->GetComponent<OnDestroyAction>(), nullptr);
        EXPECT_NE(a->GetComponent<Component>(), nullptr);
        EXPECT_EQ(a->GetComponent<Marker>(), nullptr);
    }
}

// A world pose is worked out four rows at a time; it must be the very matrix (to the bit) that
// glm's translate * rotation * scale gives, parent by parent, for awkward poses too: negative
// zeros, mirrored and tiny scales, turns that leave exact zeros in the matrix.
TEST_F(SceneObjectTest, WorldPoseIsGlmsProductToTheBit) {
    struct Pose {
        glm::vec3 position;
        glm::quat rotation;
        glm::vec3 scale;
    };
    const Pose poses[] = {
        {{-0.0f, 0.0f, -0.0f}, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), {1.0f, 1.0f, 1.0f}},
        {{1.5f, -2.25f, 3.0f}, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)), {1.0f, -1.0f, 1.0f}},
        {{0.1f, 0.2f, -0.3f}, glm::angleAxis(0.7f, glm::normalize(glm::vec3(1, 2, 3))), {0.5f, 2.0f, 1e-3f}},
        {{1e4f, -1e-4f, 7.0f}, glm::quat(0.0f, 1.0f, 0.0f, 0.0f), {-2.0f, 3.0f, -0.25f}},
        {{-3.0f, 0.0f, 2.0f}, glm::angleAxis(-2.5f, glm::normalize(glm::vec3(-1, 0.5f, 0.25f))), {1.0f, 1.0f, -0.0f}},
    };
    // A chain of five, every link posed, then the middle one moved again.
    std::vector<SceneObject*> chain;
    for (size_t i = 0; i < std::size(poses); ++i) {
        SceneObject* o = i == 0 ? R().CreateObject("link") : chain.back()->CreateChild("link");
        o->GetTransform().SetLocalPosition(poses[i].position);
        o->GetTransform().SetLocalRotation(poses[i].rotation);
        o->GetTransform().SetLocalScale(poses[i].scale);
        chain.push_back(o);
    }
    auto expectGlm = [&](const char* when) {
        glm::mat4 parent(1.0f);
        for (size_t i = 0; i < chain.size(); ++i) {
            const Transform& t = chain[i]->GetTransform();
            const glm::mat4 local = glm::translate(glm::mat4(1.0f), t.LocalPosition()) * glm::mat4_cast(t.LocalRotation()) *
                                    glm::scale(glm::mat4(1.0f), t.LocalScale());
            const glm::mat4 world = i == 0 ? local : parent * local;
            EXPECT_EQ(std::memcmp(&world, &t.LocalToWorld(), sizeof(glm::mat4)), 0) << when << ", link " << i;
            parent = world;
        }
    };
    expectGlm("posed");
    chain[2]->GetTransform().SetLocalRotation(glm::angleAxis(1.25f, glm::vec3(0, 1, 0)));
    chain[2]->GetTransform().SetLocalPosition({-0.0f, 4.0f, -0.5f});
    expectGlm("moved again");
}

// Components that leave a per-frame hook alone are not called for it, but each hook a class
// does have (its own or inherited) runs every frame, whatever the others.
TEST_F(SceneObjectTest, EachPerFrameHookRunsForTheClassesThatHaveIt) {
    SceneObject* o = R().CreateObject("o");
    auto* late = o->AddComponent<LateOnly>();
    auto* update = o->AddComponent<UpdateOnly>();
    auto* inherited = o->AddComponent<InheritsUpdate>();
    o->AddComponent<Marker>();
    Frames(5);
    EXPECT_EQ(late->late, 5);
    EXPECT_EQ(update->updates, 5);
    EXPECT_EQ(inherited->updates, 5);
    // A component made later (on an object of the same class as the others) still runs.
    auto* lateComer = R().CreateObject("p")->AddComponent<LateOnly>();
    Frames(3);
    EXPECT_EQ(late->late, 8);
    EXPECT_EQ(lateComer->late, 3);
}
