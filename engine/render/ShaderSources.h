#pragma once
#include <string>

namespace Engine {

/// The GLSL of one drawing pass (without the #version line, which the loader adds).
struct ShaderSource {
    std::string vertex;
    std::string fragment;
};

/// The built-in source of a pass by name ("Sky", "Lit", "Skinned", "Particle", "Rope",
/// "Interface"); empty sources for an unknown name.
ShaderSource BuiltInShaderSource(const std::string& pass);

}  // namespace Engine
