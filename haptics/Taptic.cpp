/*
 * Sends each effect through one gate, the static switch, and then on to AndroidTaptic; only the
 * default vibration skips that class and goes straight to the current Android bridge. A call made
 * while the switch is off is dropped, not kept for later.
 */
#include "haptics/Taptic.h"

#include "engine/StaticReset.h"
#include "engine/android/AndroidBridge.h"
#include "haptics/AndroidTaptic.h"
#include "haptics/HapticTypes.h"

namespace Quorvex {
namespace {
// Puts the switch back to true for a new run; a plain static would keep the last run's value.
Engine::StaticReset g_resetSwitch(Taptic::tapticOn, true);
}

// There is no authoring editor at run time, so the switch alone decides.
bool Taptic::CanPlay() { return tapticOn; }

void Taptic::Selection() {
    if (CanPlay()) AndroidTaptic::Haptic(HapticTypes::Selection);
}
void Taptic::Light() {
    if (CanPlay()) AndroidTaptic::Haptic(HapticTypes::LightImpact);
}
void Taptic::Medium() {
    if (CanPlay()) AndroidTaptic::Haptic(HapticTypes::MediumImpact);
}
void Taptic::Heavy() {
    if (CanPlay()) AndroidTaptic::Haptic(HapticTypes::HeavyImpact);
}
void Taptic::Success() {
    if (CanPlay()) AndroidTaptic::Haptic(HapticTypes::Success);
}
void Taptic::Warning() {
    if (CanPlay()) AndroidTaptic::Haptic(HapticTypes::Warning);
}
void Taptic::Failure() {
    if (CanPlay()) AndroidTaptic::Haptic(HapticTypes::Failure);
}
void Taptic::Vibrate() {
    if (CanPlay()) AndroidTaptic::Vibrate();
}
void Taptic::Default() {
    if (CanPlay()) Engine::AndroidBridge::Current().VibrateDefault();
}

}  // namespace Quorvex
