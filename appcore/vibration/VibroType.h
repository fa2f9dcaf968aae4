#pragma once
#include <cstdint>

namespace AppCore {

/// The kinds of haptic effect the game asks for.
enum class VibroType : std::int32_t {
    ImpactLight = 0,
    ImpactMedium = 1,
    ImpactHeavy = 2,
    NotificationSuccess = 3,
    NotificationWarning = 4,
    NotificationError = 5,
    Selection = 6,
    Vibrate = 7,
};

}  // namespace AppCore
