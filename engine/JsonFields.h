#pragma once
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/JsonSerializable.h"

namespace Engine {

/// A conversion error: malformed text, a field of the wrong type, a number out of its range or,
/// for strict reading, a missing field. The message names the field.
struct JsonError : std::runtime_error {
    using std::runtime_error::runtime_error;
    /// 1-based line of the fault in the text read; 0 when not known or not from text.
    std::size_t line = 0;
};

/// The field list a JsonSerializable fills in; writes fields into a JSON object or reads them
/// back out of one. Transient: made by the converters for one call.
class JsonFields {
public:
    enum class Mode {
        Write = 0,
        /// Missing fields keep their values; unknown keys are ignored.
        ReadLenient = 1,
        /// Every field must be present; unknown keys are ignored.
        ReadStrict = 2,
    };

    /// `node` must be a JSON object when reading; it is not owned.
    JsonFields(nlohmann::json& node, Mode mode, std::string path = {});

    bool IsReading() const { return _mode != Mode::Write; }

    void Field(std::string_view name, bool& value);
    /// 32-bit; reading rejects fractions and values outside the 32-bit range.
    void Field(std::string_view name, int& value);
    /// Reading rejects values outside the float range.
    void Field(std::string_view name, float& value);
    void Field(std::string_view name, double& value);
    void Field(std::string_view name, std::string& value);
    /// A nested object.
    void Field(std::string_view name, JsonSerializable& value);

    /// An array of any of the above (nested objects must be default-constructible).
    template <class T>
    void Field(std::string_view name, std::vector<T>& values) {
        if (!IsReading()) {
            nlohmann::json array = nlohmann::json::array();
            for (size_t i = 0; i < values.size(); ++i)
                array.push_back(WriteValue(values[i], [&] { return PathOf(name) + "[" + std::to_string(i) + "]"; }));
            _node[std::string(name)] = std::move(array);
            return;
        }
        const nlohmann::json* source = Find(name);
        if (!source) return;
        if (!source->is_array()) throw JsonError(PathOf(name) + ": expected an array");
        std::vector<T> read;
        read.reserve(source->size());
        for (size_t i = 0; i < source->size(); ++i) {
            T v{};
            ReadValue((*source)[i], PathOf(name) + "[" + std::to_string(i) + "]", v);
            read.push_back(std::move(v));
        }
        values = std::move(read);
    }

private:
    /// The value under name while reading; nullptr when absent in lenient mode.
    const nlohmann::json* Find(std::string_view name) const;
    std::string PathOf(std::string_view name) const;

    /// path() names the value for an error.
    template <class T, class Path>
    nlohmann::json WriteValue(T& v, const Path& path) {
        if constexpr (std::is_base_of_v<JsonSerializable, T>) {
            return WriteObject(v);
        } else {
            // JSON has no NaN or infinity; the library would write null, which reads back as an error.
            if constexpr (std::is_floating_point_v<T>) {
                if (!std::isfinite(v)) throw JsonError(path() + ": " + std::to_string(v) + " cannot be written as JSON");
            }
            return nlohmann::json(v);
        }
    }
    nlohmann::json WriteObject(JsonSerializable& v);

    template <class T>
    void ReadValue(const nlohmann::json& source, const std::string& path, T& v) {
        if constexpr (std::is_base_of_v<JsonSerializable, T>) ReadObject(source, path, v);
        else ReadScalar(source, path, v);
    }
    void ReadObject(const nlohmann::json& source, const std::string& path, JsonSerializable& v);
    static void ReadScalar(const nlohmann::json& source, const std::string& path, bool& v);
    static void ReadScalar(const nlohmann::json& source, const std::string& path, int& v);
    static void ReadScalar(const nlohmann::json& source, const std::string& path, float& v);
    static void ReadScalar(const nlohmann::json& source, const std::string& path, double& v);
    static void ReadScalar(const nlohmann::json& source, const std::string& path, std::string& v);

    nlohmann::json& _node;
    Mode _mode;
    std::string _path;
};

}  // namespace Engine
