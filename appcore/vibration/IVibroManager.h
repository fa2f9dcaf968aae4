#pragma once
#include "appcore/vibration/VibroType.h"
#include "engine/Event.h"

namespace AppCore {

/// The haptics service: one call per effect and a persisted on/off switch.
class IVibroManager {
public:
    virtual ~IVibroManager() = default;

    /// True only with a back end that is itself on, and the stored switch on.
    virtual bool Enabled() const = 0;
    /// Stores the switch, passes it to the back end (when there is one) and raises OnEnabled.
    virtual void SetEnabled(bool enabled) = 0;
    /// Raised with the new value whenever Enabled is set.
    Engine::Event<bool> OnEnabled;

    /// Plays one effect through the back end; nothing without one.
    virtual void Call(VibroType vibroType) = 0;
};

}  // namespace AppCore
