#pragma once
#include "engine/Event.h"

namespace AppCore {

/// The pooled copy's view of itself: events for being handed out and taken back, and the way
/// home to its pool.
class IPoolable {
public:
    virtual ~IPoolable() = default;

    /// Raised after the copy was handed out.
    Engine::Event<> OnActivatedEvent;
    /// Raised after the copy was taken back.
    Engine::Event<> OnDeactivatedEvent;

    /// Its pool's Return of this copy; false when it has no pool or is not handed out.
    virtual bool Return() = 0;
    /// Its pool's Remove of this copy; false when it has no pool.
    virtual bool Remove() = 0;
};

}  // namespace AppCore
