#pragma once
#include "appcore/pools/IPoolControl.h"
#include "appcore/pools/IPoolable.h"
#include "engine/Component.h"
#include "engine/EngineObject.h"

namespace AppCore {

class Pool;
class IPool;

/// Added by a pool to each of its copies: knows the pool, sends the copy back, and tells
/// listeners on the copy when it is handed out or taken back.
class PoolableElement : public Engine::Component, public IPoolable, public IPoolControl {
public:
    /// The owning pool, or nullptr once it is gone. Not owned.
    IPool* Pool() const;
    /// Set by the pool when it makes the copy.
    void SetPool(AppCore::Pool* pool);

    bool Return() override;
    bool Remove() override;
    void CallOnActivated() override { OnActivatedEvent.Raise(); }
    void CallOnDeactivated() override { OnDeactivatedEvent.Raise(); }

private:
    Engine::Ref<AppCore::Pool> _pool;
};

}  // namespace AppCore
