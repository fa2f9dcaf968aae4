/*
 * Puts a persisted on/off preference in front of an optional haptics client. The preference and
 * the client's own switch are separate states: SetEnabled writes both, and Enabled needs both on.
 */
#include "appcore/vibration/VibroManager.h"

#include "appcore/settings/AppCoreSettings.h"
#include "engine/PreferenceStore.h"
#include "engine/Runtime.h"

namespace AppCore {

bool VibroManager::EnabledPrefs() { return Engine::Runtime::Current().Prefs().GetInt(EnabledPrefsKey, 1) == 1; }

void VibroManager::SetEnabledPrefs(bool enabled) {
    Engine::Runtime::Current().Prefs().SetInt(EnabledPrefsKey, enabled ? 1 : 0);
}

void VibroManager::OnServiceCreate() {
    const VibroManagerSettings& settings = AppCoreSettings::Instance()->vibro;
    if (!settings.enabled || !settings.client) return;
    // Set before Init, because the client may read Enabled() from there, and that is false while
    // _vibroClient is empty.
    _vibroClient = settings.client;
    _vibroClient->Init();
}

bool VibroManager::Enabled() const {
    const VibroClient* client = _vibroClient.Get();
    return client && client->Enabled() && EnabledPrefs();
}

void VibroManager::SetEnabled(bool enabled) {
    SetEnabledPrefs(enabled);
    if (VibroClient* client = _vibroClient.Get()) client->SetEnabled(enabled);
    OnEnabled.Raise(enabled);
}

void VibroManager::Call(VibroType vibroType) {
    // The stored switch isn't consulted here; silencing is left to the client.
    if (VibroClient* client = _vibroClient.Get()) client->Call(vibroType);
}

}  // namespace AppCore
