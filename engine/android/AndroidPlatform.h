#pragma once
#include <string>

#include "engine/android/AndroidObject.h"

namespace Engine {

/// The Android side as the game sees it, shaped like the Java native interface: find classes,
/// read static fields and call methods by name and type signature (e.g. "(J)V"). Every call
/// that cannot be made (no such class, field or method, a Java exception) answers a null
/// object or does nothing; none throws.
class AndroidPlatform {
public:
    virtual ~AndroidPlatform() = default;

    /// True when running on Android.
    virtual bool IsAvailable() const = 0;
    /// The class of this dotted name ("android.os.VibrationEffect"), or null.
    virtual AndroidObject FindClass(const std::string& name) = 0;
    /// A static object field of a class, or null.
    virtual AndroidObject GetStaticObjectField(AndroidObject cls, const std::string& name,
                                               const std::string& signature) = 0;
    /// Calls an object-returning method; null when it fails or returns null.
    virtual AndroidObject CallObjectMethod(AndroidObject target, const std::string& name, const std::string& signature,
                                           const AndroidArgs& args) = 0;
    /// Calls an object-returning static method of a class; null when it fails or returns null.
    virtual AndroidObject CallStaticObjectMethod(AndroidObject cls, const std::string& name,
                                                 const std::string& signature, const AndroidArgs& args) = 0;
    /// Calls a void method.
    virtual void CallVoidMethod(AndroidObject target, const std::string& name, const std::string& signature,
                                const AndroidArgs& args) = 0;
    /// The operating-system description text, e.g. "Android OS 8.0.0 / API-26 (OPR6.170623.013)".
    virtual std::string OperatingSystem() const = 0;
    /// The device's default vibration.
    virtual void VibrateDefault() = 0;
};

}  // namespace Engine
