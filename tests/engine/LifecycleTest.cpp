/*
 * Pins down when the engine calls component hooks and in what order, as objects are created,
 * stepped, deactivated, reparented and destroyed. Recorder components append "name:hook" entries
 * to one global list, and most tests drive the runtime for a few frames and compare that list with
 * the expected sequence. The list is emptied for each new fixture and often again inside a test,
 * so that only the calls after that point are compared. Other tests check poses, references and
 * rotation maths directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RuntimeFixture.h"

using namespace Engine;

namespace {
// Shared by all recorders across objects, so the entries show the order between objects as well as
// within one.
std::vector<std::string> g_calls;

// Records every hook it receives, tagged with its object's name.
class Recorder : public Component {
public:
    void OnCreate() override { Note("create"); }
    void OnEnable() override { Note("enable"); }
    void OnDisable() override { Note("disable"); }
    void Start() override { Note("start"); }
    void Update() override { Note("update"); }
    void LateUpdate() override { Note("late"); }
    void FixedUpdate() override { Note("fixed"); }
    void OnDestroy() override { Note("destroy"); }

private:
    // The tests filter by the ":hook" ending and cut the name at the first colon, so object names
    // here must not contain one.
    void Note(const char* hook) { g_calls.push_back(GetObject().Name() + ":" + hook); }
};

// Looks for a component in its children during creation.
class ChildFinder : public Component {
public:
    // Looks once, at creation, so found tells whether a Recorder already existed at that moment.
    void OnCreate() override { found = GetComponentInChildren<Recorder>() != nullptr; }
    bool found = false;
};

class LifecycleTest : public RuntimeFixture {
protected:
    // The list is global and would otherwise carry entries from the test before.
    LifecycleTest() { g_calls.clear(); }
};
}  // namespace

TEST_F(LifecycleTest, HooksRunInFrameStepOrder) {
    R().CreateObject("a")->AddComponent<Recorder>();
    // Create and enable run inside AddComponent; start waits for the first step.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a:create", "a:enable"}));
    g_calls.clear();

    R().Step(0.02f);  // exactly one fixed step
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a:start", "a:fixed", "a:update", "a:late"}));
}

TEST_F(LifecycleTest, FixedStepsAccumulateAcrossFrames) {
    R().CreateObject("a")->AddComponent<Recorder>();
    Frames(60);  // one second at 60 fps
    const auto fixed = std::count(g_calls.begin(), g_calls.end(), "a:fixed");
    // Fixed steps are 0.02 s long, so one second holds 1 / 0.02 = 50 of them against 60 updates,
    // and some frames run none.
    EXPECT_EQ(fixed, 50);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "a:update"), 60);
}

TEST_F(LifecycleTest, DeactivateAndDestroyCallDisableThenDestroyOnce) {
    SceneObject* a = R().CreateObject("a");
    a->AddComponent<Recorder>();
    Frames(1);
    g_calls.clear();

    a->SetActive(false);
    Frames(1);
    // The frame after deactivation adds no update.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a:disable"}));

    g_calls.clear();
    // Enabling acts at once, and start does not come again because it ran in the first frame. The
    // second Destroy is ignored: disable and destroy appear once each, and no update comes
    // between.
    a->SetActive(true);
    R().Destroy(a);
    R().Destroy(a);
    Frames(2);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a:enable", "a:disable", "a:destroy"}));
}

TEST_F(LifecycleTest, InactiveObjectIsCreatedOnFirstActivation) {
    SceneObject* a = R().CreateObject("a");
    // Adding to an inactive object holds back even create. Activation then runs create and enable
    // at once, without a frame.
    a->SetActive(false);
    a->AddComponent<Recorder>();
    Frames(1);
    EXPECT_TRUE(g_calls.empty());
    a->SetActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a:create", "a:enable"}));
}

TEST_F(LifecycleTest, TemplateCreationRunsAfterTheWholeTreeInHierarchyOrder) {
    ObjectTemplate t("root", [](SceneObject& root) {
        // Added before any Recorder exists, so it can find one only if creation waits until the
        // builder has returned.
        root.AddComponent<ChildFinder>();
        root.AddComponent<Recorder>();
        SceneObject* child = root.CreateChild("child");
        child->AddComponent<Recorder>();
        EXPECT_TRUE(g_calls.empty()) << "creation ran during the build";
    });
    SceneObject* o = R().Instantiate(t);
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(o->GetComponent<ChildFinder>()->found);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"root:create", "root:enable", "child:create", "child:enable"}));
}

TEST_F(LifecycleTest, InstantiateAtPoseUnderParentKeepsWorldPose) {
    SceneObject* parent = R().CreateObject("parent");
    parent->GetTransform().SetPosition({10, 0, 0});
    ObjectTemplate t("thing", [](SceneObject&) {});
    // The pose is given in world space, so under a parent at x = 10 the local x becomes 1 - 10 =
    // -9. The quaternion takes w first, which makes this one the identity.
    SceneObject* o = R().Instantiate(t, glm::vec3(1, 2, 3), glm::quat(1, 0, 0, 0), &parent->GetTransform());
    EXPECT_EQ(o->Parent(), parent);
    EXPECT_NEAR(o->GetTransform().Position().x, 1.0f, 1e-5f);
    EXPECT_NEAR(o->GetTransform().LocalPosition().x, -9.0f, 1e-5f);
}

TEST_F(LifecycleTest, RefReadsEmptyAtOnceAndMemoryIsFreedAfterTheStep) {
    SceneObject* a = R().CreateObject("a");
    Recorder* rec = a->AddComponent<Recorder>();
    Ref<SceneObject> objectRef(a);
    Ref<Recorder> componentRef(rec);
    R().Destroy(a);
    // No frame has run yet: the refs and the root lookup already treat the object as gone, while
    // its removal from the scene's count is checked after the step.
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(componentRef);
    EXPECT_EQ(R().ActiveScene().FindRoot("a"), nullptr);
    Frames(1);
    EXPECT_EQ(R().ActiveScene().RootCount(), 0u);
    // A new object in the freed slot does not revive the old ref.
    SceneObject* b = R().CreateObject("b");
    EXPECT_FALSE(objectRef);
    EXPECT_TRUE(Ref<SceneObject>(b));
}

TEST_F(LifecycleTest, DestroyingAComponentDuringUpdateSkipsIt) {
    struct Killer : Component {
        Component* victim = nullptr;
        void Update() override { GetRuntime().Destroy(victim); }
    };
    // Created first, so the update walk reaches the killer before its victim.
    SceneObject* a = R().CreateObject("a");
    auto* killer = a->AddComponent<Killer>();
    SceneObject* b = R().CreateObject("b");
    killer->victim = b->AddComponent<Recorder>();
    // One frame only: victim is a plain pointer that is never cleared, and a second update would
    // pass it to Destroy again.
    Frames(1);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "b:update"), 0);
    // Destroying a component leaves its object alive.
    EXPECT_EQ(b->ComponentCount(), 0u);
}

// The frame's walks visit only components that have the hook, yet in creation order while
// components join, leave and turn out to have no hook.
TEST_F(LifecycleTest, UpdatesKeepCreationOrderAsComponentsComeAndGo) {
    struct Quiet : Component {};  // no hooks of its own
    struct Spawner : Component {
        int frame = 0;
        void Update() override {
            // Runs in the first frame only, while the walk is under way, with e still to come
            // after it.
            if (++frame == 1) GetRuntime().CreateObject("d")->AddComponent<Recorder>();
        }
    };
    SceneObject* a = R().CreateObject("a");
    a->AddComponent<Recorder>();
    R().CreateObject("b")->AddComponent<Quiet>();
    R().CreateObject("c")->AddComponent<Spawner>();
    R().CreateObject("e")->AddComponent<Recorder>();
    // Empties the list as it reads, so each call reports just the frames since the last one.
    auto updates = [] {
        std::vector<std::string> u;
        for (const std::string& call : g_calls)
            if (call.ends_with(":update")) u.push_back(call);
        g_calls.clear();
        return u;
    };
    Frames(1);
    EXPECT_EQ(updates(), (std::vector<std::string>{"a:update", "e:update"}));
    Frames(1);  // d joined during the last walk: it starts now, after the others in the walk
    EXPECT_EQ(updates(), (std::vector<std::string>{"a:update", "e:update", "d:update"}));
    R().Destroy(a);
    R().CreateObject("f")->AddComponent<Recorder>();  // between frames: it starts with the next
    Frames(2);
    // Two frames, so the order e, d, f appears twice; f comes after d because it was created
    // later.
    EXPECT_EQ(updates(), (std::vector<std::string>{"e:update", "d:update", "f:update", "e:update", "d:update", "f:update"}));
}

// The walks' indices follow the list as it changes inside a frame (holes left by destroys,
// components made meanwhile, the compaction at the end of the step) for every hook.
TEST_F(LifecycleTest, EveryHookWalkKeepsCreationOrderAcrossHolesAndCompaction) {
    struct Changer : Component {
        std::vector<SceneObject*> victims;
        std::vector<std::string> newcomers;
        void Update() override {
            for (SceneObject* v : victims) GetRuntime().Destroy(v);
            for (const std::string& name : newcomers) GetRuntime().CreateObject(name)->AddComponent<Recorder>();
            // Cleared so that later frames neither destroy the same objects again nor create
            // duplicates.
            victims.clear();
            newcomers.clear();
        }
    };
    // Created before the others, so its changes happen while their updates are still ahead in the
    // walk.
    auto* changer = R().CreateObject("changer")->AddComponent<Changer>();
    std::vector<SceneObject*> r;
    for (int i = 0; i < 6; ++i) {
        r.push_back(R().CreateObject("r" + std::to_string(i)));
        r.back()->AddComponent<Recorder>();
    }
    auto walked = [](const char* hook) {
        std::vector<std::string> names;
        for (const std::string& call : g_calls)
            if (call.ends_with(std::string(":") + hook)) names.push_back(call.substr(0, call.find(':')));
        return names;
    };
    struct Case {
        std::vector<int> destroy;            // of r, during the frame's Update
        std::vector<std::string> create;     // during the frame's Update
        std::vector<std::string> afterward;  // every walk of the next frame, in order
    };
    // The cases build on each other and must stay in order. The first leaves r0, r2, r4, r5, n0;
    // the second removes r0 and adds n1 and n2; the third removes r5. The numbers index the
    // original r, so no case may name an object that is already destroyed.
    const Case cases[] = {
        {{1, 3}, {"n0"}, {"r0", "r2", "r4", "r5", "n0"}},  // holes in the middle, one newcomer
        {{0}, {"n1", "n2"}, {"r2", "r4", "r5", "n0", "n1", "n2"}},  // the very first goes
        {{5}, {}, {"r2", "r4", "n0", "n1", "n2"}},  // the last of the old ones goes
    };
    // With exactly one fixed step per frame, the same expected list fits update, late and fixed.
    constexpr float kOneFixedStep = 0.02f;
    Frames(1, kOneFixedStep);
    for (const Case& c : cases) {
        for (int i : c.destroy) changer->victims.push_back(r[static_cast<size_t>(i)]);
        changer->newcomers = c.create;
        Frames(1, kOneFixedStep);
        // Drops the calls of the frame that made the changes; only the following frame is
        // compared.
        g_calls.clear();
        Frames(1, kOneFixedStep);
        for (const char* hook : {"update", "late", "fixed"}) EXPECT_EQ(walked(hook), c.afterward) << hook;
    }
}

TEST_F(LifecycleTest, ReparentKeepsWorldPoseAndFollowsParentActivity) {
    SceneObject* p = R().CreateObject("p");
    p->GetTransform().SetPosition({0, 5, 0});
    p->GetTransform().SetEulerAngles({0, 90, 0});
    SceneObject* c = R().CreateObject("c");
    c->AddComponent<Recorder>();
    c->GetTransform().SetPosition({1, 0, 0});
    c->GetTransform().SetParent(&p->GetTransform());
    // The parent is raised by 5 and turned by 90 degrees, yet the child stays at (1, 0, 0), so its
    // local pose must have been recomputed.
    EXPECT_NEAR(glm::distance(c->GetTransform().Position(), glm::vec3(1, 0, 0)), 0.0f, 1e-5f);
    EXPECT_EQ(R().ActiveScene().RootCount(), 1u);

    g_calls.clear();
    // The child's own active flag is untouched; its disable comes from the parent, at once and
    // without a frame.
    p->SetActive(false);
    EXPECT_FALSE(c->ActiveInHierarchy());
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c:disable"}));
}

TEST(TransformEuler, AnglesRoundTripInZxyOrder) {
    const glm::vec3 cases[] = {{0, 0, 0}, {30, 0, 0}, {0, 45, 0}, {0, 0, 60}, {10, 20, 30}, {350, 200, 5}};
    for (const glm::vec3& e : cases) {
        const glm::quat q = EulerToQuat(e);
        const glm::quat back = EulerToQuat(QuatToEuler(q));
        // Compares rotations rather than angles, since different angles can describe the same
        // rotation (350 and -10). The absolute value is needed because q and -q are the same
        // rotation too.
        EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.0f, 1e-5f) << e.x << "," << e.y << "," << e.z;
    }
    // z is applied first, then x, then y.
    const glm::quat q = EulerToQuat({90, 90, 0});
    const glm::vec3 forward = q * glm::vec3(0, 0, 1);
    // Pitching by 90 turns (0, 0, 1) into (0, -1, 0), which lies on the y axis, so the yaw leaves
    // it alone. With yaw first it would become (1, 0, 0), which the pitch would not move, and y
    // would be 0.
    EXPECT_NEAR(forward.y, -1.0f, 1e-5f);  // pitched down by x, yaw no longer matters
}

TEST_F(LifecycleTest, AThrowingHookIsLoggedAndTheStepGoesOn) {
    struct Faulty : Component {
        void Update() override { throw std::runtime_error("bad data"); }
    };
    // Created first, so its exception is thrown before the healthy component's turn in the walk.
    R().CreateObject("broken")->AddComponent<Faulty>();
    R().CreateObject("fine")->AddComponent<Recorder>();
    Frames(2);
    // Two updates in two frames: the exception ended neither the walk nor the frames after it.
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "fine:update"), 2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Update failed on 'broken': bad data"));
}
