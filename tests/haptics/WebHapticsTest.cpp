/*
 * Drives the haptics library through the Android bridge with the web implementation behind it, and
 * records each pattern that would go to the browser. Install must come before the first effect,
 * and again after Relaunch. The last test calls the web implementation directly, to check its
 * handles and limits without the library in between.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "RuntimeFixture.h"
#include "engine/android/AndroidBridge.h"
#include "engine/platform/WebHaptics.h"
#include "haptics/Taptic.h"

using Engine::WebHaptics;
using Quorvex::Taptic;
using Pattern = std::vector<int>;

namespace {
// The library plays through the web side as it does on a phone; what reaches navigator.vibrate
// is recorded.
class WebHapticsTest : public RuntimeFixture {
protected:
    // The callback holds a pointer to this fixture and appends to its list, so it must not be
    // called once the fixture is gone. The switch is static and shared by every test, so it is set
    // here instead of relying on its last value.
    void Install(bool canVibrate) {
        R().GetModule<Engine::AndroidBridge>().SetPlatform(
            std::make_unique<WebHaptics>([this](const Pattern& p) { calls.push_back(p); }, canVibrate));
        Taptic::tapticOn = true;
    }
    std::vector<Pattern> calls;
};
}  // namespace

TEST_F(WebHapticsTest, EveryEffectReachesTheBrowserWithTheLibrarysLengths) {
    // Success is [0,20,20,80] on Android and arrives as {0,0,20,20,80}: vibrate 0, pause 0,
    // vibrate 20, pause 20, vibrate 80. One-shots need no leading 0.
    struct Case {
        const char* name;
        void (*play)();
        Pattern expected;
    };
    // navigator.vibrate starts with a vibration, Android's timings with a pause: a 0 ms
    // vibration in front keeps the waveforms' lengths in place.
    const std::vector<Case> cases = {
        {"Selection", &Taptic::Selection, {20}},
        {"Light", &Taptic::Light, {20}},
        {"Medium", &Taptic::Medium, {40}},
        {"Heavy", &Taptic::Heavy, {80}},
        {"Vibrate", &Taptic::Vibrate, {40}},
        {"Success", &Taptic::Success, {0, 0, 20, 20, 80}},
        {"Warning", &Taptic::Warning, {0, 0, 80, 20, 40}},
        {"Failure", &Taptic::Failure, {0, 0, 40, 20, 40, 20, 80, 20, 20}},
        {"Default", &Taptic::Default, {WebHaptics::kDefaultMilliseconds}},
    };
    Install(true);
    for (const Case& c : cases) {
        calls.clear();
        c.play();
        // Stops the test when nothing was recorded, because calls[0] on an empty list is
        // undefined.
        ASSERT_EQ(calls.size(), 1u) << c.name;
        EXPECT_EQ(calls[0], c.expected) << c.name;
    }
}

TEST_F(WebHapticsTest, TheVibrationToggleAndABrowserWithoutVibrationKeepItSilent) {
    Install(true);
    Taptic::tapticOn = false;
    Taptic::Medium();
    Taptic::Warning();
    EXPECT_TRUE(calls.empty()) << "switched off";
    Taptic::tapticOn = true;
    Taptic::Medium();
    // Exactly one entry: the effects played while switched off were dropped, not kept for later.
    EXPECT_EQ(calls.size(), 1u);

    Relaunch();
    // Removes the pattern recorded before the relaunch, so the list can be expected to stay empty.
    calls.clear();
    Install(false);
    Taptic::Medium();
    Taptic::Success();
    Taptic::Default();
    EXPECT_TRUE(calls.empty()) << "no navigator.vibrate";
}

TEST_F(WebHapticsTest, OnlyItsOwnVibratorPlaysAndLengthsAreBounded) {
    WebHaptics web([this](const Pattern& p) { calls.push_back(p); }, true);
    // Follows the same path as the library: player class, current activity, then the vibrator
    // service. Each handle is needed for the next call.
    const Engine::AndroidObject player = web.FindClass(Engine::AndroidBridge::PlayerClassName);
    const Engine::AndroidObject activity = web.GetStaticObjectField(player, "currentActivity", "Landroid/app/Activity;");
    const Engine::AndroidObject vibrator = web.CallObjectMethod(activity, "getSystemService", "", {std::string("vibrator")});
    ASSERT_TRUE(vibrator);
    EXPECT_FALSE(web.CallObjectMethod(activity, "getSystemService", "", {std::string("window")}));
    EXPECT_FALSE(web.FindClass("android.os.VibrationEffect")) << "no effects: the one-shots stay plain";
    web.CallVoidMethod(activity, "vibrate", "(J)V", {std::int64_t{50}});
    EXPECT_TRUE(calls.empty()) << "not the vibrator";
    // 2^40 ms does not fit in an int, and its low 32 bits are all zero, so narrowing it before
    // limiting it would give 0 instead of the maximum.
    web.CallVoidMethod(vibrator, "vibrate", "(J)V", {std::int64_t{1} << 40});
    web.CallVoidMethod(vibrator, "vibrate", "(J)V", {std::int64_t{-5}});
    // Cancelling also sends a pattern, a single 0, which makes the browser stop vibrating.
    web.CallVoidMethod(vibrator, "cancel", "()V", {});
    ASSERT_EQ(calls.size(), 3u);
    // The braces make a list holding this one length; parentheses would make a list with that many
    // zeros.
    EXPECT_EQ(calls[0], Pattern{WebHaptics::kMaxMilliseconds});
    EXPECT_EQ(calls[1], Pattern{0});
    EXPECT_EQ(calls[2], Pattern{0});
}
