/*
 * Covers the runtime itself: frame times, modules, nested runtimes with the statics they reset,
 * component searches, and builds of scenes and templates that fail or change state midway. The
 * tests act on the fixture's runtime and read the outcome through lookups, the captured log or
 * globals. Those globals outlive a single test, so g_order is cleared before use, while creating a
 * runtime resets g_value and g_plain through their StaticReset objects.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "RuntimeFixture.h"
#include "engine/ObjectTemplate.h"
#include "engine/StaticReset.h"

using namespace Engine;

namespace {
std::vector<std::string> g_order;

// The phase is a template argument, so each phase gives a separate type and therefore a separate
// module from one body. The hooks record the phase's numeric value, which the order test compares.
template <ModulePhase P>
struct PhaseModule : RuntimeModule {
    ModulePhase Phase() const override { return P; }
    void FixedUpdate(float) override { g_order.push_back("fixed " + Name()); }
    void Update(float, float) override { g_order.push_back("update " + Name()); }
    void LateUpdate(float, float) override { g_order.push_back("late " + Name()); }
    static std::string Name() { return std::to_string(static_cast<int>(P)); }
};

// Another type in the Physics phase, distinct from the template's one, since modules are found by
// type and not by phase.
struct PhysicsLikeModule : RuntimeModule {
    ModulePhase Phase() const override { return ModulePhase::Physics; }
};

// Looks for a component that the build adds after it, from its creation step.
struct Marker : Component {};
// Belongs on a child object, because the search begins at the parent and so covers the siblings.
// Passing true takes in inactive objects as well.
struct SiblingFinder : Component {
    bool found = false;
    void OnCreate() override { found = GetObject().Parent()->GetComponentInChildren<Marker>(true) != nullptr; }
};

int g_value = 0;
// Bound to a variable, so the value from before a runtime was created can be saved and put back
// when that runtime ends.
StaticReset g_resetValue(g_value, 1);
int g_plain = 0;
// Only runs a function and saves nothing, so there is no earlier value to return to.
StaticReset g_resetPlain([] { g_plain = 0; });

using RuntimeTest = RuntimeFixture;
}  // namespace

TEST_F(RuntimeTest, UnusableFrameTimesAdvanceNothing) {
    // NaN compares false with everything, so a test such as dt < 0 would let it through; infinity
    // would leave the clocks infinite for good.
    const float cases[] = {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN(), -0.5f};
    Frames(1);
    const double before = R().GetTime().GameTime();
    for (float dt : cases) {
        R().Step(dt);
        EXPECT_EQ(R().GetTime().DeltaTime(), 0.0f) << dt;
        EXPECT_EQ(R().GetTime().GameTime(), before) << dt;
        EXPECT_TRUE(std::isfinite(R().GetTime().RealTime())) << dt;
    }
}

TEST_F(RuntimeTest, ModulesRunInPhaseOrderWhicheverWasCreatedFirst) {
    g_order.clear();
    R().GetModule<PhaseModule<ModulePhase::Audio>>();
    R().GetModule<PhaseModule<ModulePhase::Physics>>();
    R().GetModule<PhaseModule<ModulePhase::Tweens>>();
    R().Step(0.02f);
    // All modules finish one stage before the next begins, and within a stage they go by rising
    // phase value, whatever the order of the GetModule calls above.
    EXPECT_EQ(g_order, (std::vector<std::string>{"fixed 0", "fixed 1", "fixed 3", "update 0", "update 1", "update 3",
                                                 "late 0", "late 1", "late 3"}));
    EXPECT_NE(R().FindModule<PhaseModule<ModulePhase::Physics>>(), nullptr);
}

// Modules are looked up by a small number per type, the same in every runtime: each runtime
// still has its own module, one not made yet reads absent, and one made while another runtime
// lives is that runtime's alone.
TEST_F(RuntimeTest, EachRuntimeFindsItsOwnModulesOnly) {
    using Audio = PhaseModule<ModulePhase::Audio>;
    using Physics = PhysicsLikeModule;
    // FindModule only looks, while GetModule creates the module on first use and afterwards
    // returns the same one.
    EXPECT_EQ(R().FindModule<Audio>(), nullptr);
    Audio& mine = R().GetModule<Audio>();
    EXPECT_EQ(R().FindModule<Audio>(), &mine);
    EXPECT_EQ(&R().GetModule<Audio>(), &mine);
    {
        Runtime other(options);
        EXPECT_EQ(other.FindModule<Audio>(), nullptr) << "made in the first runtime only";
        Audio& theirs = other.GetModule<Audio>();
        EXPECT_NE(&theirs, &mine);
        EXPECT_EQ(other.FindModule<Audio>(), &theirs);
        Physics& late = other.GetModule<Physics>();
        EXPECT_EQ(other.FindModule<Physics>(), &late);
        EXPECT_EQ(R().FindModule<Physics>(), nullptr) << "a module made in another runtime";
    }
    // The other runtime has ended by now and taken its modules with it; this entry must still be
    // the same object.
    EXPECT_EQ(R().FindModule<Audio>(), &mine);
    EXPECT_EQ(R().FindModule<Physics>(), nullptr);
    Physics& ours = R().GetModule<Physics>();
    EXPECT_EQ(R().FindModule<Physics>(), &ours);
}

TEST_F(RuntimeTest, NestedRuntimeResetsOnCreationAndPutsBackOnlyItsOwn) {
    g_value = 5;
    g_plain = 5;
    {
        // Creation saves the 5 and sets g_value to 1. The 9 written inside is dropped at the
        // closing brace, where the 5 returns.
        Runtime nested;
        EXPECT_EQ(g_value, 1);
        EXPECT_EQ(g_plain, 0);
        EXPECT_EQ(&Runtime::Current(), &nested);
        g_value = 9;
        g_plain = 9;
    }
    EXPECT_EQ(g_value, 5) << "the outer runtime's static is back";
    EXPECT_EQ(g_plain, 9) << "a reset without a saved value does not run while a runtime remains";
    EXPECT_EQ(&Runtime::Current(), &R());

    // Ended out of order: the older one leaves the newer one's statics alone.
    auto older = std::make_unique<Runtime>();
    g_value = 6;
    auto newer = std::make_unique<Runtime>();
    g_value = 7;
    older.reset();
    EXPECT_EQ(g_value, 7);
    EXPECT_EQ(&Runtime::Current(), newer.get());
    // The 6 that stood when newer was created belonged to older, which has already gone. What
    // comes back is therefore the 5 of the fixture's runtime.
    newer.reset();
    EXPECT_EQ(g_value, 5);
    EXPECT_EQ(&Runtime::Current(), &R());
}

TEST_F(RuntimeTest, FindComponentsWithInactiveFindsNeverActivatedObjects) {
    SceneObject* panel = R().CreateObject("panel");
    // Inactive before the child is added, so the child's Marker never becomes active and only a
    // search that passes true can find it.
    panel->SetActive(false);
    Marker* hidden = panel->CreateChild("row")->AddComponent<Marker>();
    Marker* shown = R().CreateObject("shown")->AddComponent<Marker>();
    Marker* persistent = R().CreateObject("kept")->AddComponent<Marker>();
    persistent->GetObject().MarkPersistent();

    EXPECT_EQ(R().FindComponents<Marker>(), (std::vector<Marker*>{shown, persistent}));
    // The order is part of the check: the hidden component comes last although it was created
    // first, and the persistent one follows those of the scene.
    EXPECT_EQ(R().FindComponents<Marker>(true), (std::vector<Marker*>{shown, persistent, hidden}));
    R().Destroy(shown);
    // No frame has been stepped since Destroy, so searches must leave out a destroyed component at
    // once.
    EXPECT_EQ(R().FindComponent<Marker>(), persistent);
    R().Destroy(persistent);
    EXPECT_EQ(R().FindComponent<Marker>(), nullptr);
    EXPECT_EQ(R().FindComponent<Marker>(true), hidden);
}

TEST_F(RuntimeTest, AThrowingBuildIsLoggedAndEndsTheBuild) {
    R().RegisterScene("Broken", [](Scene&) {
        Runtime::Current().CreateObject("half")->AddComponent<Marker>();
        throw std::runtime_error("missing asset");
    });
    const ObjectTemplate broken("crate", [](SceneObject& o) {
        o.AddComponent<Marker>();
        throw std::runtime_error("bad part");
    });

    // The two builds fail differently. A template yields null and its half-made object is dropped,
    // whereas a scene still becomes active with what it had made before the exception.
    EXPECT_EQ(R().Instantiate(broken), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Template build failed on 'crate': bad part"));
    EXPECT_NO_THROW(R().LoadScene("Broken"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Scene build failed on 'Broken': missing asset"));
    EXPECT_NE(R().ActiveScene().FindRoot("half"), nullptr) << "a scene keeps what it built";

    // Nothing is stuck in a build: creation runs at once again.
    Marker* later = R().CreateObject("later")->AddComponent<Marker>();
    EXPECT_TRUE(later->IsActiveAndEnabled());
    Frames(1);
    EXPECT_EQ(R().FindComponents<Marker>().size(), 2u);  // "half" and "later"; the crate is gone
}

TEST_F(RuntimeTest, PartToggledDuringTheBuildIsCreatedAfterTheWholeTree) {
    const ObjectTemplate t("climber", [](SceneObject& root) {
        SceneObject* limb = root.CreateChild("limb");
        auto* finder = limb->AddComponent<SiblingFinder>();
        // Switching a part on would normally run its creation step. During a build that step has
        // to wait, or the finder would search before "marker" exists and found would stay false.
        limb->SetActive(false);
        limb->SetActive(true);
        EXPECT_FALSE(finder->IsActiveAndEnabled()) << "created during the build";
        root.CreateChild("marker")->AddComponent<Marker>();
    });
    // Returns the component from within the new tree, here one that sits on the child "limb" and
    // not on the root.
    auto* finder = R().Instantiate<SiblingFinder>(t);
    ASSERT_NE(finder, nullptr);
    EXPECT_TRUE(finder->found);
    EXPECT_TRUE(finder->IsActiveAndEnabled());
}
