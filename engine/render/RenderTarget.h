#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

/// An offscreen framebuffer (RGBA8 colour, 24-bit depth) of a fixed size in pixels, for
/// screenshots and pixel tests. Needs a current GL context; move-only, unloads itself.
class RenderTarget {
public:
    RenderTarget() = default;
    ~RenderTarget() { Unload(); }
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    /// False, with a log line, when the driver refuses the framebuffer.
    bool Load(int width, int height);
    void Unload();
    bool IsValid() const { return _fbo != 0; }
    int Width() const { return _width; }
    int Height() const { return _height; }

    /// Makes this the framebuffer drawn into (and sets the viewport to it).
    void Bind() const;
    /// Back to the window's framebuffer.
    static void BindWindow();

    /// Reads the pixels, RGBA, rows from the top of the image down.
    void ReadPixels(std::vector<std::uint8_t>& rgba) const;
    /// Writes the pixels as a PNG; false with a message in error when the file cannot be written.
    bool SavePng(const std::string& path, std::string& error) const;

private:
    unsigned _fbo = 0, _color = 0, _depth = 0;
    int _width = 0, _height = 0;
};

}  // namespace Engine
