#pragma once

namespace Engine {

class JsonFields;

/// An object that the JSON converters can write and read: it names its fields once, and the
/// same list serves both directions.
///
///     void VisitFields(Engine::JsonFields& fields) override {
///         fields.Field("level", _level);
///         fields.Field("name", _name);
///     }
class JsonSerializable {
public:
    virtual ~JsonSerializable() = default;
    /// Names every field to convert, in output order. Must not change the object while writing.
    virtual void VisitFields(JsonFields& fields) = 0;
};

}  // namespace Engine
