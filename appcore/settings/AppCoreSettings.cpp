/*
 * Loads the shared settings asset on first use and fills it from JSON, turning back-end names into
 * loaded assets. Instance registers the framework's back-end types before it loads, because
 * ReadJson resolves those names through Resources. A missing section or plain field keeps the
 * value already held, whereas a missing back end leaves its slot empty.
 */
#include "appcore/settings/AppCoreSettings.h"

#include <nlohmann/json.hpp>

#include "appcore/json/BuiltInJsonClient.h"
#include "appcore/json/ExternalJsonClient.h"
#include "appcore/settings/LoadOrCreateAsset.h"
#include "appcore/vibration/QuorvexVibroClient.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/StaticReset.h"

namespace AppCore {
namespace {
Engine::Ref<AppCoreSettings> g_instance;
Engine::StaticReset g_resetInstance(g_instance);

// A back end named by its asset name; null or absent means none. A name that does not load as
// the wanted type is reported and leaves the slot empty, so the feature is simply off.
template <class T>
Engine::Ref<T> ReadBackEnd(const nlohmann::json& record, const char* field, const char* owner) {
    auto it = record.find(field);
    if (it == record.end() || it->is_null()) return {};
    // A value of the wrong kind throws and ends the read, while a well-formed name that fails to
    // load is only logged. An empty name counts as no back end and is not logged.
    if (!it->is_string()) throw Engine::AssetError(std::string(owner) + "." + field + " must be an asset name or null");
    const std::string name = it->get<std::string>();
    if (name.empty()) return {};
    T* asset = Engine::Runtime::Current().GetResources().Load<T>(name);
    if (!asset)
        Engine::Log::Error("AppCoreSettings: " + std::string(owner) + "." + field + " names '" + name +
                           "', which is not a usable asset of that kind");
    return Engine::Ref<T>(asset);
}

// Returns a reference into json, which must outlive it, or to a static empty object for a missing
// or null section. Callers can then read fields the same way in both cases and get their
// fallbacks.
const nlohmann::json& Record(const nlohmann::json& json, const char* name) {
    static const nlohmann::json empty = nlohmann::json::object();
    auto it = json.find(name);
    if (it == json.end() || it->is_null()) return empty;
    if (!it->is_object()) throw Engine::AssetError(std::string(name) + " must be an object");
    return *it;
}
}  // namespace

AppCoreSettings* AppCoreSettings::Instance() {
    if (!g_instance) {
        RegisterBackEndTypes();
        g_instance = LoadOrCreateAsset<AppCoreSettings>(SettingsAssetPath, ResourcesPath);
    }
    return g_instance.Get();
}

// When settings are set here before the first read, Instance returns them without registering the
// back-end types or loading anything.
void AppCoreSettings::SetInstance(AppCoreSettings* settings) { g_instance = settings; }

void AppCoreSettings::RegisterBackEndTypes() {
    // These strings are the names settings files put in their client fields, so changing one
    // breaks the files that use it.
    Engine::Resources::RegisterType<BuiltInJsonClient>("BuiltInJsonClient");
    Engine::Resources::RegisterType<ExternalJsonClient>("ExternalJsonClient");
    Engine::Resources::RegisterType<Game::QuorvexVibroClient>("QuorvexVibroClient");
}

void AppCoreSettings::ReadJson(const nlohmann::json& source) {
    const nlohmann::json& init = Record(source, "initialization");
    initialization.appInitializer = ReadBackEnd<ServiceInitializer>(init, "appInitializer", "initialization");

    const nlohmann::json& jsonRecord = Record(source, "json");
    // The fallback is the current field value. With {"json": {"enabled": false}} the flag changes,
    // and json.client ends up empty because ReadBackEnd returns an empty reference for an absent
    // field.
    json.enabled = jsonRecord.value("enabled", json.enabled);
    json.client = ReadBackEnd<JsonClient>(jsonRecord, "client", "json");

    const nlohmann::json& scenes = Record(source, "sceneManagement");
    sceneManagement.loadFirstSceneAsync = scenes.value("loadFirstSceneAsync", sceneManagement.loadFirstSceneAsync);
    sceneManagement.firstScene = scenes.value("firstScene", sceneManagement.firstScene);
    sceneManagement.firstSceneLoadCondition =
        ReadBackEnd<SceneLoadingCondition>(scenes, "firstSceneLoadCondition", "sceneManagement");

    const nlohmann::json& vibroRecord = Record(source, "vibro");
    vibro.enabled = vibroRecord.value("enabled", vibro.enabled);
    vibro.client = ReadBackEnd<VibroClient>(vibroRecord, "client", "vibro");
}

}  // namespace AppCore
