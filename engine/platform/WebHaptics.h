#pragma once
#include <functional>
#include <vector>

#include "engine/android/AndroidPlatform.h"

namespace Engine {

/// The haptics library's Android side, played by the browser's vibrator (navigator.vibrate).
/// The game's haptics code stays as it is: it finds an activity and a "vibrator" service here
/// whenever the browser can vibrate, and this side reports itself as API level 25, since a
/// browser has no amplitudes: one-shots become plain vibrations of their length and waveforms
/// play their timings at the device's own strength, as on such a phone. Installed by the web
/// back end (Runtime::GetModule<AndroidBridge>().SetPlatform); the vibration toggle governs
/// it through the library's own switch, before any call gets here.
class WebHaptics : public AndroidPlatform {
public:
    /// One navigator.vibrate call: on and off lengths in milliseconds, starting with "on";
    /// {0} stops a vibration.
    using VibrateFn = std::function<void(const std::vector<int>& pattern)>;
    /// Longest vibration asked of the browser, in milliseconds.
    static constexpr int kMaxMilliseconds = 10000;
    /// The default device vibration, in milliseconds.
    static constexpr int kDefaultMilliseconds = 400;

    /// canVibrate: whether the browser has navigator.vibrate; without it there is no vibrator
    /// and every call does nothing.
    WebHaptics(VibrateFn vibrate, bool canVibrate) : _vibrate(std::move(vibrate)), _canVibrate(canVibrate) {}

    bool IsAvailable() const override { return _canVibrate; }
    AndroidObject FindClass(const std::string& name) override;
    AndroidObject GetStaticObjectField(AndroidObject cls, const std::string& name, const std::string& signature) override;
    AndroidObject CallObjectMethod(AndroidObject target, const std::string& name, const std::string& signature,
                                   const AndroidArgs& args) override;
    AndroidObject CallStaticObjectMethod(AndroidObject, const std::string&, const std::string&,
                                         const AndroidArgs&) override {
        return {};
    }
    void CallVoidMethod(AndroidObject target, const std::string& name, const std::string& signature,
                        const AndroidArgs& args) override;
    std::string OperatingSystem() const override { return "Web browser / API-25 (navigator.vibrate)"; }
    void VibrateDefault() override;

private:
    void Play(const std::vector<int>& pattern);

    VibrateFn _vibrate;
    bool _canVibrate;
};

}  // namespace Engine
