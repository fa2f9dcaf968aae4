#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/Runtime.h"
#include "engine/render/DrawList.h"
#include "engine/render/Screen.h"
#include "engine/render/ShaderSources.h"
#include "engine/ui/UiDrawList.h"

namespace Engine {

class GpuMeshCache;
class ShaderProgram;

/// Draws the runtime's scene with OpenGL 3.3 core: the sky (or the camera's background colour),
/// every enabled mesh and skinned mesh renderer lit by the render settings, ropes, particles, and
/// on top the interface: world-space canvases (labels over objects), then the screen canvases. A runtime module: its Render() draws each desktop
/// frame into the window once Init() has succeeded; headless it is never made, so it costs nothing.
/// Every GL call needs the context current that Init() ran under.
class SceneRenderer : public RuntimeModule {
public:
    SceneRenderer();
    ~SceneRenderer() override;

    /// Compiles the passes and makes the buffers. A pass whose shader fails is reported (see
    /// ShaderProgram) and left out; false only when there is no usable GL context.
    bool Init();
    /// Frees every GL object; call before the context goes away.
    void Shutdown();
    bool IsInitialized() const { return _initialized; }

    /// Replaces a pass's shader source (tools, tests); takes effect at the next Init().
    void SetShaderSource(const std::string& pass, ShaderSource source);

    /// Builds the frame's draw list and draws it into the bound framebuffer, size in pixels. The
    /// camera's projection uses the Screen's aspect, so the caller keeps Screen at this size.
    void RenderFrame(int width, int height);
    /// The same into a view rectangle of a larger surface (pillarbox): the surface outside the
    /// view is cleared to black; the view is width x height of the rectangle.
    void RenderFrame(const ViewRect& view, int surfaceWidth, int surfaceHeight);
    /// The desktop frame: RenderFrame into the Screen's view of the window.
    void Render() override;
    /// Frames drawn to the end without a GL error, so far. A frame that failed part way (a
    /// lost context, a driver out of memory, an exception in a pass) does not count: the
    /// platform presents only frames counted here, never an undrawn or half-drawn buffer.
    long long FramesDrawn() const { return _framesDrawn; }

    /// Draw calls issued by the last frame.
    int DrawCalls() const { return _drawCalls; }
    /// The last frame's draw list (tests, diagnostics); transient.
    const DrawList& LastDrawList() const { return _list; }
    /// Mesh uploads so far.
    long long MeshUploads() const;
    /// Interface atlas uploads so far (again only when the atlas's Version() moves).
    long long AtlasUploads() const;
    /// The last frame's interface triangles; transient.
    const UiDrawList& LastInterfaceList() const { return _ui; }

    /// Fills a draw list from the runtime's scene as the main camera sees it (no GL involved).
    void BuildDrawList(DrawList& out);

private:
    struct Passes;
    void Submit(const ViewRect& view, int surfaceWidth, int surfaceHeight);
    void DrawWorld();
    void DrawSky();
    void DrawInterface(int width, int height);
    /// The opaque meshes (lit and skinned), or the transparent ones.
    void DrawMeshes(bool opaque);
    void DrawColorGeometry(const std::vector<ColorVertex>& vertices, ShaderProgram& program, bool additive,
                           bool particle);
    void SetFrameUniforms(ShaderProgram& program);

    bool _initialized = false;
    std::map<std::string, ShaderSource> _overrides;
    std::unique_ptr<Passes> _passes;
    std::unique_ptr<GpuMeshCache> _meshes;
    DrawListBuilder _builder;
    DrawList _list;
    UiDrawList _ui;
    int _drawCalls = 0;
    long long _frames = 0;
    long long _framesDrawn = 0;
    bool _reportedDrawError = false;
};

}  // namespace Engine
