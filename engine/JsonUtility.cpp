/*
 * Converts objects to and from JSON text by passing their VisitFields a JsonFields over a node,
 * whose mode decides whether the visit fills the node or reads it.
 */
#include "engine/JsonUtility.h"

#include "engine/JsonText.h"

namespace Engine {

std::string JsonUtility::ToJson(const JsonSerializable& object) {
    nlohmann::json node = nlohmann::json::object();
    JsonFields fields(node, JsonFields::Mode::Write);
    // Writing only reads the fields; VisitFields is non-const because reading shares it.
    const_cast<JsonSerializable&>(object).VisitFields(fields);
    return JsonText::Dump(node);
}

void JsonUtility::FromJsonOverwrite(const std::string& json, JsonSerializable& object) {
    nlohmann::json node;
    try {
        node = JsonText::Parse(json);
    } catch (JsonError& e) {
        // A new error is built to add the prefix, so the line must be carried over.
        JsonError error(std::string("malformed JSON: ") + e.what());
        error.line = e.line;
        throw error;
    }
    // Valid JSON such as [1] parses but stops here, before the object is touched.
    if (!node.is_object()) throw JsonError("malformed JSON: expected an object at the top level");
    JsonFields fields(node, JsonFields::Mode::ReadLenient);
    object.VisitFields(fields);
}

}  // namespace Engine
