/*
 * Builds triangle meshes for authored shapes from code. Positions, normals and bone numbers sit in
 * parallel arrays that grow together, with an index list pointing into them. Flat shapes pass
 * through one triangle routine that computes the face normal, while ready-made meshes are copied
 * in with their own normals. Jittered shapes draw from a seeded generator supplied by the caller,
 * so the same seed and the same order of calls reproduce the same shape.
 */
#include "app/content/MeshKit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <map>
#include <utility>

namespace Content {

std::uint32_t ShapeRandom::Next() {
    // xorshift32: plenty for scattering rocks.
    _state ^= _state << 13;
    _state ^= _state >> 17;
    _state ^= _state << 5;
    return _state;
}

float ShapeRandom::Range(float min, float max) {
    // Dropping the low 8 bits leaves 24, which a float holds exactly. For Range(-0.2, 0.2), a
    // shifted value of 2^23 is half of 2^24 and lands on 0.
    return min + (max - min) * static_cast<float>(Next() >> 8) / static_cast<float>(1u << 24);
}

void MeshBuilder::Vertex(const glm::vec3& p, const glm::vec3& n) {
    // Taken before the push below, the size is the new vertex's own index.
    _indices.push_back(static_cast<std::uint32_t>(_positions.size()));
    _positions.push_back(p);
    _normals.push_back(n);
    _bones.push_back(_bone);
}

void MeshBuilder::Triangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
    const glm::vec3 cr = glm::cross(b - a, c - a);
    const float len = glm::length(cr);
    // The cross product's length is twice the area, and dividing by a length near zero would spoil
    // the normal.
    if (len < 1e-9f) return;  // degenerate: nothing to see
    const glm::vec3 n = cr / len;
    Vertex(a, n);
    Vertex(b, n);
    Vertex(c, n);
}

void MeshBuilder::TriangleFacingAway(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                                     const glm::vec3& inside) {
    // The cross product is compared with the direction from `inside` to the triangle's centroid; a
    // negative dot means it faces inward, so b and c swap.
    if (glm::dot(glm::cross(b - a, c - a), (a + b + c) / 3.0f - inside) >= 0.0f) Triangle(a, b, c);
    else Triangle(a, c, b);
}

// The corners must run in order round the outline. If they are not coplanar, the quad folds along
// a-c and each half gets its own normal.
void MeshBuilder::Quad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d) {
    Triangle(a, b, c);
    Triangle(a, c, d);
}

