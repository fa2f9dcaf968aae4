#pragma once
#include "appcore/json/JsonClient.h"
#include "engine/EngineObject.h"

namespace AppCore {

/// The client of the JSON service.
struct JsonSettings {
    /// Whether `client` is handed to the JSON service.
    bool enabled = true;
    /// Empty when none is named. Owned by Resources.
    Engine::Ref<JsonClient> client;
};

}  // namespace AppCore
