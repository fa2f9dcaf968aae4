/*
 * Runs the settings toggles against working audio and vibration services and checks that control,
 * service, stored preference and sprite agree. Launch builds a new runtime with the services and
 * one toggle, and Tap sends a pointer press and release through the input system. Calling Launch
 * again within a test acts as an app restart, because the preference file outlives the runtime.
 * Pointers taken from one launch must not be used after the next, so the tests fetch the toggle
 * again.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "FakeAndroid.h"
#include "RuntimeFixture.h"
#include "appcore/audio/AudioContainerExtensions.h"
#include "appcore/audio/AudioGroupManager.h"
#include "appcore/audio/AudioSettingsManager.h"
#include "appcore/audio/AudioStreamManager.h"
#include "appcore/vibration/VibroManager.h"
#include "engine/PreferenceStore.h"
#include "engine/android/AndroidBridge.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Toggle.h"
#include "toolkit/UI/SettingsToggles.h"

using namespace Engine;
using namespace QuickPrototyping::UI;
using AppCore::AudioSettingsManager;
using AppCore::VibroManager;

namespace {

// Tap reaches the toggle only while its rectangle lies under this point, so a change to the layout
// in Launch has to keep the two together.
constexpr glm::vec2 kCentre{540, 960};
// The client named here is also the name of the second text resource that Launch adds; the two
// must match.
const std::string kSettings = R"({"vibro": {"enabled": true, "client": "QuorvexVibroClient"}})";

/// Each launch is a new runtime over the same preference file with the services, a canvas and a
/// toggle in the middle of the screen that the pointer taps.
class SettingsTogglesTest : public RuntimeFixture {
protected:
    // Chosen before the first Launch, so that every relaunch in a test reads the same file.
    SettingsTogglesTest() { UseStoreFile(); }

    using AddControls = std::function<void(SceneObject&)>;
    // The order matters: resources and platform first, then the managers, then the canvas and
    // toggle, and the caller's controls last. Whatever add attaches therefore finds services,
    // Image and Toggle already there.
    Toggle* Launch(const AddControls& add) {
        Relaunch();
        runtime->GetResources().SetRoot("");
        runtime->GetResources().AddText("AppCoreSettings", kSettings);
        runtime->GetResources().AddText("QuorvexVibroClient", R"({"type": "QuorvexVibroClient"})");
        auto fake = std::make_unique<FakeAndroid>();
        // The bridge takes ownership of the fake, so this raw pointer is kept for reading its
        // effects. It holds good until the next Launch replaces the runtime.
        android = fake.get();
        runtime->GetModule<AndroidBridge>().SetPlatform(std::move(fake));
        R().CreateObject("VibroManager")->AddComponent<VibroManager>();
        R().CreateObject("AudioGroupManager")->AddComponent<AppCore::AudioGroupManager>();
        R().CreateObject("AudioSettingsManager")->AddComponent<AudioSettingsManager>();
        R().CreateObject("AudioStreamManager")->AddComponent<AppCore::AudioStreamManager>();

        SceneObject* canvas = R().CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        SceneObject* o = canvas->CreateChild("Toggle");
        RectTransform::On(*o).SetSizeDelta({200, 100});
        image = o->AddComponent<Image>();
        Toggle* toggle = o->AddComponent<Toggle>();
        add(*o);
        Frames(1);  // first frame of the controls
        return toggle;
    }
    // A frame follows the press and another follows the release, so the input system sees them as
    // two separate events and can make a click of them.
    void Tap() {
        R().GetInput().PressPointer(kCentre);
        Frames(1);
        R().GetInput().ReleasePointer();
        Frames(1);
    }
    // The fallback of -1 means the key was never written, which keeps it apart from a stored 0 or
    // 1.
    int Stored(const char* key) { return R().Prefs().GetInt(key, -1); }
    AppCore::IAudioGroupManager& Groups() { return *AppCore::AudioGroupManager::Instance(); }

    FakeAndroid* android = nullptr;
    Image* image = nullptr;
    // The tests compare sprites by address, so these two members are the identities for the on and
    // off pictures.
    Sprite on{"on"}, off{"off"};
};

// The toggle shows the opposite of the stored flag: on means not muted. One tap from the first
// launch therefore gives a stored 1, a muted group, a toggle that is off and the off sprite.
TEST_F(SettingsTogglesTest, MuteTogglesStoreTheFlagAndShowItAfterARelaunch) {
    struct Case {
        const char* key;
        AddControls add;
        std::function<AppCore::IAudioGroup*(AppCore::IAudioGroupManager&)> group;
        std::function<AppCore::IAudioGroup*(AppCore::IAudioGroupManager&)> other;
    };
    // Each row names the preference key, the control, the group it must mute and the group it must
    // leave alone; the two rows swap those groups.
    const Case cases[] = {
        {AudioSettingsManager::IsDefaultMutedKey, [](SceneObject& o) { o.AddComponent<SoundToggle>(); },
         [](auto& g) { return g.DefaultGroup(); }, [](auto& g) { return g.MusicGroup(); }},
        {AudioSettingsManager::IsMusicMutedKey, [](SceneObject& o) { o.AddComponent<MusicToggle>(); },
         [](auto& g) { return g.MusicGroup(); }, [](auto& g) { return g.DefaultGroup(); }},
    };
    for (const Case& c : cases) {
        // Captures the current row by reference and is used for both launches of that row, so it
        // must not outlive the loop pass.
        const AddControls withSprites = [&](SceneObject& o) {
            c.add(o);
            o.AddComponent<ImageToggle>()->SetSprites(&on, &off);
        };
        Toggle* toggle = Launch(withSprites);
        EXPECT_TRUE(toggle->IsOn()) << c.key << ": first launch shows on";
        EXPECT_EQ(image->GetSprite(), &on);

        Tap();
        EXPECT_EQ(Stored(c.key), 1) << c.key;
        EXPECT_TRUE(c.group(Groups())->Settings().Mute()) << c.key;
        EXPECT_FALSE(c.other(Groups())->Settings().Mute()) << c.key << ": the other group is left alone";
        EXPECT_FALSE(toggle->IsOn()) << c.key;
        EXPECT_EQ(image->GetSprite(), &off) << c.key;

        toggle = Launch(withSprites);
        EXPECT_TRUE(c.group(Groups())->Settings().Mute()) << c.key;
        EXPECT_FALSE(toggle->IsOn()) << c.key << ": the stored setting shows after a relaunch";
        EXPECT_EQ(image->GetSprite(), &off) << c.key;

        // A change from elsewhere shows too.
        AppCore::AudioContainerExtensions::SetMute(c.group(Groups()), false);
        EXPECT_TRUE(toggle->IsOn()) << c.key;
        EXPECT_EQ(Stored(c.key), 0) << c.key;
    }
}

// The stored value of -1 at the end shows that the tap wrote nothing at all, not merely the same
// setting again.
TEST_F(SettingsTogglesTest, ToggleThatTakesNoClicksChangesNothing) {
    Toggle* toggle = Launch([](SceneObject& o) { o.AddComponent<SoundToggle>(); });
    toggle->SetInteractable(false);
    Tap();
    EXPECT_FALSE(Groups().DefaultGroup()->Settings().Mute());
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_EQ(Stored(AudioSettingsManager::IsDefaultMutedKey), -1);
}

// Here the stored value has the same sense as the toggle, unlike the mute flags: switching off
// stores 0.
TEST_F(SettingsTogglesTest, VibrationToggleFlipsTheStoredHapticsSwitch) {
    Toggle* toggle = Launch([](SceneObject& o) { o.AddComponent<VibrationToggle>(); });
    EXPECT_TRUE(toggle->IsOn()) << "on with a back end on the first launch";
    Tap();
    EXPECT_FALSE(VibroManager::Instance()->Enabled());
    EXPECT_FALSE(toggle->IsOn());
    EXPECT_EQ(Stored(VibroManager::EnabledPrefsKey), 0);

    toggle = Launch([](SceneObject& o) { o.AddComponent<VibrationToggle>(); });
    EXPECT_FALSE(toggle->IsOn()) << "the stored switch shows after a relaunch";
    Tap();
    EXPECT_TRUE(VibroManager::Instance()->Enabled());
    EXPECT_TRUE(toggle->IsOn());
    VibroManager::Instance()->SetEnabled(false);
    EXPECT_FALSE(toggle->IsOn()) << "a change from elsewhere shows";
}

TEST_F(SettingsTogglesTest, VibroToggleAndSfxTogglePlayOnAClick) {
    Toggle* toggle = Launch([](SceneObject& o) {
        o.AddComponent<VibroToggle>()->SetVibroType(AppCore::VibroType::ImpactHeavy);
        o.AddComponent<SfxToggle>()->SetClip(
            SoundClip::FromFloat("tick", std::vector<float>(500, 0.0f), 1, 1000), 0.5f, 1.2f);
    });
    // Counted after the launch, so effects from setting up cannot pass for the effect of the tap.
    const size_t effects = android->Effects().size();
    Tap();
    EXPECT_GT(android->Effects().size(), effects);
    // The clip is made inside the setup function and no pointer to it is kept, so the stream is
    // looked up by clip name.
    AppCore::IAudioStream* tick = Groups().GetStreamByClip(std::optional<std::string>("tick"));
    ASSERT_NE(tick, nullptr);
    EXPECT_FLOAT_EQ(tick->Settings().Volume(), 0.5f);
    EXPECT_FLOAT_EQ(tick->Settings().Pitch(), 1.2f);

    toggle->SetInteractable(false);
    const size_t before = android->Effects().size();
    Tap();
    EXPECT_EQ(android->Effects().size(), before);
}

TEST_F(SettingsTogglesTest, ImageToggleShowsTheSpriteOfTheState) {
    Image* other = nullptr;
    Toggle* toggle = Launch([&](SceneObject& o) {
        other = o.CreateChild("Icon")->AddComponent<Image>();
        auto* swap = o.AddComponent<ImageToggle>();
        // With a target set, the swap goes to the child icon, and the Image that Launch put on the
        // toggle itself keeps no sprite.
        swap->SetTargetImage(other);
        swap->SetSprites(&on, &off);
    });
    EXPECT_EQ(other->GetSprite(), &on);
    EXPECT_EQ(image->GetSprite(), nullptr) << "an authored image is the one swapped";
    toggle->SetIsOn(false);
    EXPECT_EQ(other->GetSprite(), &off);
    // The toggle was switched off from code just above, so this tap turns it back on; both ways of
    // changing it must swap the sprite.
    Tap();
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_EQ(other->GetSprite(), &on);

    // Without an image anywhere nothing is shown or swapped.
    SceneObject* bare = R().CreateObject("Bare");
    Toggle* plain = bare->AddComponent<Toggle>();
    // There is nothing to assert here: the case passes if the change and the following frame run
    // without an image to write to.
    bare->AddComponent<ImageToggle>()->SetSprites(&on, &off);
    plain->SetIsOn(false);
    Frames(1);
}

}  // namespace
