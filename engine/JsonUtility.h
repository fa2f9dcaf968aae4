#pragma once
#include <string>

#include "engine/JsonFields.h"
#include "engine/JsonSerializable.h"

namespace Engine {

/// The runtime's built-in JSON converter for objects that name their fields.
class JsonUtility {
public:
    /// Compact JSON text of the object's fields, in the order it names them.
    static std::string ToJson(const JsonSerializable& object);
    /// Reads `json` into the object: fields present in the text are overwritten, missing ones keep
    /// their values, unknown keys are ignored. Throws JsonError for malformed text or a field of the
    /// wrong type or range; the object may then be partly filled.
    static void FromJsonOverwrite(const std::string& json, JsonSerializable& object);
};

}  // namespace Engine
