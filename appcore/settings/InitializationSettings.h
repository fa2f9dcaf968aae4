#pragma once
#include "appcore/settings/ServiceInitializer.h"
#include "engine/EngineObject.h"

namespace AppCore {

/// The optional application initializer the boot sequence starts and waits for.
struct InitializationSettings {
    /// Empty when the application has none. Owned by Resources.
    Engine::Ref<ServiceInitializer> appInitializer;
};

}  // namespace AppCore
