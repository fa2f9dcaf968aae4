/*
 * Answers the game's Java-style lookups with fixed handles and turns the final vibrate call into a
 * browser pattern. The handles form a chain: class, activity, vibrator, and each lookup accepts
 * just the handle before it. Names it does not know yield an empty handle or no action. Every
 * pattern leaves through Play, which drops it when the browser cannot vibrate or no function was
 * given.
 */
#include "engine/platform/WebHaptics.h"

#include <algorithm>

#include "engine/android/AndroidBridge.h"

namespace Engine {
namespace {
constexpr AndroidObject kPlayerClass{1}, kActivity{2}, kVibrator{3};

// Clamps while still 64-bit, so a huge length cannot wrap when narrowed to int: 60000 becomes
// 10000 and -5 becomes 0.
int Milliseconds(std::int64_t ms) {
    return static_cast<int>(std::clamp<std::int64_t>(ms, 0, WebHaptics::kMaxMilliseconds));
}
}  // namespace

AndroidObject WebHaptics::FindClass(const std::string& name) {
    return name == AndroidBridge::PlayerClassName ? kPlayerClass : AndroidObject{};
}

AndroidObject WebHaptics::GetStaticObjectField(AndroidObject cls, const std::string& name, const std::string&) {
    return cls == kPlayerClass && name == "currentActivity" ? kActivity : AndroidObject{};
}

AndroidObject WebHaptics::CallObjectMethod(AndroidObject target, const std::string& name, const std::string&,
                                           const AndroidArgs& args) {
    if (!_canVibrate || target != kActivity || name != "getSystemService" || args.size() != 1) return {};
    const auto* service = std::get_if<std::string>(&args[0]);
    return service && *service == "vibrator" ? kVibrator : AndroidObject{};
}

void WebHaptics::CallVoidMethod(AndroidObject target, const std::string& name, const std::string& signature,
                                const AndroidArgs& args) {
    if (target != kVibrator) return;
    if (name == "cancel") {
        Play({0});
        return;
    }
    if (name != "vibrate") return;
    if (signature == "(J)V" && args.size() == 1) {
        if (const auto* ms = std::get_if<std::int64_t>(&args[0])) Play({Milliseconds(*ms)});
        return;
    }
    if (signature == "([JI)V" && !args.empty()) {
        const auto* timings = std::get_if<std::vector<std::int64_t>>(&args[0]);
        if (!timings || timings->empty()) return;
        // Android's timings start with a pause, the browser's with a vibration: a vibration of
        // 0 ms in front keeps every length in its place. A browser cannot loop a pattern, so a
        // repeating one plays once.
        std::vector<int> pattern{0};
        // Timings {100, 200} become {0, 100, 200}: no vibration, 100 ms of pause, then 200 ms of
        // vibration.
        for (std::int64_t t : *timings) pattern.push_back(Milliseconds(t));
        Play(pattern);
    }
}

void WebHaptics::VibrateDefault() {
    if (_canVibrate) Play({kDefaultMilliseconds});
}

void WebHaptics::Play(const std::vector<int>& pattern) {
    if (_canVibrate && _vibrate) _vibrate(pattern);
}

}  // namespace Engine
