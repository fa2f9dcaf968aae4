/*
 * Converts objects by way of a JSON tree that the object's own VisitFields walks; the JsonFields
 * mode decides whether the tree is filled or read.
 */
#include "appcore/json/ExternalJsonClient.h"

#include <nlohmann/json.hpp>

#include "engine/JsonFields.h"
#include "engine/JsonText.h"

namespace AppCore {

std::string ExternalJsonClient::Serialize(const Engine::JsonSerializable& obj) const {
    nlohmann::json node = nlohmann::json::object();
    Engine::JsonFields fields(node, Engine::JsonFields::Mode::Write);
    // Writing only reads the fields; VisitFields is non-const because reading shares it.
    const_cast<Engine::JsonSerializable&>(obj).VisitFields(fields);
    return Engine::JsonText::Dump(node);
}

void ExternalJsonClient::DeserializeInto(const std::string& json, Engine::JsonSerializable& obj) const {
    nlohmann::json node = Engine::JsonText::Parse(json);
    // Valid JSON need not be an object: the text [1] parses but throws here, before obj has been
    // touched.
    if (!node.is_object()) throw Engine::JsonError("expected a JSON object, got " + std::string(node.type_name()));
    Engine::JsonFields fields(node, Engine::JsonFields::Mode::ReadStrict);
    obj.VisitFields(fields);
}

}  // namespace AppCore
