#pragma once
#include "engine/android/AndroidPlatform.h"

namespace Engine {

/// The Android side on a desktop: there is none. Every lookup answers null, every call does
/// nothing; the operating-system text is the host's own.
class DesktopAndroid : public AndroidPlatform {
public:
    bool IsAvailable() const override { return false; }
    AndroidObject FindClass(const std::string&) override { return {}; }
    AndroidObject GetStaticObjectField(AndroidObject, const std::string&, const std::string&) override { return {}; }
    AndroidObject CallObjectMethod(AndroidObject, const std::string&, const std::string&, const AndroidArgs&) override {
        return {};
    }
    AndroidObject CallStaticObjectMethod(AndroidObject, const std::string&, const std::string&,
                                         const AndroidArgs&) override {
        return {};
    }
    void CallVoidMethod(AndroidObject, const std::string&, const std::string&, const AndroidArgs&) override {}
    std::string OperatingSystem() const override;
    void VibrateDefault() override {}
};

}  // namespace Engine
