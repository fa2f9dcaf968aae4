#pragma once
#include <cstdint>
#include <glm/glm.hpp>

#include "engine/ui/UiDrawList.h"

namespace Engine {

class ShaderProgram;
class SpriteAtlas;

/// Draws the interface's triangles (world-space canvases, then screen-space ones) from the sprite
/// and glyph atlas, with straight-alpha blending and no depth test. The atlas texture is uploaded
/// again only when its Version() moves; consecutive canvases of one kind go out in one call.
/// Needs a current GL context between Init and Shutdown.
class InterfacePass {
public:
    InterfacePass() = default;
    ~InterfacePass() { Shutdown(); }
    InterfacePass(const InterfacePass&) = delete;
    InterfacePass& operator=(const InterfacePass&) = delete;

    void Init();
    void Shutdown();
    /// Draws the list over what is in the framebuffer; returns the number of draw calls.
    /// hasCamera false skips the world-space canvases.
    int Draw(const UiDrawList& list, const SpriteAtlas& atlas, const ShaderProgram& program, int matrixUniform,
             int atlasUniform, bool hasCamera, const glm::mat4& viewProjection, int width, int height);
    /// Atlas uploads so far.
    long long AtlasUploads() const { return _uploads; }

private:
    void UploadAtlas(const SpriteAtlas& atlas);

    unsigned _vao = 0, _vbo = 0, _ibo = 0, _texture = 0;
    const SpriteAtlas* _atlas = nullptr;
    std::uint64_t _atlasVersion = 0;
    long long _uploads = 0;
};

}  // namespace Engine
