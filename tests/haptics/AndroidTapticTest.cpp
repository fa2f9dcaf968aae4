/*
 * Plays haptic effects against a fake Android platform that records every call as text, then
 * compares the recording with the expected list. From API 26 effects go through VibrationEffect
 * with an amplitude; below that, or when that class or its objects can't be had, the library uses
 * plain vibrate calls where it can. The library remembers what it finds for the length of a run,
 * so a test that changes the platform midway has to call Relaunch and then Install before playing.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FakeAndroid.h"
#include "RuntimeFixture.h"
#include "engine/android/AndroidBridge.h"
#include "haptics/AndroidTaptic.h"
#include "haptics/Taptic.h"

using namespace Engine;
using Quorvex::AndroidTaptic;
using Quorvex::Taptic;
using Calls = std::vector<std::string>;

namespace {
// This is the class written as a JNI type, the form it takes inside method signatures. The strings
// below are built from it, so it has to be defined before them.
const std::string kEffect = "Landroid/os/VibrationEffect;";
const std::string kVibrateEffect = "vibrate(" + kEffect + ")V #5";

class AndroidTapticTest : public RuntimeFixture {
protected:
    // The bridge takes ownership of the fake, so the reference is taken before the move and lasts
    // only as long as the bridge keeps this platform. After another Install, use the newly
    // returned reference.
    FakeAndroid& Install(const std::string& os = "Android OS 8.0.0 / API-26 (OPR6)") {
        auto fake = std::make_unique<FakeAndroid>();
        fake->operatingSystem = os;
        FakeAndroid& ref = *fake;
        R().GetModule<AndroidBridge>().SetPlatform(std::move(fake));
        return ref;
    }
};

// Holds the full call sequence expected at each API level, so an extra call fails as surely as a
// missing one.
struct EffectCase {
    const char* name;
    void (*play)();
    Calls api26;
    Calls api25;
};

// One-shots carry milliseconds and amplitude: Medium is 40 ms at 120. Waveforms carry timings that
// start with a pause, matching amplitudes and the repeat index, where -1 means play once. Success
// waits 0, vibrates 20 ms at 40, pauses 20 and vibrates 80 ms at 255. At API 25 the amplitudes are
// dropped and only the lengths remain. Vibrate and Default make the same call at both levels.
const std::vector<EffectCase> kEffects = {
    {"Selection", Taptic::Selection,
     {"FindClass android.os.VibrationEffect", "createOneShot(JI)" + kEffect + " 20 40", kVibrateEffect},
     {"vibrate(J)V 20"}},
    {"Light", Taptic::Light,
     {"FindClass android.os.VibrationEffect", "createOneShot(JI)" + kEffect + " 20 40", kVibrateEffect},
     {"vibrate(J)V 20"}},
    {"Medium", Taptic::Medium,
     {"FindClass android.os.VibrationEffect", "createOneShot(JI)" + kEffect + " 40 120", kVibrateEffect},
     {"vibrate(J)V 40"}},
    {"Heavy", Taptic::Heavy,
     {"FindClass android.os.VibrationEffect", "createOneShot(JI)" + kEffect + " 80 255", kVibrateEffect},
     {"vibrate(J)V 80"}},
    {"Success", Taptic::Success,
     {"FindClass android.os.VibrationEffect", "createWaveform([J[II)" + kEffect + " [0,20,20,80] [0,40,0,255] -1",
      kVibrateEffect},
     {"vibrate([JI)V [0,20,20,80] -1"}},
    {"Warning", Taptic::Warning,
     {"FindClass android.os.VibrationEffect", "createWaveform([J[II)" + kEffect + " [0,80,20,40] [0,255,0,120] -1",
      kVibrateEffect},
     {"vibrate([JI)V [0,80,20,40] -1"}},
    {"Failure", Taptic::Failure,
     {"FindClass android.os.VibrationEffect",
      "createWaveform([J[II)" + kEffect + " [0,40,20,40,20,80,20,20] [0,120,0,120,0,255,0,40] -1", kVibrateEffect},
     {"vibrate([JI)V [0,40,20,40,20,80,20,20] -1"}},
    {"Vibrate", Taptic::Vibrate, {"vibrate(J)V 40"}, {"vibrate(J)V 40"}},
    {"Default", Taptic::Default, {"VibrateDefault"}, {"VibrateDefault"}},
};
}  // namespace

TEST_F(AndroidTapticTest, StartUpFindsActivityAndVibrator) {
    FakeAndroid& android = Install();
    EXPECT_EQ(AndroidTaptic::AndroidVibrator(), FakeAndroid::Vibrator);
    EXPECT_EQ(AndroidTaptic::CurrentActivity(), FakeAndroid::Activity);
    // Both getters together cause just these three lookups, in this order: the service is asked of
    // the activity, and the activity comes from the player class. Asking for the activity
    // afterwards adds no call.
    EXPECT_EQ(android.calls, (Calls{"FindClass " + std::string(AndroidBridge::PlayerClassName),
                                    "GetStatic currentActivity",
                                    "getSystemService(Ljava/lang/String;)Ljava/lang/Object; \"vibrator\""}));
}

TEST_F(AndroidTapticTest, EveryEffectAtApiLevels26And25) {
    for (const EffectCase& c : kEffects) {
        for (bool modern : {true, false}) {
            // Without a new run the effect class would already be known, and the FindClass entry
            // that opens most of the API 26 lists would be missing from the second effect on.
            Relaunch();
            FakeAndroid& android = Install(modern ? "Android OS 8.0.0 / API-26 (OPR6)" : "Android OS 7.1.2 / API-25 (N2G47)");
            c.play();
            EXPECT_EQ(android.Effects(), modern ? c.api26 : c.api25) << c.name << (modern ? " at 26" : " at 25");
        }
    }
}

// A one-shot and a waveform share the same lookup, so the second effect goes straight to building
// its own.
TEST_F(AndroidTapticTest, EffectClassIsLoadedOncePerRun) {
    FakeAndroid& android = Install();
    Taptic::Light();
    Taptic::Success();
    EXPECT_EQ(std::count(android.calls.begin(), android.calls.end(), "FindClass android.os.VibrationEffect"), 1);
}

TEST_F(AndroidTapticTest, MissingPiecesFallBackOrDoNothing) {
    {
        FakeAndroid& android = Install();
        android.hasEffectClass = false;
        Taptic::Medium();
        Taptic::Warning();  // a waveform has no fallback
        // The class is looked up once even though the lookup fails: Medium falls back to a plain
        // 40 ms and Warning adds nothing, not even a second lookup.
        EXPECT_EQ(android.Effects(), (Calls{"FindClass android.os.VibrationEffect", "vibrate(J)V 40"}));
    }
    {
        Relaunch();  // the library found out the class is missing
        FakeAndroid& android = Install();
        // Here the class is found but no effect object can be built from it. Heavy records the
        // lookup, the failed createOneShot and then the plain 80 ms call at index 2. Failure
        // records its createWaveform and stops there, so that entry is the last.
        android.effectsBuild = false;
        Taptic::Heavy();
        Taptic::Failure();
        EXPECT_EQ(android.Effects().back(), "createWaveform([J[II)" + kEffect +
                                                " [0,40,20,40,20,80,20,20] [0,120,0,120,0,255,0,40] -1");
        EXPECT_EQ(android.Effects()[2], "vibrate(J)V 80");
    }
}

TEST_F(AndroidTapticTest, NoVibratorMeansNothingIsVibrated) {
    FakeAndroid& android = Install();
    android.hasVibrator = false;
    // Default is left out because it is played by VibrateDefault and not through the vibrator
    // object.
    for (const EffectCase& c : kEffects)
        if (std::string(c.name) != "Default") c.play();
    // rfind with position 0 can match only at the start of the text, so this asks whether the call
    // begins with "vibrate".
    for (const std::string& call : android.calls) EXPECT_NE(call.rfind("vibrate", 0), 0u) << call;
}

TEST_F(AndroidTapticTest, SwitchedOffPlaysNothing) {
    FakeAndroid& android = Install();
    Taptic::tapticOn = false;
    for (const EffectCase& c : kEffects) c.play();
    // The whole recording is checked, not just the effects: while switched off, the library does
    // not even look up the activity or the vibrator.
    EXPECT_TRUE(android.calls.empty());
}

// The number is taken from behind the dash, so "Android OS 14 / API-34" gives 34 and not 14.
// Spaces around it are accepted, as in "x- 7 y", and text without a number there gives -1.
TEST_F(AndroidTapticTest, ApiLevelParsing) {
    struct Case {
        const char* os;
        int level;
    };
    for (const Case& c : {Case{"Android OS 8.0.0 / API-26 (OPR6)", 26}, Case{"Android OS 4.4 / API-19 (KOT49H)", 19},
                          Case{"Android OS 14 / API-34 (UP1A)", 34}, Case{"x- 7 y", 7}, Case{"API-100", 100},
                          Case{"no level here", -1}, Case{"API-ab", -1}, Case{"API-", -1}})
        EXPECT_EQ(AndroidTaptic::ParseSDKVersion(c.os), c.level) << c.os;
}

TEST_F(AndroidTapticTest, UnreadableApiLevelUsesThePlainVibratorAndWarnsOnce) {
    FakeAndroid& android = Install("Android OS unknown");
    Taptic::Medium();
    Taptic::Light();
    // Parsing reports failure as -1, but the version the library then works with is 0. That is
    // below 26, so both effects take the plain path, and the second one does not warn again.
    EXPECT_EQ(AndroidTaptic::AndroidSDKVersion(), 0);
    EXPECT_EQ(android.Effects(), (Calls{"vibrate(J)V 40", "vibrate(J)V 20"}));
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
}

// No platform is installed here. Effects must do nothing and log nothing at any level, since this
// is the normal state on a desktop.
TEST_F(AndroidTapticTest, DesktopHasNoAndroidAndStaysQuiet) {
    Taptic::Medium();
    Taptic::Success();
    Taptic::Default();
    EXPECT_FALSE(AndroidTaptic::AndroidVibrator());
    EXPECT_EQ(log.Lines().size(), 0u);
}
