#pragma once
#include "appcore/json/JsonClient.h"

namespace AppCore {

/// The general-purpose JSON library's converter: compact output; reading is strict, so every
/// field the object names must be present in the text.
class ExternalJsonClient : public JsonClient {
public:
    std::string Serialize(const Engine::JsonSerializable& obj) const override;
    void DeserializeInto(const std::string& json, Engine::JsonSerializable& obj) const override;
};

}  // namespace AppCore
