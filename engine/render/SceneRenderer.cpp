/*
 * Draws a frame with OpenGL from lists gathered beforehand. Init must succeed first: it loads the
 * shader programs and makes the shared buffers. RenderFrame then fills the world and interface
 * lists, and Submit clears the view and draws opaque meshes, sky, transparent meshes, ropes,
 * particles and interface in that order. The passes share GL state such as blending, depth writes
 * and culling, so their order matters for more than what ends up in front. Mesh buffers come from
 * a cache that is swept at intervals.
 */
#include "engine/render/SceneRenderer.h"

#include <cstddef>
#include <string>
#include <glm/gtc/type_ptr.hpp>

#include "engine/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/GlApi.h"
#include "engine/render/GpuMeshCache.h"
#include "engine/render/InterfacePass.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Screen.h"
#include "engine/render/ShaderProgram.h"
#include "engine/ui/CanvasSystem.h"

namespace Engine {
namespace {
constexpr int kMaxBones = 64;  // matches uBones[] in the skinned shader
// Frames between sweeps for the buffers of meshes nobody holds.
constexpr long long kCollectEvery = 120;

// Uniform locations looked up once per program.
struct Uniforms {
    // A location of -1 is ignored by the glUniform calls, so shared code may set a uniform that a
    // program does not have.
    int viewProj = -1, color = -1, unlit = -1, lightDir = -1, lightColor = -1, ambient = -1, cameraPos = -1,
        fogColor = -1, fogDensity = -1, bones = -1, boneCount = -1, invViewProj = -1, top = -1, horizon = -1,
        additive = -1, atlas = -1;
    void Find(const ShaderProgram& p) {
        viewProj = p.Uniform("uViewProj");
        color = p.Uniform("uColor");
        unlit = p.Uniform("uUnlit");
        lightDir = p.Uniform("uLightDir");
        lightColor = p.Uniform("uLightColor");
        ambient = p.Uniform("uAmbient");
        cameraPos = p.Uniform("uCameraPos");
        fogColor = p.Uniform("uFogColor");
        fogDensity = p.Uniform("uFogDensity");
        bones = p.Uniform("uBones");
        boneCount = p.Uniform("uBoneCount");
        invViewProj = p.Uniform("uInvViewProj");
        top = p.Uniform("uTop");
        horizon = p.Uniform("uHorizon");
        additive = p.Uniform("uAdditive");
        atlas = p.Uniform("uAtlas");
    }
};

struct Pass {
    ShaderProgram program;
    Uniforms u;
};
}  // namespace

struct SceneRenderer::Passes {
    Pass sky, lit, skinned, particle, rope, interface;
    unsigned emptyVao = 0;
    unsigned instanceVbo = 0;
    unsigned colorVao = 0, colorVbo = 0;
    InterfacePass ui;
    bool warnedBones = false;

