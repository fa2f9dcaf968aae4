#include "engine/JsonUtility.h"

namespace Engine {

std::string JsonUtility::ToJson(const JsonSerializable& object) {
    nlohmann::json node = nlohmann::json::object();
    JsonFields fields(node, JsonFields::Mode::Write);
    // Writing only reads the fields; VisitFields is non-const because reading shares it.
    const_cast<JsonSerializable&>(object).VisitFields(fields);
    return node.dump();
}

void JsonUtility::FromJsonOverwrite(const std::string& json, JsonSerializable& object) {
    nlohmann::json node;
    try {
        node = nlohmann::json::parse(json);
    } catch (const nlohmann::json::parse_error& e) {
        throw JsonError(std::string("malformed JSON: ") + e.what());
    }
    if (!node.is_object()) throw JsonError("malformed JSON: expected an object at the top level");
    JsonFields fields(node, JsonFields::Mode::ReadLenient);
    object.VisitFields(fields);
}

}  // namespace Engine
