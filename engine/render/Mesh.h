#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Bounds.h"

namespace Engine {

/// Up to four bones that move one vertex of a skinned mesh; weights sum to 1.
struct BoneWeight {
    glm::ivec4 bones{0};
    glm::vec4 weights{1.0f, 0.0f, 0.0f, 0.0f};
};

/// Triangle geometry in the mesh's own space (world units): positions, unit normals, texture
/// coordinates and triangle indices, three per triangle. The outward normal of triangle (a, b, c)
/// is cross(b - a, c - a); seen through a Camera the front faces are wound clockwise on screen
/// (the view mirrors z, since +z is forward in the world).
/// Plain value type; renderers share one through std::shared_ptr<const Mesh>.
class Mesh {
public:
    Mesh() = default;
    explicit Mesh(std::string name) : _name(std::move(name)) {}

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    const std::vector<glm::vec3>& Vertices() const { return _vertices; }
    /// Replaces the positions; the bounds follow.
    void SetVertices(std::vector<glm::vec3> vertices);
    /// One per vertex, or empty.
    const std::vector<glm::vec3>& Normals() const { return _normals; }
    void SetNormals(std::vector<glm::vec3> normals);
    /// One per vertex, or empty.
    const std::vector<glm::vec2>& Uvs() const { return _uvs; }
    void SetUvs(std::vector<glm::vec2> uvs);
    const std::vector<std::uint32_t>& Indices() const { return _indices; }
    void SetIndices(std::vector<std::uint32_t> indices);
    /// One per vertex for skinned meshes, or empty.
    const std::vector<BoneWeight>& BoneWeights() const { return _boneWeights; }
    void SetBoneWeights(std::vector<BoneWeight> weights);
    /// Inverse of each bone's mesh-space pose when the mesh was bound (skinned meshes).
    const std::vector<glm::mat4>& BindPoses() const { return _bindPoses; }
    void SetBindPoses(std::vector<glm::mat4> bindPoses);

    size_t VertexCount() const { return _vertices.size(); }
    size_t TriangleCount() const { return _indices.size() / 3; }
    const Bounds& LocalBounds() const { return _bounds; }

    /// Area-weighted smooth normals from the triangles.
    void RecalculateNormals();
    void RecalculateBounds();
    /// Empty when drawable; otherwise what is wrong (index out of range, counts that disagree).
    std::string Validate() const;

    /// Bumped by every change, so a renderer knows when to upload again.
    std::uint64_t Version() const { return _version; }

    // Primitives, centred on the origin. Round shapes stand along y.
    /// A box of this size, 24 vertices (hard edges).
    static Mesh Box(const glm::vec3& size = glm::vec3(1.0f));
    /// A UV sphere; segments around (>= 3) and rings from pole to pole (>= 2).
    static Mesh Sphere(float radius = 0.5f, int segments = 24, int rings = 16);
    /// Two half spheres joined by a cylinder; height is the full height, caps included.
    static Mesh Capsule(float radius = 0.5f, float height = 2.0f, int segments = 24, int capRings = 8);
    /// A closed cylinder with flat caps.
    static Mesh Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 24);
    /// A single-sided quad in the xy plane facing -z (towards a default camera).
    static Mesh Quad(float width = 1.0f, float height = 1.0f);

private:
    std::string _name;
    std::vector<glm::vec3> _vertices;
    std::vector<glm::vec3> _normals;
    std::vector<glm::vec2> _uvs;
    std::vector<std::uint32_t> _indices;
    std::vector<BoneWeight> _boneWeights;
    std::vector<glm::mat4> _bindPoses;
    Bounds _bounds;
    std::uint64_t _version = 0;
};

}  // namespace Engine