    // Matches by address, so it finds only programs that live in this struct; a copy would give
    // nullptr.
    Pass* Find(const ShaderProgram& p) {
        for (Pass* pass : {&sky, &lit, &skinned, &particle, &rope, &interface})
            if (&pass->program == &p) return pass;
        return nullptr;
    }
};

SceneRenderer::SceneRenderer() = default;
// Shutdown makes GL calls when initialised, so the context must still be current when the renderer
// is destroyed.
SceneRenderer::~SceneRenderer() { Shutdown(); }

// Overrides are read during Init, so one set later takes effect at the next Init. The name must
// equal one that Init loads, such as Lit or Sky.
void SceneRenderer::SetShaderSource(const std::string& pass, ShaderSource source) {
    _overrides[pass] = std::move(source);
}

bool SceneRenderer::Init() {
    // Frees what an earlier Init made, so calling it again rebuilds the programs and buffers.
    Shutdown();
    // Without a current context the version string is null, which is caught here before any
    // objects are made.
    const GLubyte* version = glGetString(GL_VERSION);
    if (!version) {
        Log::Error("No OpenGL context to draw with");
        return false;
    }
    _passes = std::make_unique<Passes>();
    _meshes = std::make_unique<GpuMeshCache>();
    auto load = [this](Pass& pass, const std::string& name) {
        auto it = _overrides.find(name);
        const ShaderSource src = it != _overrides.end() ? it->second : BuiltInShaderSource(name);
        // A program that fails to load does not fail Init. Its pass is left out later by the
        // IsValid checks, and the others still draw.
        if (pass.program.Load(name, src.vertex, src.fragment)) pass.u.Find(pass.program);
    };
    Passes& p = *_passes;
    load(p.sky, "Sky");
    load(p.lit, "Lit");
    load(p.skinned, "Skinned");
    load(p.particle, "Particle");
    load(p.rope, "Rope");
    load(p.interface, "Interface");

    // Core profile contexts refuse to draw without a bound vertex array, even when no attributes
    // are read; the sky uses this one.
    glGenVertexArrays(1, &p.emptyVao);
    glGenBuffers(1, &p.instanceVbo);
    glGenVertexArrays(1, &p.colorVao);
    glGenBuffers(1, &p.colorVbo);
    // The vertex array records the layout together with the buffer bound now. Later draws only
    // refill that buffer and need not describe the attributes again.
    glBindVertexArray(p.colorVao);
    glBindBuffer(GL_ARRAY_BUFFER, p.colorVbo);
    const auto stride = static_cast<GLsizei>(sizeof(ColorVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ColorVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ColorVertex, color)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ColorVertex, uv)));
    glBindVertexArray(0);
    p.ui.Init();
    _initialized = true;
    return true;
}

void SceneRenderer::Shutdown() {
    // A second call, or one without a successful Init, ends here.
    if (!_initialized) return;
    _meshes.reset();
    if (_passes) {
        _passes->ui.Shutdown();
        glDeleteVertexArrays(1, &_passes->emptyVao);
        glDeleteBuffers(1, &_passes->instanceVbo);
        glDeleteVertexArrays(1, &_passes->colorVao);
        glDeleteBuffers(1, &_passes->colorVbo);
    }
    _passes.reset();
    _initialized = false;
}

long long SceneRenderer::MeshUploads() const { return _meshes ? _meshes->UploadCount() : 0; }
long long SceneRenderer::AtlasUploads() const { return _passes ? _passes->ui.AtlasUploads() : 0; }

void SceneRenderer::BuildDrawList(DrawList& out) {
    Runtime& runtime = Runtime::Current();
    _builder.Build(runtime.GetModule<RenderWorld>(), runtime.GetModule<RenderSettings>(), Camera::Main(), out);
}

void SceneRenderer::Render() {
    if (!_initialized) return;
    const Screen& screen = Runtime::Current().GetModule<Screen>();
    RenderFrame(screen.View(), screen.SurfaceWidth(), screen.SurfaceHeight());
}

void SceneRenderer::RenderFrame(int width, int height) { RenderFrame({0, 0, width, height}, width, height); }

void SceneRenderer::RenderFrame(const ViewRect& view, int surfaceWidth, int surfaceHeight) {
    if (!_initialized) return;
    // Errors left by others are not this frame's (a lost context may report forever: bounded).
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
    BuildDrawList(_list);
    // The interface module is only looked up: a scene without canvases never makes one.
    if (CanvasSystem* canvases = Runtime::Current().FindModule<CanvasSystem>()) canvases->BuildDrawList(_ui);
    else _ui.Clear();
    Submit(view, surfaceWidth, surfaceHeight);
    // The sweep runs once in every kCollectEvery submitted frames, whether or not they drew
    // without errors.
    if (++_frames % kCollectEvery == 0) _meshes->Collect();
    const GLenum error = glGetError();
    if (error == GL_NO_ERROR) {
        ++_framesDrawn;
    } else if (!_reportedDrawError) {
        _reportedDrawError = true;
        Log::Error("Render: a frame failed with GL error " + std::to_string(error) + "; it is not shown");
    }
}

