#pragma once
// The GL entry points and the GLSL preamble of the back end being built. The desktop draws with
// OpenGL 3.3 core (the system's core-profile header, resolved by the GL library at link time);
// the web draws with WebGL 2, which is OpenGL ES 3.0. Both run one shader source: only the
// version line and the default precisions differ. Only the GL back end's sources include this.
#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
namespace Engine {
// ES has no default float precision in fragment shaders; highp everywhere keeps the fog and the
// sky as smooth as on the desktop, and a uniform shared by both stages agrees on its precision.
inline constexpr const char* kGlslPreamble = "#version 300 es\nprecision highp float;\nprecision highp int;\n";
}  // namespace Engine
#else
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
namespace Engine {
inline constexpr const char* kGlslPreamble = "#version 330 core\n";
}  // namespace Engine
#endif
