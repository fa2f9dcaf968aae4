/*
 * Loads registered scenes at once and in the background, and checks when a build runs, what
 * survives a change of scene and in which order components are created. The fixture's constructor
 * registers "Boot" and "Game". The Game build adds one Marker, whose static counter tells whether
 * creation has happened yet. Background loads advance as the tests step frames.
 */
#include <gtest/gtest.h>

#include "RuntimeFixture.h"

using namespace Engine;

namespace {
struct Marker : Component {
    static inline int created = 0;
    void OnCreate() override { ++created; }
};

class SceneLoadTest : public RuntimeFixture {
protected:
    SceneLoadTest() {
        // The counter is static and would otherwise carry over from an earlier test, breaking the
        // checks for 0 and 1.
        Marker::created = 0;
        R().RegisterScene("Boot", [](Scene&) {});
        R().RegisterScene("Game", [this](Scene& s) {
            EXPECT_EQ(&s, &R().ActiveScene());
            SceneObject* o = R().CreateObject("level");
            o->AddComponent<Marker>();
            EXPECT_EQ(Marker::created, 0) << "creation must wait for the whole scene";
        });
    }
};
}  // namespace

TEST_F(SceneLoadTest, ImmediateLoadReplacesTheSceneAndKeepsPersistentObjects) {
    R().LoadScene("Boot");
    SceneObject* keeper = R().CreateObject("service");
    keeper->MarkPersistent();
    SceneObject* local = R().CreateObject("local");
    Ref<SceneObject> localRef(local);

    R().LoadScene("Game");
    EXPECT_EQ(R().ActiveScene().Name(), "Game");
    EXPECT_EQ(Marker::created, 1);
    EXPECT_FALSE(localRef);
    EXPECT_TRUE(keeper->IsAlive());
    EXPECT_TRUE(keeper->IsPersistent());
    // Still "Boot" after the change to "Game": this is the first scene loaded, not the active one.
    EXPECT_EQ(R().FirstSceneName(), "Boot");
    Frames(1);
}

TEST_F(SceneLoadTest, BackgroundLoadHoldsUntilActivationIsAllowed) {
    R().LoadScene("Boot");
    auto load = R().LoadSceneAsync("Game");
    load->SetAllowActivation(false);
    // Far more frames than a load needs, since the next test sees one finish within six. Progress
    // stops at 0.9 because activation is withheld, and the old scene stays active.
    Frames(10);
    EXPECT_FALSE(load->IsDone());
    EXPECT_FLOAT_EQ(load->Progress(), 0.9f);
    EXPECT_EQ(R().ActiveScene().Name(), "Boot");

    load->SetAllowActivation(true);
    Frames(1);
    EXPECT_TRUE(load->IsDone());
    EXPECT_FLOAT_EQ(load->Progress(), 1.0f);
    EXPECT_EQ(R().ActiveScene().Name(), "Game");
    EXPECT_EQ(Marker::created, 1);
}

TEST_F(SceneLoadTest, BackgroundLoadProgressRisesOverFrames) {
    auto load = R().LoadSceneAsync("Game");
    float last = load->Progress();
    Frames(1);
    EXPECT_GT(load->Progress(), last);
    EXPECT_FALSE(load->IsDone());
    Frames(5);
    EXPECT_TRUE(load->IsDone());
}

TEST_F(SceneLoadTest, SceneObjectsAreCreatedInHierarchyOrder) {
    std::vector<std::string> order;
    struct Named : Component {
        // Filled in after AddComponent returns. That works only because OnCreate waits for the end
        // of the scene build; run any earlier, it would use a null pointer.
        std::vector<std::string>* order = nullptr;
        void OnCreate() override { order->push_back(GetObject().Name()); }
    };
    R().RegisterScene("Ordered", [&](Scene&) {
        SceneObject* first = R().CreateObject("first");
        SceneObject* second = R().CreateObject("second");
        second->AddComponent<Named>()->order = &order;  // added before first's component
        first->AddComponent<Named>()->order = &order;
        first->CreateChild("child")->AddComponent<Named>()->order = &order;
    });
    R().LoadScene("Ordered");
    // Depth first: a parent, then its children, then the next root. The components were added as
    // second, first, child, so the order of adding has no effect.
    EXPECT_EQ(order, (std::vector<std::string>{"first", "child", "second"}));
}

TEST_F(SceneLoadTest, UnknownNameIsAnErrorTheCallerSees) {
    EXPECT_THROW(R().LoadScene("Nowhere"), SceneLoadError);
    // The name is checked during the call, so a background load also throws here instead of
    // failing some frames later.
    EXPECT_THROW(R().LoadSceneAsync("Nowhere"), SceneLoadError);
    // The failed calls leave the active scene as it was.
    EXPECT_EQ(R().ActiveScene().Name(), "Untitled");
}
