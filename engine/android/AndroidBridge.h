#pragma once
#include <memory>

#include "engine/Runtime.h"
#include "engine/android/AndroidPlatform.h"

namespace Engine {

/// The runtime's way to the Android side: Runtime::GetModule<AndroidBridge>().Platform().
/// Starts on DesktopAndroid (no Android); a mobile back end or a test installs another.
class AndroidBridge : public RuntimeModule {
public:
    /// Dotted name of the host player class whose static "currentActivity" is the activity.
    static constexpr const char* PlayerClassName = "org.ropeteam.engine.GamePlayer";

    AndroidBridge();
    ~AndroidBridge() override;

    /// The platform in use; owned by the bridge.
    AndroidPlatform& Platform() { return *_platform; }
    /// Replaces the platform (nullptr restores DesktopAndroid). Takes ownership.
    void SetPlatform(std::unique_ptr<AndroidPlatform> platform);

    /// The current runtime's platform.
    static AndroidPlatform& Current() { return Runtime::Current().GetModule<AndroidBridge>().Platform(); }

private:
    std::unique_ptr<AndroidPlatform> _platform;
};

}  // namespace Engine
