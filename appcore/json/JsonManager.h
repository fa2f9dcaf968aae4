#pragma once
#include <string_view>

#include "appcore/json/IJsonManager.h"
#include "appcore/json/JsonClient.h"
#include "appcore/settings/Service.h"
#include "engine/EngineObject.h"

namespace AppCore {

/// The JSON service. On creation it takes the client from AppCoreSettings.json (when enabled)
/// and logs "JSON client wasn't assigned!" when it ends up without one.
class JsonManager final : public Service<JsonManager, IJsonManager> {
public:
    static constexpr std::string_view ServiceName = "JsonManager";

    JsonManager() = default;
    /// A manager with a client set up front; the settings' client, when enabled, replaces it.
    explicit JsonManager(JsonClient* client) : _client(client) {}

    JsonClient* Client() const override { return _client.Get(); }
    std::string Serialize(const Engine::JsonSerializable& obj) const override;
    void DeserializeInto(const std::string& json, Engine::JsonSerializable& obj) const override;

protected:
    void OnServiceCreate() override;

private:
    const JsonClient& RequireClient() const;

    Engine::Ref<JsonClient> _client;
};

}  // namespace AppCore
