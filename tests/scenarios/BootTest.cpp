#include <gtest/gtest.h>

#include "RuntimeFixture.h"
#include "app/Scenes.h"
#include "appcore/audio/SFXManager.h"
#include "appcore/scenes/SceneManager.h"

using BootScenario = RuntimeFixture;

// The real scenes and the packaged settings: the app boots, creates its services and shows "Game".
TEST_F(BootScenario, BootsIntoTheGameSceneWithItsServices) {
    RegisterScenes(R());
    ASSERT_EQ(R().FirstSceneName(), "Boot");
    R().LoadScene(R().FirstSceneName());
    Seconds(1.0);
    EXPECT_EQ(R().ActiveScene().Name(), "Game");
    EXPECT_NE(Game::SFXManager::Instance(), nullptr);
    ASSERT_NE(R().PersistentScene().FindRoot("SceneManager"), nullptr);
    EXPECT_EQ(AppCore::SceneManager::Instance()->CurrentScene(), "Game");
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u);
    EXPECT_FALSE(log.ContainsFragment("HOT_INSTANCE")) << "a service was read before the boot created it";
}
