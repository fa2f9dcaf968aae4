/*
 * Checks that a tap on a button gives a haptic pulse and starts that button's own sound, and that
 * a button which is not interactable gives neither. The fixture puts the settings texts, the fake
 * platform and the service objects in place first. The test then adds one button per case, taps it
 * through the pointer input, and reads the result from the fake's list of effects and from the
 * audio group's streams.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FakeAndroid.h"
#include "RuntimeFixture.h"
#include "appcore/audio/AudioGroupManager.h"
#include "appcore/audio/AudioSettingsManager.h"
#include "appcore/audio/AudioStreamManager.h"
#include "appcore/audio/SFXManager.h"
#include "appcore/vibration/VibroManager.h"
#include "engine/android/AndroidBridge.h"
#include "engine/audio/SoundClip.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/interface/ButtonClickImpact.h"
#include "game/interface/MergeButtonClickImpact.h"

namespace {

// A button in the middle of the screen with the haptics and audio services behind it; the
// vibrations land on a fake Android that records them.
class ClickFeedbackTest : public RuntimeFixture {
protected:
    ClickFeedbackTest() {
        R().GetResources().SetRoot("");
        // The settings and the client text are added before VibroManager is created, so they are
        // there from its start.
        R().GetResources().AddText("AppCoreSettings",
                                   R"({"vibro": {"enabled": true, "client": "QuorvexVibroClient"}})");
        R().GetResources().AddText("QuorvexVibroClient", R"({"type": "QuorvexVibroClient"})");
        auto fake = std::make_unique<FakeAndroid>();
        // The raw pointer is taken before the move, because the bridge owns the fake from then on.
        // It is valid only while the bridge keeps that platform.
        android = fake.get();
        R().GetModule<Engine::AndroidBridge>().SetPlatform(std::move(fake));
        R().CreateObject("VibroManager")->AddComponent<AppCore::VibroManager>();
        R().CreateObject("AudioGroupManager")->AddComponent<AppCore::AudioGroupManager>();
        R().CreateObject("AudioSettingsManager")->AddComponent<AppCore::AudioSettingsManager>();
        R().CreateObject("AudioStreamManager")->AddComponent<AppCore::AudioStreamManager>();
        auto* sfx = R().CreateObject("SFXManager")->AddComponent<Game::SFXManager>();
        // 500 silent samples at 1000 per second last half a second, so the one second wait in the
        // test outlasts the clip. The name given here is the one Played() looks up.
        sfx->SetButtonClick(Engine::SoundClip::FromFloat("click", std::vector<float>(500, 0.0f), 1, 1000));
        sfx->SetMergeButtonClick(Engine::SoundClip::FromFloat("merge", std::vector<float>(500, 0.0f), 1, 1000));
        canvas = R().CreateObject("Canvas");
        canvas->AddComponent<Engine::Canvas>();
    }
    // T is the feedback component under test. It is added last, when the image and the button are
    // already on the object.
    template <class T>
    Engine::SceneObject* AddButton() {
        Engine::SceneObject* o = canvas->CreateChild("Button");
        Engine::RectTransform::On(*o).SetSizeDelta({200, 100});
        o->AddComponent<Engine::Image>();
        o->AddComponent<Engine::Button>();
        o->AddComponent<T>();
        return o;
    }
    // Press and release fall into separate frames, so the input is processed once in each state.
    void Tap() {
        R().GetInput().PressPointer({540, 960});
        Frames(1);
        R().GetInput().ReleasePointer();
        Frames(1);
    }
    // A stream is found while the clip is playing. After the clip has ended the lookup gives null.
    bool Played(const char* clip) {
        return AppCore::AudioGroupManager::Instance()->GetStreamByClip(std::optional<std::string>(clip)) != nullptr;
    }

    FakeAndroid* android = nullptr;
    Engine::SceneObject* canvas = nullptr;
};

TEST_F(ClickFeedbackTest, ClickPulsesAndPlaysTheButtonsSound) {
    struct Case {
        const char* clip;
        const char* other;
        // A pointer to a member function lets each row pick its own instance of the AddButton
        // template.
        Engine::SceneObject* (ClickFeedbackTest::*add)();
    };
    const Case cases[] = {
        {"click", "merge", &ClickFeedbackTest::AddButton<Game::ButtonClickImpact>},
        {"merge", "click", &ClickFeedbackTest::AddButton<Game::MergeButtonClickImpact>},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        Engine::SceneObject* button = (this->*c.add)();
        // The fake keeps its effects from one case to the next, so the counts are compared and not
        // their absolute values.
        const size_t before = android->Effects().size();
        Tap();
        EXPECT_GT(android->Effects().size(), before) << "a haptic pulse";
        EXPECT_TRUE(Played(c.clip));
        // This catches the two clips being swapped, which the check above alone would not tell
        // from a button that plays both.
        EXPECT_FALSE(Played(c.other));
        Seconds(1.0);  // the clip ends and its stream goes back

        // A disabled button gives no feedback.
        button->AddComponent<Engine::CanvasGroup>()->SetInteractable(false);
        const size_t quiet = android->Effects().size();
        Tap();
        EXPECT_EQ(android->Effects().size(), quiet);
        EXPECT_FALSE(Played(c.clip));
        // The next button is placed at the same spot, so this one has to be gone before the next
        // tap.
        R().Destroy(button);
        Frames(1);
    }
}

}  // namespace
