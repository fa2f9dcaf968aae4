#pragma once
#include <nlohmann/json.hpp>
#include <string>

#include "engine/JsonFields.h"

namespace Engine {

/// JSON text in and out for every reader of the runtime (resources, converters). Whatever the
/// JSON library reports (malformed text, a number out of range such as 1e999, bytes that are not
/// UTF-8) comes out as JsonError, never as the library's own exception.
class JsonText {
public:
    /// The value in text; throws JsonError with the 1-based line of the fault in JsonError::line.
    static nlohmann::json Parse(const std::string& text);
    /// Compact text of node; throws JsonError for a string that is not valid UTF-8.
    static std::string Dump(const nlohmann::json& node);
};

}  // namespace Engine
