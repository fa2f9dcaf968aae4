/*
 * Builds the host's description from uname as system name, space, release, or "Unknown" when the
 * call fails.
 */
#include "engine/android/DesktopAndroid.h"

#include <sys/utsname.h>

namespace Engine {

std::string DesktopAndroid::OperatingSystem() const {
    utsname info{};
    if (uname(&info) != 0) return "Unknown";
    return std::string(info.sysname) + " " + info.release;
}

}  // namespace Engine