// The program must already be in use, because glUniform writes to the current one, and it must
// belong to Passes, because the result of Find is used unchecked.
void SceneRenderer::SetFrameUniforms(ShaderProgram& program) {
    const Uniforms& u = _passes->Find(program)->u;
    const DrawList& l = _list;
    glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, glm::value_ptr(l.viewProjection));
    glUniform3fv(u.lightDir, 1, glm::value_ptr(l.lightDirection));
    glUniform3fv(u.lightColor, 1, glm::value_ptr(glm::vec3(l.lightColor)));
    glUniform3fv(u.ambient, 1, glm::value_ptr(glm::vec3(l.ambient)));
    glUniform3fv(u.cameraPos, 1, glm::value_ptr(l.cameraPosition));
    glUniform3fv(u.fogColor, 1, glm::value_ptr(glm::vec3(l.fogColor)));
    // Fog that is switched off is sent as density 0, so the shader needs no separate switch.
    glUniform1f(u.fogDensity, l.fog ? l.fogDensity : 0.0f);
}

void SceneRenderer::Submit(const ViewRect& view, int surfaceWidth, int surfaceHeight) {
    _drawCalls = 0;
    const int width = view.width, height = view.height;
    // glClear obeys the depth mask; with writes off, the old depth values would survive the clear.
    glDepthMask(GL_TRUE);
    // True when the view does not fill the surface. A view 500 wide at x 250 on a surface 1000
    // wide leaves a bar of 250 on either side.
    const bool pillarbox = view.x != 0 || view.y != 0 || width != surfaceWidth || height != surfaceHeight;
    if (pillarbox) {
        // Bars beside the portrait view; the view itself is cleared and drawn inside a scissor.
        glViewport(0, 0, surfaceWidth, surfaceHeight);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // The viewport does not limit glClear but the scissor does, so the background clear below
        // leaves the bars black.
        glEnable(GL_SCISSOR_TEST);
        glScissor(view.x, view.y, width, height);
    }
    glViewport(view.x, view.y, width, height);
    const glm::vec4& bg = _list.background;
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Without a camera the frame is still cleared and the interface still drawn.
    if (_list.hasCamera) DrawWorld();
    DrawInterface(width, height);
    // Puts back the state the passes changed, including the depth writes that particle drawing
    // leaves off.
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    if (pillarbox) glDisable(GL_SCISSOR_TEST);
}

void SceneRenderer::DrawWorld() {
    // Instances for the opaque and transparent batches are uploaded together once; each batch
    // later reads its own range.
    glBindBuffer(GL_ARRAY_BUFFER, _passes->instanceVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_list.instances.size() * sizeof(MeshInstance)),
                 _list.instances.data(), GL_STREAM_DRAW);
    // Sky after the opaque meshes: the software rasteriser then shades each covered pixel once.
    DrawMeshes(true);
    DrawSky();
    // Transparent meshes wait for the sky so that they blend over it.
    DrawMeshes(false);
    // Ropes and particles are shown whichever way their triangles wind.
    glDisable(GL_CULL_FACE);
    // Ropes write depth and particles only test it, so ropes go first and can hide particles
    // behind them.
    DrawColorGeometry(_list.ropes, _passes->rope.program, false, false);
    DrawColorGeometry(_list.alphaParticles, _passes->particle.program, false, true);
    DrawColorGeometry(_list.additiveParticles, _passes->particle.program, true, true);
}

