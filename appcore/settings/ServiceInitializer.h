#pragma once
#include "engine/Component.h"
#include "engine/Resources.h"

namespace AppCore {

/// An application-specific start-up step that the boot sequence starts and waits for.
/// Applications subclass it and register the subclass with Resources::RegisterType so that
/// AppCoreSettings can name it. Owned by Resources.
class ServiceInitializer : public Engine::Asset {
public:
    /// Starts loading; `caller` is the boot component (it may run routines on it).
    virtual void StartLoad(Engine::Component& caller) = 0;
    /// Polled once per frame after StartLoad; must be cheap.
    virtual bool IsLoaded() = 0;
};

}  // namespace AppCore
