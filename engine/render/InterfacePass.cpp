/*
 * Streams the interface's vertices and indices to the GPU and draws them in list order with one
 * shader and one atlas texture. Init creates the GL objects that Draw relies on, and Shutdown
 * deletes them. Draw first lets UploadAtlas refresh the texture if needed, then sets its blend and
 * depth state, uploads the whole list and issues merged calls. Until Init has run, Draw returns 0.
 */
#include "engine/render/InterfacePass.h"

#include <cstddef>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/GlApi.h"
#include "engine/render/ShaderProgram.h"
#include "engine/ui/SpriteAtlas.h"

namespace Engine {

void InterfacePass::Init() {
    // Releasing the old objects first lets Init be called again without leaking them.
    Shutdown();
    glGenVertexArrays(1, &_vao);
    glGenBuffers(1, &_vbo);
    glGenBuffers(1, &_ibo);
    glGenTextures(1, &_texture);
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    // This binding is stored in the vertex array, so Draw gets the index buffer back by binding
    // _vao alone.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, color)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, uv)));
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, _texture);
    // The texture has a single level, and GL's default minifying filter expects mipmaps, without
    // which the texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    // The new texture has no image yet; forgetting the atlas forces an upload at the next Draw.
    _atlas = nullptr;
    _atlasVersion = 0;
}

void InterfacePass::Shutdown() {
    if (_vao) glDeleteVertexArrays(1, &_vao);
    if (_vbo) glDeleteBuffers(1, &_vbo);
    if (_ibo) glDeleteBuffers(1, &_ibo);
    if (_texture) glDeleteTextures(1, &_texture);
    _vao = _vbo = _ibo = _texture = 0;
    _atlas = nullptr;
}

void InterfacePass::UploadAtlas(const SpriteAtlas& atlas) {
    // Both tests are needed, since two different atlases may carry the same version number.
    if (&atlas == _atlas && atlas.Version() == _atlasVersion) return;
    glBindTexture(GL_TEXTURE_2D, _texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Row 0 of the atlas is its top and sits at v = 0, as the draw list's uvs expect.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, atlas.Width(), atlas.Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 atlas.Pixels().data());
    _atlas = &atlas;
    _atlasVersion = atlas.Version();
    ++_uploads;
}

int InterfacePass::Draw(const UiDrawList& list, const SpriteAtlas& atlas, const ShaderProgram& program,
                        int matrixUniform, int atlasUniform, bool hasCamera, const glm::mat4& viewProjection,
                        int width, int height) {
    // This exit comes before any GL call, so the state is left as it was when there is nothing to
    // draw.
    if (!_vao || list.commands.empty() || list.indices.empty() || !program.IsValid()) return 0;
    UploadAtlas(atlas);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that coverage accumulates properly: alpha 0.5 over an opaque
    // target gives 0.5 + 1 * 0.5 = 1, whereas the colour factors would give 0.25 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program.Id());
    glActiveTexture(GL_TEXTURE0);
    // UploadAtlas may have returned early without binding the texture, so it is bound here in
    // either case.
    glBindTexture(GL_TEXTURE_2D, _texture);
    glUniform1i(atlasUniform, 0);
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(UiVertex)),
                 list.vertices.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.indices.size() * sizeof(std::uint32_t)),
                 list.indices.data(), GL_STREAM_DRAW);
    // Draw order alone layers the interface; the depth range is wide so that an element placed
    // at a projected point (which keeps the camera depth there) is not clipped away.
    const glm::mat4 screen =
        glm::orthoRH_NO(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1.0e6f, 1.0e6f);
    int calls = 0;
    const auto& cmds = list.commands;
    // Three screen-space commands with (first, count) of (0, 6), (6, 12) and (18, 6) become one
    // call of 24 indices. A gap in the indices or a change of space starts a new call, and list
    // order is kept.
    for (size_t i = 0; i < cmds.size();) {
        // Consecutive commands of one kind whose indices follow on go out as one call.
        const bool world = cmds[i].worldSpace;
        const std::uint32_t first = cmds[i].firstIndex;
        std::uint32_t end = first + cmds[i].indexCount;
        size_t j = i + 1;
        for (; j < cmds.size() && cmds[j].worldSpace == world && cmds[j].firstIndex == end; ++j)
            end += cmds[j].indexCount;
        // Advancing before the skip below lets continue move on to the next run.
        i = j;
        if (end == first || (world && !hasCamera)) continue;
        glUniformMatrix4fv(matrixUniform, 1, GL_FALSE, glm::value_ptr(world ? viewProjection : screen));
        // The last argument is a byte offset into the bound index buffer: first index 6 starts at
        // byte 24.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(end - first), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<size_t>(first) * sizeof(std::uint32_t)));
        ++calls;
    }
    // Depth writes must be back on, because a masked depth buffer also ignores glClear. The depth
    // test and face culling stay disabled on return.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    return calls;
}

}  // namespace Engine