void SceneRenderer::DrawSky() {
    Pass& sky = _passes->sky;
    if (!_list.hasSky || !sky.program.IsValid()) return;
    glEnable(GL_DEPTH_TEST);
    // Fragments at depth 1, the default cleared value, pass with LEQUAL where LESS would reject
    // them.
    glDepthFunc(GL_LEQUAL);
    // The sky must not write depth, or it could affect the depth test of what is drawn after it.
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(sky.program.Id());
    const glm::mat4 inv = glm::inverse(_list.viewProjection);
    glUniformMatrix4fv(sky.u.invViewProj, 1, GL_FALSE, glm::value_ptr(inv));
    glUniform3fv(sky.u.cameraPos, 1, glm::value_ptr(_list.cameraPosition));
    glUniform4fv(sky.u.top, 1, glm::value_ptr(_list.skyTop));
    glUniform4fv(sky.u.horizon, 1, glm::value_ptr(_list.skyHorizon));
    glBindVertexArray(_passes->emptyVao);
    // One triangle without vertex data: the bound array has no attributes, so the vertex shader
    // has to place the corners itself.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    ++_drawCalls;
}

void SceneRenderer::DrawInterface(int width, int height) {
    Pass& ui = _passes->interface;
    // The module is looked up again because the atlas comes from it. Nothing is drawn without
    // canvases, commands or a valid program.
    CanvasSystem* canvases = Runtime::Current().FindModule<CanvasSystem>();
    if (!canvases || _ui.commands.empty() || !ui.program.IsValid()) return;
    _drawCalls += _passes->ui.Draw(_ui, canvases->Atlas(), ui.program, ui.u.viewProj, ui.u.atlas, _list.hasCamera,
                                   _list.viewProjection, width, height);
}

