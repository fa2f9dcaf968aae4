#pragma once
#include <string>
#include <type_traits>
#include <vector>

#include "engine/ObjectTemplate.h"
#include "engine/SceneObject.h"

namespace AppCore {

/// Several pools grouped under string type keys.
class IPoolsManager {
public:
    virtual ~IPoolsManager() = default;

    /// The type keys, in key order.
    virtual std::vector<std::string> AvailableTypes() const = 0;
    /// A copy from the pool of this key. Throws std::out_of_range for an unknown key.
    virtual Engine::SceneObject* Get(const std::string& typeAsString) = 0;
    /// Get(key), then the copy's own component of type T. Throws std::out_of_range for an unknown key.
    template <class T>
    T* Get(const std::string& typeAsString) {
        Engine::SceneObject* copy = Get(typeAsString);
        return copy ? copy->GetComponent<T>() : nullptr;
    }
    /// Get<T> with the name of an enumeration value as key; the name comes from a
    /// `ToString(TType)` found next to the enumeration.
    template <class T, class TType>
        requires std::is_enum_v<TType>
    T* Get(TType type) {
        return Get<T>(std::string(ToString(type)));
    }
    /// The template of the pool of this key. Throws std::out_of_range for an unknown key.
    virtual const Engine::ObjectTemplate& GetTemplate(const std::string& typeAsString) const = 0;
    /// Forwards to the pool of the copy's type key; false when any step fails.
    virtual bool Remove(Engine::SceneObject* copy) = 0;
    /// RemoveAll on every pool, in key order.
    virtual void RemoveAll() = 0;
    /// Forwards to the pool of the copy's type key; false when any step fails.
    virtual bool Return(Engine::SceneObject* copy) = 0;
    /// ReturnAll on every pool, in key order.
    virtual void ReturnAll() = 0;
};

}  // namespace AppCore
