/*
 * Boots a small application and checks which services appear, in what order, and when the first
 * scene replaces the boot scene. The fixture loads "Boot", whose Initializer starts its work only
 * when frames are stepped. Tests therefore change settings or add an application initializer
 * between construction and the first Frames call. With preloading on, the first scene loads at
 * once but is held until the application initializer reports loaded; with it off, the load starts
 * only after that.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "RuntimeFixture.h"
#include "appcore/audio/AudioGroupManager.h"
#include "appcore/audio/AudioSettingsManager.h"
#include "appcore/audio/AudioStreamManager.h"
#include "appcore/input/InputController.h"
#include "appcore/json/JsonManager.h"
#include "appcore/scenes/SceneManager.h"
#include "appcore/settings/AppCoreSettings.h"
#include "appcore/settings/Initializer.h"
#include "appcore/vibration/VibroManager.h"

using namespace Engine;
using namespace AppCore;

namespace {
// Stands in for the application's own start-up work: it stays unfinished until a test sets loaded,
// and counts how often it was started and polled.
class TestInitializer : public ServiceInitializer {
public:
    void StartLoad(Component& caller) override {
        callerName = caller.GetObject().Name();
        ++starts;
    }
    bool IsLoaded() override {
        ++polls;
        return loaded;
    }
    std::string callerName;
    int starts = 0, polls = 0;
    bool loaded = false;
};

class MenuCondition : public SceneLoadingCondition {
public:
    std::string GetSceneName() override { return "Menu"; }
};

class InitializerTest : public RuntimeFixture {
protected:
    InitializerTest() {
        // Kept before the root is replaced, so that one test can go back to the game's real
        // assets.
        assetRoot = R().GetResources().Root();
        R().GetResources().SetRoot("");  // the construction defaults unless a test adds settings
        R().RegisterScene("Boot", [](Scene& s) { s.GetRuntime().CreateObject("Initializer")->AddComponent<Initializer>(); });
        R().RegisterScene("Game", [](Scene&) {});
        R().RegisterScene("Menu", [](Scene&) {});
        R().LoadScene("Boot");
    }
    std::string assetRoot;
    // The first call loads the settings, so resources must be arranged before it.
    AppCoreSettings& Settings() { return *AppCoreSettings::Instance(); }
    TestInitializer& AddInitializer() {
        auto* init = R().GetResources().CreateInstance<TestInitializer>();
        // Must happen before the first frame, when the Initializer starts the application
        // initializer.
        Settings().initialization.appInitializer = init;
        return *init;
    }
    std::string ActiveName() { return R().ActiveScene().Name(); }
    std::vector<std::string> PersistentRoots() {
        std::vector<std::string> names;
        // Destroyed roots can still be listed, so dead ones are skipped. The order of the scene is
        // kept, and the boot test relies on it.
        for (size_t i = 0; i < R().PersistentScene().RootCount(); ++i)
            if (R().PersistentScene().Root(i).IsAlive()) names.push_back(R().PersistentScene().Root(i).Name());
        return names;
    }
};
}  // namespace

TEST_F(InitializerTest, BootCreatesTheServicesInOrderAndShowsGame) {
    Frames(1);
    EXPECT_EQ(R().GetTime().TargetFrameRate(), 60);
    const std::vector<std::string> services{"JsonManager",       "SceneManager",         "VibroManager",
                                            "InputController",   "AudioGroupManager",    "AudioSettingsManager",
                                            "AudioStreamManager"};
    std::vector<std::string> roots = PersistentRoots();
    // Drops roots that aren't services. What is left must equal the list exactly, so a wrong
    // order, a missing service or a second copy of one all fail.
    roots.erase(std::remove_if(roots.begin(), roots.end(),
                               [&](const std::string& n) { return std::find(services.begin(), services.end(), n) == services.end(); }),
                roots.end());
    EXPECT_EQ(roots, services);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "JSON client wasn't assigned!"));  // no settings asset
    // A hot instance here would mean that a service was read before its turn to be created.
    EXPECT_FALSE(log.ContainsFragment("hot instance"));

    // Preloaded and allowed to activate in the same frame: it shows once the load is through.
    auto transition = SceneManager::Instance()->OnGoingSceneTransition();
    ASSERT_NE(transition, nullptr);
    // The preload always starts as manually activated; with no application initializer to wait
    // for, permission follows in the same frame.
    EXPECT_TRUE(transition->IsManuallyActivated());
    EXPECT_TRUE(transition->IsActivationAllowed());
    Frames(10);
    EXPECT_EQ(ActiveName(), "Game");
    EXPECT_EQ(transition->State(), LoadSceneState::Activated);
    EXPECT_NE(InputController::FindInstance(), nullptr);  // services outlive the boot scene
    EXPECT_NE(AudioStreamManager::FindInstance(), nullptr);
}

TEST_F(InitializerTest, PreloadHeldWhileTheApplicationInitializerRuns) {
    TestInitializer& init = AddInitializer();
    Frames(1);
    EXPECT_EQ(init.starts, 1);
    EXPECT_EQ(init.callerName, "Initializer");
    Frames(10);
    EXPECT_EQ(ActiveName(), "Boot");
    auto transition = SceneManager::Instance()->OnGoingSceneTransition();
    ASSERT_NE(transition, nullptr);
    EXPECT_FLOAT_EQ(transition->LoadPercent(), 0.9f);
    // Eleven frames have run, so polling about once a frame gives at least ten.
    EXPECT_GE(init.polls, 10);

    // The next poll sees this and allows activation; a few frames then let the held load finish.
    init.loaded = true;
    Frames(5);
    EXPECT_EQ(ActiveName(), "Game");
}

TEST_F(InitializerTest, WithoutPreloadNothingLoadsUntilTheInitializerIsDone) {
    Settings().sceneManagement.loadFirstSceneAsync = false;
    TestInitializer& init = AddInitializer();
    Frames(10);
    EXPECT_EQ(SceneManager::Instance()->OnGoingSceneTransition(), nullptr);
    EXPECT_EQ(ActiveName(), "Boot");

    init.loaded = true;
    // One frame is enough to start the load but not to finish it, so the transition can still be
    // inspected. It is a background load that activates by itself.
    Frames(1);
    auto transition = SceneManager::Instance()->OnGoingSceneTransition();
    ASSERT_NE(transition, nullptr);
    EXPECT_FALSE(transition->IsManuallyActivated());
    Frames(5);
    EXPECT_EQ(ActiveName(), "Game");
}

TEST_F(InitializerTest, ConditionOverridesTheFirstScene) {
    // The firstScene setting is still "Game", so reaching "Menu" shows that the condition wins.
    Settings().sceneManagement.firstSceneLoadCondition = R().GetResources().CreateInstance<MenuCondition>();
    Settings().sceneManagement.loadFirstSceneAsync = false;
    Frames(10);
    EXPECT_EQ(ActiveName(), "Menu");
}

TEST_F(InitializerTest, UnknownFirstSceneLeavesTheBootSceneUp) {
    Settings().sceneManagement.firstScene = "Nowhere";
    Frames(10);
    EXPECT_EQ(ActiveName(), "Boot");
    EXPECT_TRUE(log.ContainsFragment("Scene 'Nowhere' couldn't be loaded"));
}

TEST_F(InitializerTest, ServiceReadBeforeBootKeepsItsHotInstance) {
    // Read before any frame, so the Initializer hasn't made the service yet and this call creates
    // it.
    IVibroManager* hot = VibroManager::Instance();
    EXPECT_TRUE(log.Contains(LogLevel::Info, "VibroManager wasn't created. Creating hot instance."));
    Frames(1);
    EXPECT_EQ(VibroManager::Instance(), hot);
    // Boot's regular VibroManager was a duplicate and was destroyed; another frame lets that
    // settle before the roots are counted.
    Frames(1);
    std::vector<std::string> roots = PersistentRoots();
    EXPECT_EQ(std::count(roots.begin(), roots.end(), "VibroManager"), 0);
    EXPECT_EQ(std::count(roots.begin(), roots.end(), "VibroManager_HOT_INSTANCE"), 1);
}

TEST_F(InitializerTest, GameSettingsAssetBootsWithClients) {
    // Works only because no settings have been read yet; once loaded, they would keep the
    // defaults.
    R().GetResources().SetRoot(assetRoot);  // the game's own assets/
    Frames(1);
    EXPECT_NE(JsonManager::Instance()->Client(), nullptr);
    EXPECT_NE(VibroManager::FindInstance()->Client(), nullptr);
    EXPECT_TRUE(VibroManager::Instance()->Enabled());
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    Frames(10);
    EXPECT_EQ(ActiveName(), "Game");
}
