#pragma once
#include <string>

namespace Engine {

/// A linked GL program made from one vertex and one fragment source. Needs a current GL context
/// for every call except the getters. Move-only; unloads itself.
class ShaderProgram {
public:
    ShaderProgram() = default;
    ~ShaderProgram() { Unload(); }
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    /// Compiles and links. On failure logs an error naming the shader and the stage, with the
    /// driver's message, and stays invalid.
    bool Load(const std::string& name, const std::string& vertex, const std::string& fragment);
    void Unload();
    bool IsValid() const { return _id != 0; }
    unsigned Id() const { return _id; }
    const std::string& Name() const { return _name; }
    /// Location of a uniform, -1 when the program has none of that name.
    int Uniform(const char* name) const;

private:
    unsigned _id = 0;
    std::string _name;
};

}  // namespace Engine
