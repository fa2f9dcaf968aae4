/*
 * Clicks settings buttons in a live runtime and checks what each click leaves behind: an opened
 * address, a quit request, a scene change or a playing stream. Make puts a Button and the
 * component under test on one object, and the test then works the button through Click alone. The
 * scene and audio tests create the managers first, since the effects are read back through them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RuntimeFixture.h"
#include "appcore/audio/AudioGroupManager.h"
#include "appcore/audio/AudioSettingsManager.h"
#include "appcore/audio/AudioStreamManager.h"
#include "appcore/scenes/SceneManager.h"
#include "engine/PreferenceStore.h"
#include "engine/audio/SoundClip.h"
#include "engine/ui/Button.h"
#include "toolkit/UI/SettingsButtons.h"

using namespace Engine;
using namespace QuickPrototyping::UI;

namespace {

class SettingsButtonsTest : public RuntimeFixture {
protected:
    template <class T>
    std::pair<Button*, T*> Make() {
        SceneObject* o = R().CreateObject("Button");
        Button* b = o->AddComponent<Button>();
        return {b, o->AddComponent<T>()};
    }
    // Stands in for the real opener, so a click only records the address; returning true reports
    // it as opened. The opener holds a pointer to the fixture and may run only while the fixture
    // lives.
    void RecordUrls() {
        R().App().SetUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    std::vector<std::string> opened;
};

TEST_F(SettingsButtonsTest, OpenURLButtonOpensOnlyWebAddresses) {
    RecordUrls();
    auto [button, url] = Make<OpenURLButton>();
    EXPECT_EQ(url->Url().rfind("https://", 0), 0u) << "the default is the game's own page";
    button->Click();
    ASSERT_EQ(opened, std::vector<std::string>{OpenURLButton::DefaultUrl});

    // The count stays at 1, the default address opened above, so a refused address never reaches
    // the opener.
    for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "https://a.example/ x", "; rm -rf ~",
                                "https://a.example/\n--flag", ""}) {
        url->SetUrl(refused);
        button->Click();
        EXPECT_EQ(opened.size(), 1u) << "refused: " << refused;
    }
    url->SetUrl("http://ropeteam.example/help?a=1&b=2");
    button->Click();
    EXPECT_EQ(opened.back(), "http://ropeteam.example/help?a=1&b=2") << "passed on whole, as one argument";

    url->SetEnabled(false);
    button->Click();
    EXPECT_EQ(opened.size(), 2u) << "a disabled button hears no click";
}

TEST_F(SettingsButtonsTest, QuitButtonEndsTheGameWithTheStoreWrittenOut) {
    // The store file must be in place before the value is set, or the relaunch would have nothing
    // to read back. The fallback of 0 below tells a lost value from the stored 7.
    UseStoreFile();
    R().Prefs().SetInt("LevelNumber", 7);
    auto [button, quit] = Make<QuitButton>();
    EXPECT_FALSE(R().App().QuitRequested());
    button->Click();
    EXPECT_TRUE(R().App().QuitRequested());
    Relaunch();
    EXPECT_EQ(R().Prefs().GetInt("LevelNumber", 0), 7);
}

TEST_F(SettingsButtonsTest, SwitchSceneButtonLoadsInTheBackgroundByDefault) {
    R().RegisterScene("Boot", [](Scene&) {});
    R().RegisterScene("Menu", [](Scene&) {});
    R().LoadScene("Boot");
    R().CreateObject("SceneManager")->AddComponent<AppCore::SceneManager>();
    auto [button, sw] = Make<SwitchSceneButton>();
    sw->SetScene("Menu");
    button->Click();
    // A transition is pending right after the click, with no frame run, so the click starts the
    // load and does not wait for it.
    auto transition = AppCore::SceneManager::Instance()->OnGoingSceneTransition();
    ASSERT_NE(transition, nullptr);
    EXPECT_EQ(AppCore::SceneManager::Instance()->CurrentScene(), "Boot") << "still loading in the background";
    Seconds(1.0);
    EXPECT_EQ(AppCore::SceneManager::Instance()->CurrentScene(), "Menu") << "activated when ready";
}

TEST_F(SettingsButtonsTest, SfxButtonPlaysItsClip) {
    R().CreateObject("AudioGroupManager")->AddComponent<AppCore::AudioGroupManager>();
    R().CreateObject("AudioSettingsManager")->AddComponent<AppCore::AudioSettingsManager>();
    R().CreateObject("AudioStreamManager")->AddComponent<AppCore::AudioStreamManager>();
    auto [button, sfx] = Make<SfxButton>();
    auto clip = SoundClip::FromFloat("click", std::vector<float>(500, 0.0f), 1, 1000);
    sfx->SetClip(clip, 0.3f, 0.9f);
    button->Click();
    AppCore::IAudioStream* s = AppCore::AudioGroupManager::Instance()->GetStreamByClip(clip);
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->Settings().Volume(), 0.3f);
    EXPECT_FLOAT_EQ(s->Settings().Pitch(), 0.9f);

    // The extra frames give work put off by the click a chance to run before the test ends.
    sfx->SetClip(nullptr);
    button->Click();  // nothing to play, nothing breaks
    Frames(2);
}

}  // namespace
