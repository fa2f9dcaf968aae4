#pragma once
#include "engine/Component.h"

namespace AppCore {

/// A service that loads something before it is ready; the same contract as ServiceInitializer.
class ILoadableService {
public:
    virtual ~ILoadableService() = default;
    /// Starts loading; `caller` is the component that waits.
    virtual void StartLoad(Engine::Component& caller) = 0;
    /// True once loading has finished; cheap, safe to poll every frame.
    virtual bool IsLoaded() = 0;
};

}  // namespace AppCore
