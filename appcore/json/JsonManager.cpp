/*
 * Picks a JSON client when the service is created and forwards each conversion to it through
 * RequireClient. A missing client is only logged at creation; the exception comes with the first
 * conversion.
 */
#include "appcore/json/JsonManager.h"

#include "appcore/settings/AppCoreSettings.h"
#include "engine/JsonFields.h"
#include "engine/Log.h"

namespace AppCore {
namespace {
constexpr const char* kNoClient = "JSON client wasn't assigned!";
}

void JsonManager::OnServiceCreate() {
    const JsonSettings& settings = AppCoreSettings::Instance()->json;
    // A client given to the constructor stays when the settings are disabled or name none.
    if (settings.enabled && settings.client) _client = settings.client;
    if (!_client) Engine::Log::Error(kNoClient);
}

const JsonClient& JsonManager::RequireClient() const {
    const JsonClient* client = _client.Get();
    if (!client) throw Engine::JsonError(kNoClient);
    return *client;
}

std::string JsonManager::Serialize(const Engine::JsonSerializable& obj) const { return RequireClient().Serialize(obj); }

void JsonManager::DeserializeInto(const std::string& json, Engine::JsonSerializable& obj) const {
    RequireClient().DeserializeInto(json, obj);
}

}  // namespace AppCore
