#pragma once
#include <string>

#include "engine/JsonSerializable.h"

namespace AppCore {

/// Turns objects into JSON text and back. Errors are thrown as Engine::JsonError.
class IJsonConverter {
public:
    virtual ~IJsonConverter() = default;
    /// Compact JSON text of the object.
    virtual std::string Serialize(const Engine::JsonSerializable& obj) const = 0;
    /// Reads `json` into `obj` by the converter's own rules.
    virtual void DeserializeInto(const std::string& json, Engine::JsonSerializable& obj) const = 0;
    /// A new T read from `json` (T must be default-constructible).
    template <class T>
    T Deserialize(const std::string& json) const {
        T value{};
        DeserializeInto(json, value);
        return value;
    }
};

}  // namespace AppCore
