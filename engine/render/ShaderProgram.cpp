/*
 * Turns a vertex and a fragment source into a linked GL program. Each stage is compiled behind a
 * common preamble, then both are linked, and the id is stored only once the link succeeds. A
 * failure at any step logs the driver's message, releases what was made and leaves the id at 0.
 */
#include "engine/render/ShaderProgram.h"

#include <vector>

#include "engine/Log.h"
#include "engine/render/GlApi.h"

namespace Engine {
namespace {
std::string InfoLog(GLuint object, bool program) {
    GLint length = 0;
    if (program) glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // GL counts the terminator in the length, so 0 or 1 means no text; the one zeroed char then
    // reads as an empty string.
    std::vector<char> text(static_cast<size_t>(length > 1 ? length : 1), '\0');
    if (program) glGetProgramInfoLog(object, length, nullptr, text.data());
    else glGetShaderInfoLog(object, length, nullptr, text.data());
    std::string s(text.data());
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s.empty() ? "no message from the driver" : s;
}

GLuint Compile(const std::string& name, GLenum stage, const std::string& source) {
    // GL joins the strings in order; the preamble goes first because #version must precede other
    // code.
    const char* parts[] = {kGlslPreamble, source.c_str()};
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    Log::Error("Shader '" + name + "' failed to compile (" + (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
               " stage): " + InfoLog(shader, false) + "; its pass is not drawn");
    glDeleteShader(shader);
    return 0;
}
}  // namespace

bool ShaderProgram::Load(const std::string& name, const std::string& vertex, const std::string& fragment) {
    // Dropping the old program first means a failed reload leaves none, not the previous one.
    Unload();
    _name = name;
    const GLuint vs = Compile(name, GL_VERTEX_SHADER, vertex);
    const GLuint fs = vs ? Compile(name, GL_FRAGMENT_SHADER, fragment) : 0;
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Attached shaders are only marked for deletion here and go when the program does, on the
    // failure path too.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        Log::Error("Shader '" + name + "' failed to link: " + InfoLog(program, true) + "; its pass is not drawn");
        glDeleteProgram(program);
        return false;
    }
    _id = program;
    return true;
}

void ShaderProgram::Unload() {
    if (_id) glDeleteProgram(_id);
    _id = 0;
}

// GL ignores uniform writes to location -1.
int ShaderProgram::Uniform(const char* name) const { return _id ? glGetUniformLocation(_id, name) : -1; }

}  // namespace Engine
