/*
 * Wraps an OpenGL framebuffer with its colour and depth renderbuffers, and copies the drawn pixels
 * to memory or a PNG. Load creates the objects, Bind directs drawing into them, and ReadPixels or
 * SavePng fetch the result afterwards. A non-zero framebuffer name marks the target as usable.
 */
#include "engine/render/RenderTarget.h"

#include <cstring>
#include <stb_image_write.h>

#include "engine/Log.h"
#include "engine/render/GlApi.h"

namespace Engine {

bool RenderTarget::Load(int width, int height) {
    // Frees the objects of an earlier Load, so the target can be loaded again at another size.
    Unload();
    if (width < 1 || height < 1) {
        Log::Error("Offscreen framebuffer of " + std::to_string(width) + " x " + std::to_string(height) +
                   " pixels is empty");
        return false;
    }
    _width = width;
    _height = height;
    glGenFramebuffers(1, &_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glGenRenderbuffers(1, &_color);
    glBindRenderbuffer(GL_RENDERBUFFER, _color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _color);
    glGenRenderbuffers(1, &_depth);
    glBindRenderbuffer(GL_RENDERBUFFER, _depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _depth);
    // The check looks at the bound framebuffer, so it must come before the window's is bound
    // again.
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("Offscreen framebuffer of " + std::to_string(width) + " x " + std::to_string(height) +
                   " pixels is incomplete (status " + std::to_string(status) + ")");
        Unload();
        return false;
    }
    return true;
}

void RenderTarget::Unload() {
    if (_fbo) glDeleteFramebuffers(1, &_fbo);
    if (_color) glDeleteRenderbuffers(1, &_color);
    if (_depth) glDeleteRenderbuffers(1, &_depth);
    // Zeroed names make a repeated Unload do nothing and IsValid read false.
    _fbo = _color = _depth = 0;
}

void RenderTarget::Bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glViewport(0, 0, _width, _height);
}

void RenderTarget::BindWindow() { glBindFramebuffer(GL_FRAMEBUFFER, 0); }

void RenderTarget::ReadPixels(std::vector<std::uint8_t>& rgba) const {
    const size_t row = static_cast<size_t>(_width) * 4;
    rgba.resize(row * static_cast<size_t>(_height));
    // Without a framebuffer the caller still gets a buffer of the stored size, but no pixels are
    // read into it.
    if (!_fbo) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _fbo);
    // Rows are packed without padding, to match the row size computed above.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL's rows run bottom up; images run top down.
    std::vector<std::uint8_t> tmp(row);
    // Swaps rows from the outside in. Of 5 rows, 0 and 1 trade places with 4 and 3, and row 2
    // stays.
    for (int y = 0; y < _height / 2; ++y) {
        std::uint8_t* a = rgba.data() + static_cast<size_t>(y) * row;
        std::uint8_t* b = rgba.data() + static_cast<size_t>(_height - 1 - y) * row;
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
}

bool RenderTarget::SavePng(const std::string& path, std::string& error) const {
    if (!_fbo) {
        error = "nothing was rendered";
        return false;
    }
    std::vector<std::uint8_t> rgba;
    ReadPixels(rgba);
    if (!stbi_write_png(path.c_str(), _width, _height, 4, rgba.data(), _width * 4)) {
        error = "cannot write '" + path + "'";
        return false;
    }
    return true;
}

}  // namespace Engine
