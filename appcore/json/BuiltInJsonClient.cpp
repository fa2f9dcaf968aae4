/*
 * Hands both directions of JSON conversion straight to Engine::JsonUtility, with no state or
 * checks of its own.
 */
#include "appcore/json/BuiltInJsonClient.h"

#include "engine/JsonUtility.h"

namespace AppCore {

std::string BuiltInJsonClient::Serialize(const Engine::JsonSerializable& obj) const {
    return Engine::JsonUtility::ToJson(obj);
}

void BuiltInJsonClient::DeserializeInto(const std::string& json, Engine::JsonSerializable& obj) const {
    Engine::JsonUtility::FromJsonOverwrite(json, obj);
}

}  // namespace AppCore
