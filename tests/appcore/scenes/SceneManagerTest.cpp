/*
 * Takes the scene manager through immediate, background and manually activated loads, and through
 * refused and failed requests. ChangeScene takes the scene's name, whether to load in the
 * background, and whether activation waits for permission; it hands back a transition whose state
 * the tests follow through an event or by polling. One transition can run at a time, and the
 * manager forgets it once it is activated or has failed. Background loads move on only as the test
 * steps frames.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "RuntimeFixture.h"
#include "appcore/scenes/SceneManager.h"

using namespace Engine;
using AppCore::ISceneTransition;
using AppCore::LoadSceneState;
using AppCore::SceneManager;
using States = std::vector<LoadSceneState>;

namespace {
constexpr const char* kRefused = "Failed to start scene transition. Another transition is in progress.";

class SceneManagerTest : public RuntimeFixture {
protected:
    SceneManagerTest() {
        // Scenes are registered before the first load, which looks them up by name.
        R().RegisterScene("Boot", [](Scene&) {});
        R().RegisterScene("Game", [](Scene&) {});
        R().LoadScene("Boot");
        manager = R().CreateObject("SceneManager")->AddComponent<SceneManager>();
    }
    static States Record(ISceneTransition& t, States& into) {
        // The list is captured by reference, so it must live as long as the transition can still
        // change state. The returned value is only a copy taken now; read the list passed in.
        t.OnStateChanged.AddUnowned([&into](LoadSceneState s) { into.push_back(s); });
        return into;
    }
    SceneManager* manager = nullptr;
};
}  // namespace

TEST_F(SceneManagerTest, ImmediateLoadIsActivatedBeforeItReturns) {
    std::shared_ptr<ISceneTransition> started;
    States heardFromStart;
    manager->OnSceneTransitionStarted.AddUnowned([&](std::shared_ptr<ISceneTransition> t) {
        started = t;
        EXPECT_EQ(t->State(), LoadSceneState::OnGoing);
        // Has to be attached inside the started event: an immediate load is already activated when
        // ChangeScene returns, and a listener added then would hear nothing.
        Record(*t, heardFromStart);
    });
    auto t = manager->ChangeScene("Game", false, false);
    EXPECT_EQ(started, t);
    EXPECT_EQ(t->State(), LoadSceneState::Activated);
    EXPECT_TRUE(t->IsComplete());
    EXPECT_EQ(manager->CurrentScene(), "Game");
    EXPECT_EQ(manager->OnGoingSceneTransition(), nullptr);
    EXPECT_EQ(heardFromStart, States{LoadSceneState::Activated});
    EXPECT_EQ(SceneManager::Instance(), manager);  // the service survived the change
}

TEST_F(SceneManagerTest, BackgroundLoadActivatesWhenReady) {
    auto t = manager->ChangeScene("Game", true, false);
    States heard;
    Record(*t, heard);
    EXPECT_EQ(manager->OnGoingSceneTransition(), t);
    EXPECT_TRUE(t->IsActivationAllowed());
    int frames = 0;
    // The frame limit makes a stuck load fail the checks below instead of hanging the run.
    while (!t->IsComplete() && frames < 20) {
        EXPECT_EQ(manager->CurrentScene(), "Boot");
        Frames(1);
        ++frames;
    }
    EXPECT_EQ(t->State(), LoadSceneState::Activated);
    EXPECT_FLOAT_EQ(t->LoadPercent(), 1.0f);
    EXPECT_EQ(manager->CurrentScene(), "Game");
    EXPECT_EQ(heard, States{LoadSceneState::Activated});
    EXPECT_EQ(manager->OnGoingSceneTransition(), nullptr);
}

TEST_F(SceneManagerTest, ManualActivationHoldsTheLoadUntilAllowed) {
    auto t = manager->ChangeScene("Game", true, true);
    EXPECT_FALSE(t->IsActivationAllowed());
    Frames(10);
    EXPECT_EQ(t->State(), LoadSceneState::OnGoing);
    EXPECT_FLOAT_EQ(t->LoadPercent(), 0.9f);  // the platform holds its progress while held back
    EXPECT_EQ(manager->CurrentScene(), "Boot");

    t->AllowActivation();
    EXPECT_TRUE(t->IsActivationAllowed());
    Frames(1);  // the load picks the flag up at this step
    EXPECT_EQ(t->State(), LoadSceneState::OnGoing);
    Frames(1);
    EXPECT_EQ(t->State(), LoadSceneState::Activated);
    EXPECT_EQ(manager->CurrentScene(), "Game");
}

TEST_F(SceneManagerTest, SecondRequestDuringALoadIsRefused) {
    auto first = manager->ChangeScene("Game", true, false);
    int started = 0;
    manager->OnSceneTransitionStarted.AddUnowned([&](std::shared_ptr<ISceneTransition>) { ++started; });
    // An immediate load is refused as well while a background one runs. The caller still gets a
    // transition object, already in its final Error state, so no null check is needed.
    auto second = manager->ChangeScene("Boot", false, false);
    EXPECT_EQ(second->State(), LoadSceneState::Error);
    EXPECT_TRUE(second->IsComplete());
    EXPECT_EQ(started, 0);
    EXPECT_TRUE(log.Contains(LogLevel::Error, kRefused));
    EXPECT_EQ(manager->OnGoingSceneTransition(), first);

    States lateListener;
    // The error was set before this listener was added, and a refused transition doesn't change
    // again, so the list stays empty.
    Record(*second, lateListener);
    Frames(10);
    EXPECT_EQ(first->State(), LoadSceneState::Activated);
    EXPECT_EQ(manager->CurrentScene(), "Game");
    EXPECT_TRUE(lateListener.empty());
}

TEST_F(SceneManagerTest, UnknownSceneEndsInErrorAndTheNextRequestIsAccepted) {
    for (bool async : {false, true}) {
        auto t = manager->ChangeScene("Nowhere", async, false);
        // No frame is stepped before this check: an unknown name fails inside ChangeScene even for
        // a background load.
        EXPECT_EQ(t->State(), LoadSceneState::Error) << async;
        EXPECT_TRUE(log.ContainsFragment("Scene 'Nowhere' couldn't be loaded"));
        // If the failed transition stayed registered, the request after the loop would be refused.
        EXPECT_EQ(manager->OnGoingSceneTransition(), nullptr);
    }
    auto ok = manager->ChangeScene("Game", false, false);
    EXPECT_EQ(ok->State(), LoadSceneState::Activated);
}

TEST_F(SceneManagerTest, RestartReloadsTheActiveScene) {
    manager->ChangeScene("Game", false, false);
    // Naming the scene that is already active is a real load, not a no-op.
    auto restart = manager->ChangeScene(manager->CurrentScene(), true, false);
    EXPECT_EQ(restart->SceneName(), "Game");
    Frames(10);
    EXPECT_EQ(restart->State(), LoadSceneState::Activated);
    EXPECT_EQ(manager->CurrentScene(), "Game");
}
