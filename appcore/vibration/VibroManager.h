#pragma once
#include <string_view>

#include "appcore/settings/Service.h"
#include "appcore/vibration/IVibroManager.h"
#include "appcore/vibration/VibroClient.h"
#include "engine/EngineObject.h"

namespace AppCore {

/// The haptics service. On creation it takes the vibration client from AppCoreSettings.vibro
/// (when enabled) and initialises it; without one, Enabled reads false and Call does nothing,
/// but the switch is still stored.
class VibroManager final : public Service<VibroManager, IVibroManager> {
public:
    static constexpr std::string_view ServiceName = "VibroManager";
    /// Preference key of the switch: an int, 1 = on; absent means on.
    static constexpr const char* EnabledPrefsKey = "AppCore.VibroManager.Enabled";

    /// The stored switch: true only for exactly 1; absent reads as on.
    static bool EnabledPrefs();
    /// Stores 1 or 0.
    static void SetEnabledPrefs(bool enabled);

    bool Enabled() const override;
    void SetEnabled(bool enabled) override;
    void Call(VibroType vibroType) override;

    /// The back end in use, or nullptr. Owned by Resources.
    VibroClient* Client() const { return _vibroClient.Get(); }

protected:
    void OnServiceCreate() override;

private:
    Engine::Ref<VibroClient> _vibroClient;
};

}  // namespace AppCore
