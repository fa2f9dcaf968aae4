#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/android/AndroidObject.h"
#include "haptics/HapticTypes.h"

namespace Quorvex {

/// The library's Android back end: one-shot and waveform vibrations through the system
/// vibrator, with the pre-API-26 fallbacks. State is per run and found on first use: the
/// activity (the host player class's static "currentActivity") and its "vibrator" service.
/// Without Android none is found and every call does nothing.
class AndroidTaptic {
public:
    static constexpr std::int64_t LightDuration = 20;   ///< milliseconds
    static constexpr std::int64_t MediumDuration = 40;  ///< milliseconds
    static constexpr std::int64_t HeavyDuration = 80;   ///< milliseconds
    static constexpr std::int32_t LightAmplitude = 40;  ///< 1 to 255
    static constexpr std::int32_t MediumAmplitude = 120;
    static constexpr std::int32_t HeavyAmplitude = 255;

    /// Plays one effect: impacts and selection as one-shots, the notifications as waveforms.
    static void Haptic(HapticTypes type);
    /// A plain vibration of MediumDuration.
    static void Vibrate();

    /// One-shot of `milliseconds` at `amplitude` (API 26+), else a plain vibration.
    static void AndroidVibrate(std::int64_t milliseconds, std::int32_t amplitude);
    /// Plain vibration of `milliseconds`, when a vibrator is known.
    static void AndroidVibrate(std::int64_t milliseconds);
    /// Waveform with amplitudes (API 26+); below that the timings alone at the device's strength.
    /// `repeat` is the index to loop from, -1 for none.
    static void AndroidVibrate(const std::vector<std::int64_t>& pattern, const std::vector<std::int32_t>& amplitudes,
                               std::int32_t repeat);
    /// Waveform of timings alone.
    static void AndroidVibrate(const std::vector<std::int64_t>& pattern, std::int32_t repeat);
    /// Stops any vibration.
    static void AndroidCancelVibrations();

    /// The Android API level read from the operating-system text (the three characters after its
    /// first "-"), cached for the run; 0 when it cannot be read.
    static int AndroidSDKVersion();
    /// Parses an operating-system text as AndroidSDKVersion does; -1 when it holds no level.
    static int ParseSDKVersion(const std::string& operatingSystem);

    /// The running activity, the system vibrator, the effect class and the last effect built;
    /// null when absent. Handles of the current Android platform.
    static Engine::AndroidObject CurrentActivity();
    static Engine::AndroidObject AndroidVibrator();
    static Engine::AndroidObject VibrationEffectClass();
    static Engine::AndroidObject VibrationEffect();

private:
    /// Finds the activity and the vibrator once per run.
    static void EnsureStarted();
    /// Loads "android.os.VibrationEffect" once per run; false when missing.
    static bool LoadVibrationEffectClass();
    /// Plays a waveform: the bare pattern before API 26, else the effect made by createWaveform.
    static void AndroidWaveform(const std::vector<std::int64_t>& pattern, std::int32_t repeat,
                                const std::string& createSignature, const Engine::AndroidArgs& createArgs);
};

}  // namespace Quorvex
