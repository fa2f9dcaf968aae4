#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "appcore/settings/InitializationSettings.h"
#include "appcore/settings/JsonSettings.h"
#include "appcore/settings/SceneManagementSettings.h"
#include "appcore/settings/VibroManagerSettings.h"
#include "engine/Resources.h"

namespace AppCore {

/// The framework settings asset: which back ends the services use and which scene follows the
/// boot scene. Loaded from the packaged resource "AppCoreSettings"; construction defaults apply
/// when it is missing. Back ends are named by asset name:
///
///     { "json": { "enabled": true, "client": "BuiltInJsonClient" },
///       "vibro": { "enabled": true, "client": "QuorvexVibroClient" },
///       "sceneManagement": { "loadFirstSceneAsync": true, "firstScene": "Game",
///                            "firstSceneLoadCondition": null },
///       "initialization": { "appInitializer": null } }
class AppCoreSettings : public Engine::Asset {
public:
    /// Where the asset lives in the authoring project; unused at run time.
    static constexpr const char* SettingsAssetPath = "Assets/Resources/AppCoreSettings.asset";
    /// The resource name the running application loads.
    static constexpr const char* ResourcesPath = "AppCoreSettings";

    /// The shared settings, loaded on first read (and again after the asset was destroyed).
    /// Throws std::runtime_error when it can be neither loaded nor created. Owned by Resources.
    static AppCoreSettings* Instance();
    /// Replaces the shared settings (nullptr clears them; the next read loads them again).
    static void SetInstance(AppCoreSettings* settings);

    /// Registers the back-end asset types this framework provides, so settings files can name them.
    static void RegisterBackEndTypes();

    /// Does nothing; kept for callers that warm the settings up.
    void Init() {}

    void ReadJson(const nlohmann::json& json) override;

    InitializationSettings initialization;
    JsonSettings json;
    SceneManagementSettings sceneManagement;
    VibroManagerSettings vibro;
};

}  // namespace AppCore