// DrawWorld calls this twice. With opaque set it draws the opaque batches and then the skinned
// meshes; without it, only the transparent batches.
void SceneRenderer::DrawMeshes(bool opaque) {
    Passes& p = *_passes;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Seen through a Camera, front faces wind clockwise (the view mirrors z).
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);

    if (p.lit.program.IsValid() && !_list.instances.empty() && (opaque || !_list.transparent.empty())) {
        glUseProgram(p.lit.program.Id());
        SetFrameUniforms(p.lit.program);
        auto drawBatches = [&](const std::vector<MeshBatch>& batches) {
            for (const MeshBatch& b : batches) {
                const GpuMesh* gpu = _meshes->Get(*b.mesh);
                if (!gpu) continue;
                glBindVertexArray(gpu->vao);
                // glVertexAttribPointer records the buffer bound at that moment, so the instance
                // buffer has to be bound before the pointers are set.
                glBindBuffer(GL_ARRAY_BUFFER, p.instanceVbo);
                const auto stride = static_cast<GLsizei>(sizeof(MeshInstance));
                // The batch is reached by moving the attribute pointers rather than by a base
                // instance. A batch whose first instance is 3 starts 3 * sizeof(MeshInstance)
                // bytes in.
                const size_t base = static_cast<size_t>(b.firstInstance) * sizeof(MeshInstance);
                // Locations 5 to 8 take four vec4 from the start of the instance, and 9 to 11 the
                // three columns of normal. Those columns are spaced as vec4, though only three
                // floats of each are read.
                for (GLuint loc = 5; loc <= 11; ++loc) glEnableVertexAttribArray(loc);
                for (int c = 0; c < 4; ++c)
                    glVertexAttribPointer(5 + c, 4, GL_FLOAT, GL_FALSE, stride,
                                          reinterpret_cast<void*>(base + sizeof(glm::vec4) * c));
                for (int c = 0; c < 3; ++c)
                    glVertexAttribPointer(9 + c, 3, GL_FLOAT, GL_FALSE, stride,
                                          reinterpret_cast<void*>(base + offsetof(MeshInstance, normal) +
                                                                  sizeof(glm::vec4) * c));
                glUniform4fv(p.lit.u.color, 1, glm::value_ptr(b.color));
                glUniform1i(p.lit.u.unlit, b.unlit ? 1 : 0);
                glDrawElementsInstanced(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr,
                                        static_cast<GLsizei>(b.instanceCount));
                ++_drawCalls;
            }
        };
        glDisable(GL_BLEND);
        if (opaque) drawBatches(_list.opaque);
        else {
            glEnable(GL_BLEND);
            // Alpha has its own factors so that it adds up as coverage. Drawing 0.5 over 1 keeps
            // 1, where using the colour factors for alpha too would give 0.75.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            // Transparent surfaces are tested against the opaque depth but write none, so they do
            // not cut each other out.
            glDepthMask(GL_FALSE);
            drawBatches(_list.transparent);
            glDepthMask(GL_TRUE);
            glDisable(GL_BLEND);
        }
    }

    if (opaque && p.skinned.program.IsValid() && !_list.skinned.empty()) {
        glUseProgram(p.skinned.program.Id());
        SetFrameUniforms(p.skinned.program);
        for (const SkinnedDraw& d : _list.skinned) {
            // The shader's bone array has a fixed size, so 64 bones are drawn and 65 are skipped.
            if (d.boneCount > static_cast<std::uint32_t>(kMaxBones)) {
                if (!p.warnedBones)
                    Log::Warning("A skinned mesh with " + std::to_string(d.boneCount) + " bones is not drawn; at most " +
                                 std::to_string(kMaxBones) + " are supported");
                // Warns once for all such meshes; the flag lives in Passes, so a new Init allows
                // the warning again.
                p.warnedBones = true;
                continue;
            }
            const GpuMesh* gpu = _meshes->Get(*d.mesh);
            if (!gpu) continue;
            // A mesh's bone matrices lie next to each other in the shared list, starting at
            // firstBone, so one call sends them together.
            glUniformMatrix4fv(p.skinned.u.bones, static_cast<GLsizei>(d.boneCount), GL_FALSE,
                               glm::value_ptr(_list.bones[d.firstBone]));
            glUniform1i(p.skinned.u.boneCount, static_cast<GLint>(d.boneCount));
            glUniform4fv(p.skinned.u.color, 1, glm::value_ptr(d.color));
            glUniform1i(p.skinned.u.unlit, d.unlit ? 1 : 0);
            glBindVertexArray(gpu->vao);
            // The same vertex array may have been set up for instancing by drawBatches. This draw
            // uses no instance data, so those attributes are turned off; drawBatches turns them on
            // again for its own batches.
            for (GLuint loc = 5; loc <= 11; ++loc) glDisableVertexAttribArray(loc);
            if (d.color.a < 1.0f) {
                glEnable(GL_BLEND);
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            }
            glDrawElements(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr);
            glDisable(GL_BLEND);
            ++_drawCalls;
        }
    }
}

// Draws a plain triangle list, three vertices per triangle. Ropes come through with particle false
// and are drawn solid with depth writes; additive matters only for particles.
void SceneRenderer::DrawColorGeometry(const std::vector<ColorVertex>& vertices, ShaderProgram& program,
                                      bool additive, bool particle) {
    if (vertices.empty() || !program.IsValid()) return;
    Passes& p = *_passes;
    glUseProgram(program.Id());
    SetFrameUniforms(program);
    if (particle) {
        glUniform1i(p.Find(program)->u.additive, additive ? 1 : 0);
        glEnable(GL_BLEND);
        // Additive particles add their colour, weighted by alpha, to what is there and leave the
        // target's alpha as it was.
        if (additive) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Overlapping particles must not hide each other through depth. Writes stay off on return,
        // and Submit turns them on again.
        glDepthMask(GL_FALSE);
    } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
    glBindVertexArray(p.colorVao);
    glBindBuffer(GL_ARRAY_BUFFER, p.colorVbo);
    // Replaces the whole buffer, so ropes and both kinds of particles can use it one after
    // another.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(ColorVertex)), vertices.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    ++_drawCalls;
}

}  // namespace Engine
