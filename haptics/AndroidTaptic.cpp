/*
 * Drives the Android vibrator through the engine's Java bridge. A haptic type is turned into a
 * single pulse or a pattern, and the API level then decides the route: up to 25 the vibrator gets
 * the bare duration or pattern, from 26 a VibrationEffect that also carries strength is created
 * and played. EnsureStarted has to run before the vibrator is used. What the lookups find is kept
 * in g_state, and failed lookups are remembered as well, so they are not repeated during a run.
 */
#include "haptics/AndroidTaptic.h"

#include <algorithm>
#include <cctype>

#include "engine/Log.h"
#include "engine/StaticReset.h"
#include "engine/android/AndroidBridge.h"

namespace Quorvex {
namespace {
constexpr const char* kEffectClassName = "android.os.VibrationEffect";
constexpr const char* kEffectType = "Landroid/os/VibrationEffect;";

// Times alternate between pause and pulse, beginning with a pause of 0 so it starts at once: a
// light pulse, a gap of light length, a heavy pulse.
const std::vector<std::int64_t> kSuccessPattern{0, AndroidTaptic::LightDuration, AndroidTaptic::LightDuration,
                                                AndroidTaptic::HeavyDuration};
// One strength per entry of the pattern, with 0 for the pauses. Both lists must keep the same
// length, or Android refuses the waveform.
const std::vector<std::int32_t> kSuccessPatternAmplitude{0, AndroidTaptic::LightAmplitude, 0,
                                                         AndroidTaptic::HeavyAmplitude};
const std::vector<std::int64_t> kWarningPattern{0, AndroidTaptic::HeavyDuration, AndroidTaptic::LightDuration,
                                                AndroidTaptic::MediumDuration};
const std::vector<std::int32_t> kWarningPatternAmplitude{0, AndroidTaptic::HeavyAmplitude, 0,
                                                         AndroidTaptic::MediumAmplitude};
// Four pulses, medium, medium, heavy and light, with gaps of light length between them.
const std::vector<std::int64_t> kFailurePattern{
    0, AndroidTaptic::MediumDuration, AndroidTaptic::LightDuration, AndroidTaptic::MediumDuration,
    AndroidTaptic::LightDuration, AndroidTaptic::HeavyDuration, AndroidTaptic::LightDuration,
    AndroidTaptic::LightDuration};
const std::vector<std::int32_t> kFailurePatternAmplitude{0, AndroidTaptic::MediumAmplitude, 0,
                                                         AndroidTaptic::MediumAmplitude, 0,
                                                         AndroidTaptic::HeavyAmplitude, 0,
                                                         AndroidTaptic::LightAmplitude};

// What the library has found out during this run; a new runtime starts over.
struct State {
    // Means the lookup was tried, not that a vibrator was found.
    bool started = false;
    // -1 stands for not read yet; 0 is a real answer, stored when the level could not be read.
    int sdkVersion = -1;
    bool effectClassLoaded = false;
    Engine::AndroidObject currentActivity;
    Engine::AndroidObject androidVibrator;
    Engine::AndroidObject vibrationEffectClass;
    // The effect created last; a failed creation leaves it empty.
    Engine::AndroidObject vibrationEffect;
};
State g_state;
Engine::StaticReset g_resetState(g_state);

Engine::AndroidPlatform& Platform() { return Engine::AndroidBridge::Current(); }

// Plays the effect just created, when there is one and a vibrator to play it on.
void PlayCurrentEffect() {
    if (g_state.vibrationEffect && g_state.androidVibrator)
        Platform().CallVoidMethod(g_state.androidVibrator, "vibrate", std::string("(") + kEffectType + ")V",
                                  {g_state.vibrationEffect});
}
}  // namespace

void AndroidTaptic::EnsureStarted() {
    if (g_state.started) return;
    // Set before the lookups, so a device without a vibrator is asked only once. Each later step
    // needs the one before it: class, activity, vibrator. A break in that chain leaves the
    // vibrator empty, and the calls below then do nothing.
    g_state.started = true;
    Engine::AndroidPlatform& android = Platform();
    const Engine::AndroidObject player = android.FindClass(Engine::AndroidBridge::PlayerClassName);
    if (player) g_state.currentActivity = android.GetStaticObjectField(player, "currentActivity", "Landroid/app/Activity;");
    if (g_state.currentActivity)
        g_state.androidVibrator = android.CallObjectMethod(g_state.currentActivity, "getSystemService",
                                                           "(Ljava/lang/String;)Ljava/lang/Object;", {std::string("vibrator")});
}

Engine::AndroidObject AndroidTaptic::CurrentActivity() {
    EnsureStarted();
    return g_state.currentActivity;
}
Engine::AndroidObject AndroidTaptic::AndroidVibrator() {
    EnsureStarted();
    return g_state.androidVibrator;
}
// Does not load the class itself: empty until a call that needs an effect has run
// LoadVibrationEffectClass.
Engine::AndroidObject AndroidTaptic::VibrationEffectClass() { return g_state.vibrationEffectClass; }
Engine::AndroidObject AndroidTaptic::VibrationEffect() { return g_state.vibrationEffect; }

// Takes the up to three characters after the first dash. A text containing "API-33 (" gives "33 ",
// trimmed to "33" and returned as 33; -1 means no number was found.
int AndroidTaptic::ParseSDKVersion(const std::string& operatingSystem) {
    const size_t dash = operatingSystem.find('-');
    if (dash == std::string::npos) return -1;
    // A dash at the very end is fine: the substring is then empty and the result -1.
    std::string digits = operatingSystem.substr(dash + 1, 3);
    // The unsigned char parameter matters, since isspace is undefined for negative char values.
    const auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    digits.erase(digits.begin(), std::find_if(digits.begin(), digits.end(), notSpace));
    // Searches from the back; base() turns the reverse position into the one just after the last
    // non-space.
    digits.erase(std::find_if(digits.rbegin(), digits.rend(), notSpace).base(), digits.end());
    if (digits.empty()) return -1;
    int value = 0;
    for (char c : digits) {
        // One stray character rejects the whole text, so "33(" gives -1 and not 33. Three digits
        // at most also keep the value from overflowing.
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

int AndroidTaptic::AndroidSDKVersion() {
    if (g_state.sdkVersion != -1) return g_state.sdkVersion;
    Engine::AndroidPlatform& android = Platform();
    const std::string os = android.OperatingSystem();
    const int parsed = ParseSDKVersion(os);
    if (parsed < 0) {
        // The oldest level keeps every call on the plain vibrator, which any device has.
        if (android.IsAvailable())
            Engine::Log::Warning("Couldn't read the Android API level from '" + os + "'; assuming the oldest");
        // Storing 0 and not -1 ends the search here, so the text is parsed and the warning logged
        // once.
        g_state.sdkVersion = 0;
    } else {
        g_state.sdkVersion = parsed;
    }
    return g_state.sdkVersion;
}

bool AndroidTaptic::LoadVibrationEffectClass() {
    if (!g_state.effectClassLoaded) {
        // Marked before the search, so a class that is missing is not looked for on each
        // vibration.
        g_state.effectClassLoaded = true;
        g_state.vibrationEffectClass = Platform().FindClass(kEffectClassName);
    }
    return static_cast<bool>(g_state.vibrationEffectClass);
}

void AndroidTaptic::Haptic(HapticTypes type) {
    EnsureStarted();
    switch (type) {
        // Selection shares the light pulse.
        case HapticTypes::Selection:
        case HapticTypes::LightImpact: AndroidVibrate(LightDuration, LightAmplitude); break;
        case HapticTypes::MediumImpact: AndroidVibrate(MediumDuration, MediumAmplitude); break;
        case HapticTypes::HeavyImpact: AndroidVibrate(HeavyDuration, HeavyAmplitude); break;
        // The last argument is the pattern index to repeat from; -1 plays it once.
        case HapticTypes::Success: AndroidVibrate(kSuccessPattern, kSuccessPatternAmplitude, -1); break;
        case HapticTypes::Warning: AndroidVibrate(kWarningPattern, kWarningPatternAmplitude, -1); break;
        case HapticTypes::Failure: AndroidVibrate(kFailurePattern, kFailurePatternAmplitude, -1); break;
    }
}

// Gives no strength, so it takes the plain duration call at every API level.
void AndroidTaptic::Vibrate() { AndroidVibrate(MediumDuration); }

void AndroidTaptic::AndroidVibrate(std::int64_t milliseconds) {
    EnsureStarted();
    // The signature picks Android's vibrate(long) overload, hence the 64-bit duration.
    if (g_state.androidVibrator) Platform().CallVoidMethod(g_state.androidVibrator, "vibrate", "(J)V", {milliseconds});
}

void AndroidTaptic::AndroidVibrate(std::int64_t milliseconds, std::int32_t amplitude) {
    EnsureStarted();
    // The order matters: on API 25 and below the effect class is not even searched for.
    if (AndroidSDKVersion() <= 25 || !LoadVibrationEffectClass()) {
        AndroidVibrate(milliseconds);
        return;
    }
    g_state.vibrationEffect = Platform().CallStaticObjectMethod(g_state.vibrationEffectClass, "createOneShot",
                                                                std::string("(JI)") + kEffectType, {milliseconds, amplitude});
    // When no effect could be made, the pulse still plays by duration alone, without its strength.
    // With no vibrator the fallback does nothing either.
    if (!g_state.vibrationEffect || !g_state.androidVibrator) {
        AndroidVibrate(milliseconds);
        return;
    }
    PlayCurrentEffect();
}

void AndroidTaptic::AndroidVibrate(const std::vector<std::int64_t>& pattern, const std::vector<std::int32_t>& amplitudes,
                                   std::int32_t repeat) {
    // The signature stands for long array, int array, int, and must match the order and types of
    // the arguments beside it.
    AndroidWaveform(pattern, repeat, std::string("([J[II)") + kEffectType, {pattern, amplitudes, repeat});
}

void AndroidTaptic::AndroidVibrate(const std::vector<std::int64_t>& pattern, std::int32_t repeat) {
    // Without strengths, Android uses the default one for the pulses.
    AndroidWaveform(pattern, repeat, std::string("([JI)") + kEffectType, {pattern, repeat});
}

// Common path of both pattern calls. The older route needs only pattern and repeat; the signature
// and arguments for createWaveform are used from API 26 on.
void AndroidTaptic::AndroidWaveform(const std::vector<std::int64_t>& pattern, std::int32_t repeat,
                                    const std::string& createSignature, const Engine::AndroidArgs& createArgs) {
    EnsureStarted();
    // Before API 26 there are no effects: the vibrator plays the bare pattern.
    if (AndroidSDKVersion() <= 25) {
        // Strengths are dropped here, but the rhythm stays, because this call also reads the times
        // as pause, pulse, pause.
        if (g_state.androidVibrator) Platform().CallVoidMethod(g_state.androidVibrator, "vibrate", "([JI)V", {pattern, repeat});
        return;
    }
    if (!LoadVibrationEffectClass()) return;
    // Overwrites the previous effect even when creation fails, so PlayCurrentEffect cannot replay
    // an old one.
    g_state.vibrationEffect =
        Platform().CallStaticObjectMethod(g_state.vibrationEffectClass, "createWaveform", createSignature, createArgs);
    PlayCurrentEffect();
}

// Also the way to end a pattern started with a repeat index of 0 or more, which otherwise keeps
// looping.
void AndroidTaptic::AndroidCancelVibrations() {
    EnsureStarted();
    if (g_state.androidVibrator) Platform().CallVoidMethod(g_state.androidVibrator, "cancel", "()V", {});
}

}  // namespace Quorvex
