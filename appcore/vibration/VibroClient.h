#pragma once
#include "appcore/vibration/VibroType.h"
#include "engine/Resources.h"

namespace AppCore {

/// A back end of the haptics service, named in AppCoreSettings. Owned by Resources.
class VibroClient : public Engine::Asset {
public:
    /// The back end's own on/off switch.
    virtual bool Enabled() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
    /// Called once by VibroManager right after it took this client.
    virtual void Init() = 0;
    /// Plays one haptic effect (or nothing when switched off).
    virtual void Call(VibroType vibroType) = 0;
};

}  // namespace AppCore
