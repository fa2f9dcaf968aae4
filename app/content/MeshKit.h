#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Mesh.h"

namespace Content {

/// A small deterministic random source for authored shapes, so that the art does not draw on
/// (or disturb) the game's own random sequence.
class ShapeRandom {
public:
    explicit ShapeRandom(std::uint32_t seed) : _state(seed * 2654435761u + 0x9E3779B9u) {}
    std::uint32_t Next();
    /// Uniform in [min, max).
    float Range(float min, float max);

private:
    std::uint32_t _state;
};

/// Collects triangles into one mesh. Flat triangles get their own vertices and face normal
/// (the faceted look); appended primitives keep their smooth normals. Every vertex can carry
/// one bone, for rigidly skinned climbers.
class MeshBuilder {
public:
    /// One flat-shaded triangle; its front is the side cross(b - a, c - a) points to.
    void Triangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c);
    /// A flat triangle wound so that its front looks away from `inside`.
    void TriangleFacingAway(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& inside);
    /// Two flat triangles a-b-c and a-c-d.
    void Quad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d);
    /// A faceted blob: an icosahedron subdivided once, each corner pushed in or out by up to
    /// `jitter` of the radius, then scaled by `scale`.
    void Rock(const glm::vec3& center, const glm::vec3& scale, float jitter, ShapeRandom& random, int subdivisions = 1);
    /// A faceted cone standing on its base (peaks, pines); corners of the base ring jittered.
    void Cone(const glm::vec3& base, float radius, float height, int segments, float jitter, ShapeRandom& random);
    /// A primitive (smooth normals kept) moved by `transform`, each vertex bound to `bone`.
    void Append(const Engine::Mesh& mesh, const glm::mat4& transform, int bone = 0);
    /// A capsule of `radius` whose axis runs from a to b, bound to `bone`.
    void CapsuleBetween(const glm::vec3& a, const glm::vec3& b, float radius, int bone, int segments = 12);

    /// Bone of the vertices added from now on (flat shapes too).
    void SetBone(int bone) { _bone = bone; }
    size_t VertexCount() const { return _positions.size(); }
    bool Empty() const { return _indices.empty(); }

    /// The mesh; with bindPoses, a skinned one.
    std::shared_ptr<const Engine::Mesh> Build(const std::string& name,
                                              const std::vector<glm::mat4>& bindPoses = {}) const;

private:
    void Vertex(const glm::vec3& p, const glm::vec3& n);

    std::vector<glm::vec3> _positions;
    std::vector<glm::vec3> _normals;
    std::vector<int> _bones;
    std::vector<std::uint32_t> _indices;
    int _bone = 0;
};

/// The rotation that turns +y onto `direction`.
glm::quat RotationFromUp(const glm::vec3& direction);

}  // namespace Content
