#pragma once
#include "appcore/vibration/VibroClient.h"
#include "engine/EngineObject.h"

namespace AppCore {

/// The back end of the haptics service.
struct VibroManagerSettings {
    /// Whether `client` is handed to the haptics service.
    bool enabled = true;
    /// Empty when none is named. Owned by Resources.
    Engine::Ref<VibroClient> client;
};

}  // namespace AppCore
