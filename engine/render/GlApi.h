#pragma once
// OpenGL 3.3 core entry points, declared by the system's core-profile header and resolved by the
// GL library at link time. Only the GL back end's sources include this header.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
