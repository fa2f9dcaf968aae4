/*
 * Runs the vibration switch end to end, from stored preference through the manager to the calls a
 * fake Android platform records. The tests go through Launch, which starts a new runtime over one
 * preference file, so a value stored before a relaunch is what the next manager reads. The static
 * Taptic::tapticOn mirrors the preference, and the tests check both along with the recorded calls.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FakeAndroid.h"
#include "RuntimeFixture.h"
#include "appcore/vibration/VibroManager.h"
#include "engine/PreferenceStore.h"
#include "engine/android/AndroidBridge.h"
#include "haptics/Taptic.h"

using namespace Engine;
using AppCore::VibroManager;
using AppCore::VibroType;
using Quorvex::Taptic;

namespace {
// Tests read the store under this key with a fallback of -1, which tells a missing value from a
// stored 0.
constexpr const char* kKey = "AppCore.VibroManager.Enabled";
const std::string kSettings = R"({"vibro": {"enabled": true, "client": "QuorvexVibroClient"}})";

/// Each launch is a new runtime over the same preference file, with the game's settings.
class VibroManagerTest : public RuntimeFixture {
protected:
    VibroManagerTest() { UseStoreFile(); }

    // Settings and the fake platform go in before the component is added, because the manager
    // reads its setup as it initialises. The returned reference belongs to the current runtime, so
    // don't use it after the next Launch.
    VibroManager& Launch(const std::string& settings = kSettings) {
        Relaunch();
        runtime->GetResources().SetRoot("");
        runtime->GetResources().AddText("AppCoreSettings", settings);
        runtime->GetResources().AddText("QuorvexVibroClient", R"({"type": "QuorvexVibroClient"})");
        auto fake = std::make_unique<FakeAndroid>();
        // Taken before the move, which leaves the unique_ptr empty.
        android = fake.get();
        runtime->GetModule<AndroidBridge>().SetPlatform(std::move(fake));
        return *runtime->CreateObject("VibroManager")->AddComponent<VibroManager>();
    }

    // Not owned: the bridge holds the fake, and each Launch points this at a new one.
    FakeAndroid* android = nullptr;
};
}  // namespace

TEST_F(VibroManagerTest, FirstLaunchIsOnAndPlays) {
    VibroManager& manager = Launch();
    // Reading the default must not write it: the switch is on while the key is still absent.
    EXPECT_FALSE(runtime->Prefs().HasKey(kKey));
    EXPECT_TRUE(manager.Enabled());
    EXPECT_TRUE(Taptic::tapticOn);
    manager.Call(VibroType::ImpactMedium);
    EXPECT_EQ(android->Effects().back(), "vibrate(Landroid/os/VibrationEffect;)V #5");
}

TEST_F(VibroManagerTest, SwitchingOffPersistsAcrossRelaunch) {
    VibroManager& manager = Launch();
    std::vector<bool> heard;
    manager.OnEnabled.AddUnowned([&](bool on) { heard.push_back(on); });
    manager.SetEnabled(false);
    EXPECT_EQ(heard, std::vector<bool>{false});
    EXPECT_EQ(runtime->Prefs().GetInt(kKey, -1), 0);
    EXPECT_FALSE(Taptic::tapticOn);
    EXPECT_FALSE(manager.Enabled());
    manager.Call(VibroType::ImpactHeavy);  // reaches the library, which stays silent
    EXPECT_TRUE(android->calls.empty());

    VibroManager& relaunched = Launch();
    EXPECT_FALSE(Taptic::tapticOn);  // Init copied the stored 0 into the library's switch
    EXPECT_FALSE(relaunched.Enabled());
    relaunched.Call(VibroType::ImpactLight);
    EXPECT_TRUE(android->calls.empty());

    relaunched.SetEnabled(true);
    EXPECT_EQ(runtime->Prefs().GetInt(kKey, -1), 1);
    EXPECT_TRUE(relaunched.Enabled());
}

TEST_F(VibroManagerTest, StoredValuesOtherThanOneReadOff) {
    Launch();
    // Only a stored 1 means on, so 2 and -1 read as off just like 0.
    for (int stored : {0, 2, -1}) {
        runtime->Prefs().SetInt(kKey, stored);
        EXPECT_FALSE(VibroManager::EnabledPrefs()) << stored;
    }
    runtime->Prefs().SetFloat(kKey, 1.0f);  // wrong type reads as the default
    EXPECT_TRUE(VibroManager::EnabledPrefs());
}

TEST_F(VibroManagerTest, EveryKindReachesItsEffect) {
    struct Case {
        VibroType type;
        const char* lastCall;
    };
    // The final call is the same for all effect kinds; what differs is the call before it, which
    // builds the effect.
    const std::string effect = "vibrate(Landroid/os/VibrationEffect;)V #5";
    VibroManager& manager = Launch();
    // A one-shot takes milliseconds and strength, so "20 40" is 20 ms at 40. A waveform pairs its
    // two arrays by index: success waits 0 ms, plays 20 ms at 40, rests 20 ms, then plays 80 ms at
    // 255. The closing -1 means no repeat.
    for (const Case& c : {Case{VibroType::ImpactLight, "createOneShot(JI)Landroid/os/VibrationEffect; 20 40"},
                          Case{VibroType::ImpactMedium, "createOneShot(JI)Landroid/os/VibrationEffect; 40 120"},
                          Case{VibroType::ImpactHeavy, "createOneShot(JI)Landroid/os/VibrationEffect; 80 255"},
                          Case{VibroType::Selection, "createOneShot(JI)Landroid/os/VibrationEffect; 20 40"},
                          Case{VibroType::NotificationSuccess,
                               "createWaveform([J[II)Landroid/os/VibrationEffect; [0,20,20,80] [0,40,0,255] -1"},
                          Case{VibroType::NotificationWarning,
                               "createWaveform([J[II)Landroid/os/VibrationEffect; [0,80,20,40] [0,255,0,120] -1"},
                          Case{VibroType::NotificationError,
                               "createWaveform([J[II)Landroid/os/VibrationEffect; [0,40,20,40,20,80,20,20] "
                               "[0,120,0,120,0,255,0,40] -1"}}) {
        android->calls.clear();
        manager.Call(c.type);
        const std::vector<std::string> effects = android->Effects();
        // Stops here if fewer than two were recorded, since size() - 2 would wrap around below.
        ASSERT_GE(effects.size(), 2u);
        EXPECT_EQ(effects[effects.size() - 2], c.lastCall);
        EXPECT_EQ(effects.back(), effect);
    }
    // Vibrate builds no effect object, so the whole call list is compared, not just its last two
    // entries.
    android->calls.clear();
    manager.Call(VibroType::Vibrate);
    EXPECT_EQ(android->calls, std::vector<std::string>{"vibrate(J)V 40"});
    android->calls.clear();
    // An unlisted value still vibrates, through the platform's default.
    manager.Call(static_cast<VibroType>(42));
    EXPECT_EQ(android->calls, std::vector<std::string>{"VibrateDefault"});
}

TEST_F(VibroManagerTest, WithoutBackEndHapticsAreOffButTheSwitchIsStored) {
    // Two ways to end up without a client: no vibro section at all, or one that names a client but
    // is disabled.
    for (const std::string& settings : {std::string("{}"), std::string(R"({"vibro": {"enabled": false, "client": "QuorvexVibroClient"}})")}) {
        VibroManager& manager = Launch(settings);
        EXPECT_EQ(manager.Client(), nullptr) << settings;
        EXPECT_FALSE(manager.Enabled());
        manager.Call(VibroType::ImpactHeavy);
        EXPECT_TRUE(android->calls.empty());
        int raised = 0;
        manager.OnEnabled.AddUnowned([&](bool) { ++raised; });
        manager.SetEnabled(false);
        EXPECT_EQ(raised, 1);
        EXPECT_EQ(runtime->Prefs().GetInt(kKey, -1), 0);
        // Without this the second pass would start from a stored 0, and Enabled() could be false
        // for that reason alone.
        runtime->Prefs().DeleteKey(kKey);
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}
