/*
 * Moves named fields between C++ values and a JSON object, in the direction the mode sets. An
 * object's VisitFields calls Field for each name: writing stores the value in the node, reading
 * finds it and hands it to a type-checked reader. Nested objects repeat this with a JsonFields of
 * their own. A JsonError stops the conversion midway, so fields read before it keep their new
 * values.
 */
#include "engine/JsonFields.h"

#include <cmath>
#include <limits>

namespace Engine {

JsonFields::JsonFields(nlohmann::json& node, Mode mode, std::string path)
    : _node(node), _mode(mode), _path(std::move(path)) {
    // Writing needs an object to put keys in, so any other value is replaced; an existing object
    // keeps its other keys.
    if (!IsReading() && !_node.is_object()) _node = nlohmann::json::object();
}

// Inside "items[2]", the field "name" becomes "items[2].name"; at the top level it stays "name".
std::string JsonFields::PathOf(std::string_view name) const {
    return _path.empty() ? std::string(name) : _path + "." + std::string(name);
}

const nlohmann::json* JsonFields::Find(std::string_view name) const {
    auto it = _node.find(std::string(name));
    // A null value counts as present, so the readers reject it even in lenient mode.
    if (it != _node.end()) return &*it;
    if (_mode == Mode::ReadStrict) throw JsonError(PathOf(name) + ": missing field");
    return nullptr;
}

nlohmann::json JsonFields::WriteObject(JsonSerializable& v) {
    nlohmann::json child = nlohmann::json::object();
    JsonFields fields(child, Mode::Write);
    v.VisitFields(fields);
    return child;
}

void JsonFields::ReadObject(const nlohmann::json& source, const std::string& path, JsonSerializable& v) {
    if (!source.is_object()) throw JsonError(path + ": expected an object");
    // Reading never writes to the node; the field list only shares one type for both directions.
    JsonFields fields(const_cast<nlohmann::json&>(source), _mode, path);
    // The nested list takes over _mode, so strict reading stays strict at every depth.
    v.VisitFields(fields);
}

void JsonFields::ReadScalar(const nlohmann::json& source, const std::string& path, bool& v) {
    if (!source.is_boolean()) throw JsonError(path + ": expected true or false");
    v = source.get<bool>();
}

void JsonFields::ReadScalar(const nlohmann::json& source, const std::string& path, int& v) {
    // Unsigned values are checked before any signed conversion: 18446744073709551615 read as int64
    // would wrap to -1 and pass the range test below.
    if (source.is_number_unsigned()) {
        const auto u = source.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
            throw JsonError(path + ": " + source.dump() + " is outside the 32-bit integer range");
        v = static_cast<int>(u);
        return;
    }
    // Numbers stored as floating point stop here, so even 2.0 is refused.
    if (!source.is_number_integer()) throw JsonError(path + ": expected a whole number");
    const auto i = source.get<std::int64_t>();
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
        throw JsonError(path + ": " + source.dump() + " is outside the 32-bit integer range");
    v = static_cast<int>(i);
}

void JsonFields::ReadScalar(const nlohmann::json& source, const std::string& path, float& v) {
    double d = 0.0;
    ReadScalar(source, path, d);
    // Checked while still a double, because narrowing a value such as 1e39 to float would be
    // undefined.
    if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
        throw JsonError(path + ": " + source.dump() + " is outside the float range");
    v = static_cast<float>(d);
}

void JsonFields::ReadScalar(const nlohmann::json& source, const std::string& path, double& v) {
    if (!source.is_number()) throw JsonError(path + ": expected a number");
    v = source.get<double>();
}

void JsonFields::ReadScalar(const nlohmann::json& source, const std::string& path, std::string& v) {
    if (!source.is_string()) throw JsonError(path + ": expected a string");
    v = source.get<std::string>();
}

// One body serves each type; overloads of ReadValue and WriteValue's type checks pick the
// conversion. The path goes to WriteValue as a lambda, so writing builds that string only for an
// error.
#define ROPETEAM_JSON_FIELD(Type)                                             \
    void JsonFields::Field(std::string_view name, Type& value) {              \
        if (!IsReading()) {                                                   \
            _node[std::string(name)] = WriteValue(value, [&] { return PathOf(name); }); \
            return;                                                           \
        }                                                                     \
        if (const nlohmann::json* source = Find(name)) ReadValue(*source, PathOf(name), value); \
    }
ROPETEAM_JSON_FIELD(bool)
ROPETEAM_JSON_FIELD(int)
ROPETEAM_JSON_FIELD(float)
ROPETEAM_JSON_FIELD(double)
ROPETEAM_JSON_FIELD(std::string)
ROPETEAM_JSON_FIELD(JsonSerializable)
#undef ROPETEAM_JSON_FIELD

}  // namespace Engine