void MeshBuilder::Rock(const glm::vec3& center, const glm::vec3& scale, float jitter, ShapeRandom& random,
                       int subdivisions) {
    const float t = (1.0f + std::sqrt(5.0f)) * 0.5f;
    std::vector<glm::vec3> v{{-1, t, 0}, {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                             {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
    for (auto& p : v) p = glm::normalize(p);
    std::vector<std::array<int, 3>> faces{{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                          {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                          {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                          {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    // Each pass splits every face into four: one pass takes 20 faces and 12 corners to 80 and 42.
    for (int s = 0; s < subdivisions; ++s) {
        std::map<std::pair<int, int>, int> mids;
        auto mid = [&](int a, int b) {
            // Ordering the pair lets both faces of an edge find the same midpoint, whichever way
            // they run along it.
            auto key = std::minmax(a, b);
            auto it = mids.find(key);
            if (it != mids.end()) return it->second;
            v.push_back(glm::normalize(v[static_cast<size_t>(a)] + v[static_cast<size_t>(b)]));
            const int index = static_cast<int>(v.size()) - 1;
            mids[key] = index;
            return index;
        };
        std::vector<std::array<int, 3>> next;
        for (const auto& f : faces) {
            const int ab = mid(f[0], f[1]), bc = mid(f[1], f[2]), ca = mid(f[2], f[0]);
            next.push_back({f[0], ab, ca});
            next.push_back({f[1], bc, ab});
            next.push_back({f[2], ca, bc});
            next.push_back({ab, bc, ca});
        }
        faces = std::move(next);
    }
    // Jitter moves shared corners before the faces are emitted, so neighbouring faces still meet
    // without cracks.
    for (auto& p : v) p = center + p * (1.0f + random.Range(-jitter, jitter)) * scale;
    // Wind every face so that its front looks away from the centre, whatever the table's order.
    for (const auto& f : faces) {
        const glm::vec3& a = v[static_cast<size_t>(f[0])];
        const glm::vec3& b = v[static_cast<size_t>(f[1])];
        const glm::vec3& c = v[static_cast<size_t>(f[2])];
        TriangleFacingAway(a, b, c, center);
    }
}

void MeshBuilder::Cone(const glm::vec3& base, float radius, float height, int segments, float jitter,
                       ShapeRandom& random) {
    std::vector<glm::vec3> ring;
    for (int i = 0; i < segments; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(segments);
        const float r = radius * (1.0f + random.Range(-jitter, jitter));
        // With radius 2 and jitter 0.1, a corner lies 1.8 to 2.2 out and up to 0.06 above or below
        // the base.
        ring.push_back(base + glm::vec3(std::cos(a) * r, random.Range(-jitter, jitter) * radius * 0.3f, std::sin(a) * r));
    }
    const glm::vec3 tip = base + glm::vec3(random.Range(-jitter, jitter) * radius * 0.5f, height, 0.0f);
    for (int i = 0; i < segments; ++i) {
        const glm::vec3& a = ring[static_cast<size_t>(i)];
        // The modulo joins the last corner back to the first.
        const glm::vec3& b = ring[static_cast<size_t>((i + 1) % segments)];
        // One point on the axis, above the base, orients both the sides and the underside.
        const glm::vec3 inside = base + glm::vec3(0.0f, height * 0.3f, 0.0f);
        TriangleFacingAway(a, tip, b, inside);
        TriangleFacingAway(a, b, base, inside);
    }
}

void MeshBuilder::Append(const Engine::Mesh& mesh, const glm::mat4& transform, int bone) {
    // Read before any vertex is added, this offset moves the mesh's own indices past those already
    // here.
    const auto first = static_cast<std::uint32_t>(_positions.size());
    // The inverse transpose keeps normals perpendicular under uneven scaling; `transform` must be
    // invertible.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    const auto& vs = mesh.Vertices();
    const auto& ns = mesh.Normals();
    for (size_t i = 0; i < vs.size(); ++i) {
        _positions.push_back(glm::vec3(transform * glm::vec4(vs[i], 1.0f)));
        _normals.push_back(i < ns.size() ? glm::normalize(normalMatrix * ns[i]) : glm::vec3(0, 1, 0));
        _bones.push_back(bone);
    }
    for (std::uint32_t index : mesh.Indices()) _indices.push_back(first + index);
}

void MeshBuilder::CapsuleBetween(const glm::vec3& a, const glm::vec3& b, float radius, int bone, int segments) {
    const glm::vec3 d = b - a;
    const float length = glm::length(d);
    const Engine::Mesh capsule = Engine::Mesh::Capsule(radius, length + 2.0f * radius, segments, 4);
    // The rotation applies first, about the origin, then the move to the midpoint of a and b.
    glm::mat4 m = glm::translate(glm::mat4(1.0f), (a + b) * 0.5f) * glm::mat4_cast(RotationFromUp(d));
    Append(capsule, m, bone);
}

std::shared_ptr<const Engine::Mesh> MeshBuilder::Build(const std::string& name,
                                                       const std::vector<glm::mat4>& bindPoses) const {
    auto mesh = std::make_shared<Engine::Mesh>(name);
    mesh->SetVertices(_positions);
    mesh->SetNormals(_normals);
    mesh->SetIndices(_indices);
    // Without bind poses the recorded bones are left out of the mesh. The arrays are kept either
    // way, so the builder can go on growing.
    if (!bindPoses.empty()) {
        std::vector<Engine::BoneWeight> weights(_bones.size());
        for (size_t i = 0; i < _bones.size(); ++i) weights[i].bones = glm::ivec4(_bones[i], 0, 0, 0);
        mesh->SetBoneWeights(std::move(weights));
        mesh->SetBindPoses(bindPoses);
    }
    return mesh;
}

glm::quat RotationFromUp(const glm::vec3& direction) {
    const float len = glm::length(direction);
    // Too short to give a direction, so no rotation: w comes first in this constructor.
    if (len < 1e-6f) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    return glm::quat(glm::vec3(0.0f, 1.0f, 0.0f), direction / len);
}

}  // namespace Content
