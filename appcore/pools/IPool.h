#pragma once
#include "engine/SceneObject.h"

namespace AppCore {

/// A store of ready-made copies of one object template, handed out and taken back instead of
/// being created and destroyed. Copies are owned by the pool's scene object.
class IPool {
public:
    virtual ~IPool() = default;

    /// Hands out a copy (activated); makes a new one when none is ready. Owned by the pool.
    virtual Engine::SceneObject* Get() = 0;
    /// Get(), then the copy's own component of type T (nullptr when it has none).
    template <class T>
    T* Get() {
        Engine::SceneObject* copy = Get();
        return copy ? copy->GetComponent<T>() : nullptr;
    }
    /// Takes a handed-out copy back (deactivated). False, changing nothing, for anything else.
    virtual bool Return(Engine::SceneObject* copy) = 0;
    /// Returns every handed-out copy, in the order they were handed out.
    virtual void ReturnAll() = 0;
    /// Takes the copy back when handed out, then destroys it. False when the pool does not own it.
    virtual bool Remove(Engine::SceneObject* copy) = 0;
    /// Removes every copy, in creation order.
    virtual void RemoveAll() = 0;
};

}  // namespace AppCore
