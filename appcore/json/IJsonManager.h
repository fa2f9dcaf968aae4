#pragma once
#include <string>

#include "engine/JsonSerializable.h"

namespace AppCore {

class JsonClient;

/// The JSON service: one place to turn objects into JSON text and back, through the client
/// named in AppCoreSettings.
class IJsonManager {
public:
    virtual ~IJsonManager() = default;
    /// The converter in use, or nullptr. Owned by Resources.
    virtual JsonClient* Client() const = 0;
    /// The client's Serialize. Throws Engine::JsonError without a client.
    virtual std::string Serialize(const Engine::JsonSerializable& obj) const = 0;
    /// The client's reading. Throws Engine::JsonError without a client, and passes the client's
    /// errors on unchanged.
    virtual void DeserializeInto(const std::string& json, Engine::JsonSerializable& obj) const = 0;
    /// A new T read from `json`.
    template <class T>
    T Deserialize(const std::string& json) const {
        T value{};
        DeserializeInto(json, value);
        return value;
    }
};

}  // namespace AppCore
