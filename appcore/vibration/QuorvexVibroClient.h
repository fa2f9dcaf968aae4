#pragma once
#include "appcore/vibration/VibroClient.h"

namespace Game {

/// The game's haptics back end: the Quorvex haptics library. Its switch is Taptic::tapticOn.
class QuorvexVibroClient : public AppCore::VibroClient {
public:
    bool Enabled() const override;
    void SetEnabled(bool enabled) override;
    /// Copies the service's Enabled (and so the stored switch) into the library's switch.
    void Init() override;
    /// ImpactLight/Medium/Heavy -> Light/Medium/Heavy, NotificationSuccess/Warning/Error ->
    /// Success/Warning/Failure, Selection, Vibrate; any other value -> Default.
    void Call(AppCore::VibroType vibroType) override;
};

}  // namespace Game
