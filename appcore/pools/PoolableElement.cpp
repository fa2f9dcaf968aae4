/*
 * Forwards a copy's Return and Remove to its pool, passing the scene object it sits on, and
 * answers false when the pool reference is empty.
 */
#include "appcore/pools/PoolableElement.h"

#include "appcore/pools/Pool.h"

namespace AppCore {

IPool* PoolableElement::Pool() const { return _pool.Get(); }

void PoolableElement::SetPool(AppCore::Pool* pool) { _pool = pool; }

bool PoolableElement::Return() {
    AppCore::Pool* pool = _pool.Get();
    return pool && pool->Return(&GetObject());
}

bool PoolableElement::Remove() {
    AppCore::Pool* pool = _pool.Get();
    return pool && pool->Remove(&GetObject());
}

}  // namespace AppCore
