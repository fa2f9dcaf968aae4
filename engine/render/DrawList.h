#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

namespace Engine {

class Camera;
class Material;
class Mesh;
class RenderWorld;
class RenderSettings;

/// Per-instance data of an instanced mesh draw: the world matrix and the matrix for normals
/// (columns padded to vec4).
struct MeshInstance {
    glm::mat4 model{1.0f};
    glm::vec4 normal[3]{};
};

/// Renderers that share a mesh and a material, drawn with one instanced call.
struct MeshBatch {
    const std::shared_ptr<const Mesh>* mesh = nullptr;  // the first renderer's; valid for the frame
    glm::vec4 color{1.0f};
    bool unlit = false;
    std::uint32_t firstInstance = 0;
    std::uint32_t instanceCount = 0;
};

/// One skinned renderer: its mesh and a slice of the frame's bone palette (world matrices).
struct SkinnedDraw {
    const std::shared_ptr<const Mesh>* mesh = nullptr;
    glm::vec4 color{1.0f};
    bool unlit = false;
    std::uint32_t firstBone = 0;
    std::uint32_t boneCount = 0;
};

/// A vertex of the camera-facing geometry (particles, ropes): world position, colour, and a
/// coordinate across the quad (particles fade towards its rim).
struct ColorVertex {
    glm::vec3 position{0.0f};
    glm::vec4 color{1.0f};
    glm::vec2 uv{0.0f};
};

/// Everything one frame draws, built on the CPU from the scene (no GL involved), then handed to
/// the GL back end. Kept between frames so its storage is reused.
struct DrawList {
    bool hasCamera = false;
    glm::mat4 view{1.0f}, projection{1.0f}, viewProjection{1.0f};
    glm::vec3 cameraPosition{0.0f};
    glm::vec4 background{0.0f, 0.0f, 0.0f, 1.0f};

    bool hasSky = false;
    glm::vec4 skyTop{1.0f}, skyHorizon{1.0f};
    glm::vec3 lightDirection{0.0f, -1.0f, 0.0f};
    glm::vec4 lightColor{1.0f}, ambient{0.4f};
    bool fog = false;
    glm::vec4 fogColor{0.5f};
    float fogDensity = 0.0f;

    std::vector<MeshInstance> instances;
    std::vector<MeshBatch> opaque;       // alpha 1
    std::vector<MeshBatch> transparent;  // alpha below 1, drawn after everything opaque
    std::vector<glm::mat4> bones;
    std::vector<SkinnedDraw> skinned;
    std::vector<ColorVertex> ropes;              // triangles
    std::vector<ColorVertex> alphaParticles;     // triangles, far to near
    std::vector<ColorVertex> additiveParticles;  // triangles

    void Clear();
};

/// Fills a DrawList from the enabled drawables of a RenderWorld as seen by a camera (none: only
/// the background). Allocates nothing once its buffers have grown to the scene.
class DrawListBuilder {
public:
    void Build(const RenderWorld& world, const RenderSettings& settings, const Camera* camera, DrawList& out);

private:
    struct Keyed {
        const Mesh* mesh;
        const Material* material;
        std::uint32_t renderer;
    };
    struct SortedParticle {
        float depth;
        glm::vec3 position;
        glm::vec4 color;
        float size;
    };
    void AddMeshes(const RenderWorld& world, DrawList& out);
    void AddRopes(const RenderWorld& world, DrawList& out);
    void AddParticles(const RenderWorld& world, DrawList& out);

    std::vector<Keyed> _keys;
    std::vector<glm::vec3> _ropePoints;
    std::vector<SortedParticle> _sorted;
    glm::vec3 _right{1, 0, 0}, _up{0, 1, 0};
};

}  // namespace Engine
