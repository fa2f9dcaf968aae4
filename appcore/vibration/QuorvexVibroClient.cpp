/*
 * Passes the haptics service's switch and effects on to the static Taptic interface, so the object
 * itself holds no state.
 */
#include "appcore/vibration/QuorvexVibroClient.h"

#include "appcore/vibration/VibroManager.h"
#include "haptics/Taptic.h"

namespace Game {

bool QuorvexVibroClient::Enabled() const { return Quorvex::Taptic::tapticOn; }

void QuorvexVibroClient::SetEnabled(bool enabled) { Quorvex::Taptic::tapticOn = enabled; }

// Needs the service registered and already holding this client, as OnServiceCreate arranges;
// otherwise Instance() would create another service, or Enabled() would read false.
void QuorvexVibroClient::Init() { SetEnabled(AppCore::VibroManager::Instance()->Enabled()); }

void QuorvexVibroClient::Call(AppCore::VibroType vibroType) {
    using AppCore::VibroType;
    using Quorvex::Taptic;
    switch (vibroType) {
        case VibroType::ImpactLight: Taptic::Light(); return;
        case VibroType::ImpactMedium: Taptic::Medium(); return;
        case VibroType::ImpactHeavy: Taptic::Heavy(); return;
        case VibroType::NotificationSuccess: Taptic::Success(); return;
        case VibroType::NotificationWarning: Taptic::Warning(); return;
        case VibroType::NotificationError: Taptic::Failure(); return;
        case VibroType::Selection: Taptic::Selection(); return;
        case VibroType::Vibrate: Taptic::Vibrate(); return;
    }
    // Each case returns, so only a value outside the enumerators, such as 8, gets here.
    Taptic::Default();
}

}  // namespace Game
