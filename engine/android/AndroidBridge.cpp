/*
 * Keeps a platform installed from construction on, replacing null with the desktop one, so
 * Platform() can dereference its pointer unchecked.
 */
#include "engine/android/AndroidBridge.h"

#include "engine/android/DesktopAndroid.h"

namespace Engine {

AndroidBridge::AndroidBridge() : _platform(std::make_unique<DesktopAndroid>()) {}
AndroidBridge::~AndroidBridge() = default;

void AndroidBridge::SetPlatform(std::unique_ptr<AndroidPlatform> platform) {
    _platform = platform ? std::move(platform) : std::make_unique<DesktopAndroid>();
}

}  // namespace Engine
