#pragma once
#include "appcore/json/JsonClient.h"

namespace AppCore {

/// The runtime's built-in converter (Engine::JsonUtility): compact output; reading overwrites
/// the fields present in the text and keeps the others.
class BuiltInJsonClient : public JsonClient {
public:
    std::string Serialize(const Engine::JsonSerializable& obj) const override;
    void DeserializeInto(const std::string& json, Engine::JsonSerializable& obj) const override;
};

}  // namespace AppCore
