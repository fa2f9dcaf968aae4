/*
 * Stores mesh data behind setters that advance a version, derives bounds and normals from it, and
 * generates the primitive shapes. The shapes collect vertices and triangles in a Builder, whose
 * Finish moves them into a Mesh. Sphere, Capsule and Cylinder describe a profile from top to
 * bottom and let Lathe turn it around y, while Box and Quad add their corners directly. Setters
 * accept arrays of any length, so counts may disagree between calls; Validate reports that once
 * the mesh is put together.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace Engine {

void Mesh::SetVertices(std::vector<glm::vec3> vertices) {
    _vertices = std::move(vertices);
    RecalculateBounds();
    ++_version;
}
void Mesh::SetNormals(std::vector<glm::vec3> normals) {
    _normals = std::move(normals);
    ++_version;
}
void Mesh::SetUvs(std::vector<glm::vec2> uvs) {
    _uvs = std::move(uvs);
    ++_version;
}
void Mesh::SetIndices(std::vector<std::uint32_t> indices) {
    _indices = std::move(indices);
    ++_version;
}
void Mesh::SetBoneWeights(std::vector<BoneWeight> weights) {
    _boneWeights = std::move(weights);
    ++_version;
}
void Mesh::SetBindPoses(std::vector<glm::mat4> bindPoses) {
    _bindPoses = std::move(bindPoses);
    ++_version;
}

void Mesh::RecalculateBounds() {
    // Without vertices there is no first point to start from, so the bounds fall back to their
    // default value.
    if (_vertices.empty()) {
        _bounds = {};
        return;
    }
    // Starting at the first vertex rather than at zero keeps the origin out of the box of a mesh
    // that lies away from it.
    glm::vec3 lo = _vertices[0], hi = _vertices[0];
    for (const glm::vec3& v : _vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    _bounds = Bounds::FromMinMax(lo, hi);
}

void Mesh::RecalculateNormals() {
    std::vector<glm::vec3> normals(_vertices.size(), glm::vec3(0.0f));
    // The condition i + 2 < size drops an incomplete last triangle and also holds up for an empty
    // list, where size - 2 would wrap around.
    for (size_t i = 0; i + 2 < _indices.size(); i += 3) {
        const std::uint32_t a = _indices[i], b = _indices[i + 1], c = _indices[i + 2];
        // A triangle with a bad index is skipped, as this can run on data that has not been
        // validated.
        if (a >= _vertices.size() || b >= _vertices.size() || c >= _vertices.size()) continue;
        // The cross product's length is twice the area, which weights the sum.
        const glm::vec3 n = glm::cross(_vertices[b] - _vertices[a], _vertices[c] - _vertices[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (glm::vec3& n : normals) {
        const float len = glm::length(n);
        // A vertex used by no triangle, or whose face normals cancel out, has a sum near zero; it
        // gets +y instead of a division by zero.
        n = len > 1e-12f ? n / len : glm::vec3(0.0f, 1.0f, 0.0f);
    }
    SetNormals(std::move(normals));
}

std::string Mesh::Validate() const {
    // Returns the first problem found. Optional arrays pass when empty, and so does a mesh with no
    // vertices and no indices.
    if (_indices.size() % 3 != 0) return "index count " + std::to_string(_indices.size()) + " is not a multiple of 3";
    for (std::uint32_t i : _indices)
        if (i >= _vertices.size())
            return "index " + std::to_string(i) + " is out of range for " + std::to_string(_vertices.size()) +
                   " vertices";
    if (!_normals.empty() && _normals.size() != _vertices.size()) return "normal count differs from vertex count";
    if (!_uvs.empty() && _uvs.size() != _vertices.size()) return "uv count differs from vertex count";
    if (!_boneWeights.empty() && _boneWeights.size() != _vertices.size())
        return "bone weight count differs from vertex count";
    return {};
}

namespace {

struct Builder {
    std::vector<glm::vec3> positions, normals;
    std::vector<glm::vec2> uvs;
    std::vector<std::uint32_t> indices;

    std::uint32_t Vertex(const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv) {
        positions.push_back(p);
        normals.push_back(n);
        uvs.push_back(uv);
        return static_cast<std::uint32_t>(positions.size() - 1);
    }
    // Winds each triangle so that its face normal agrees with its vertex normals.
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        // The normals must already be stored for all three corners. In a unit Quad, corners 0, 1,
        // 2 give a face vector of (0, 0, 1) against a normal sum of (0, 0, -3); the dot product is
        // -3, so the triangle is stored as 0, 2, 1.
        const glm::vec3 face = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        if (glm::dot(face, normals[a] + normals[b] + normals[c]) < 0.0f) std::swap(b, c);
        indices.insert(indices.end(), {a, b, c});
    }
    // Moves the arrays out, so a Builder makes one mesh and is then spent.
    Mesh Finish(std::string name) {
        Mesh mesh(std::move(name));
        mesh.SetVertices(std::move(positions));
        mesh.SetNormals(std::move(normals));
        mesh.SetUvs(std::move(uvs));
        mesh.SetIndices(std::move(indices));
        return mesh;
    }
};

// One point of a profile turned around the y axis: distance from the axis, height, and the
// normal's (outward, up) parts.
struct ProfilePoint {
    float radius, y, normalOut, normalUp;
};

// Turns the profile (top to bottom) around y. Points on the axis make fans; two consecutive
// points at the same place (a hard edge) make no triangles.
void Lathe(Builder& b, const std::vector<ProfilePoint>& profile, int segments) {
    // The profile needs at least two points, since v is divided by rows - 1.
    const size_t rows = profile.size();
    const std::uint32_t first = static_cast<std::uint32_t>(b.positions.size());
    // Each row has one vertex more than there are segments: the last repeats the first one's
    // position with u = 1 instead of 0, so the texture closes without running backwards across the
    // seam.
    const std::uint32_t stride = static_cast<std::uint32_t>(segments + 1);
    for (size_t k = 0; k < rows; ++k) {
        const ProfilePoint& p = profile[k];
        for (int j = 0; j <= segments; ++j) {
            // The modulo brings the last column back to angle 0, so both seam vertices get
            // identical positions instead of differing by rounding.
            const float phi = glm::two_pi<float>() * static_cast<float>(j % segments) / static_cast<float>(segments);
            const float c = std::cos(phi), s = std::sin(phi);
            const glm::vec3 n = glm::normalize(glm::vec3(c * p.normalOut, p.normalUp, s * p.normalOut));
            b.Vertex({c * p.radius, p.y, s * p.radius}, n,
                     {static_cast<float>(j) / static_cast<float>(segments),
                      1.0f - static_cast<float>(k) / static_cast<float>(rows - 1)});
        }
    }
    for (size_t k = 0; k + 1 < rows; ++k) {
        const ProfilePoint &p = profile[k], &q = profile[k + 1];
        if (p.radius == q.radius && p.y == q.y) continue;
        for (int j = 0; j < segments; ++j) {
            // With first 0 and 4 segments the stride is 5, so k = 1 and j = 2 give a = 7, a1 = 8
            // and, one row below, c = 12 and c1 = 13.
            const std::uint32_t a = first + static_cast<std::uint32_t>(k) * stride + static_cast<std::uint32_t>(j);
            const std::uint32_t a1 = a + 1, c = a + stride, c1 = c + 1;
            // On the axis a whole row shares one position, so the triangle with two corners there
            // would have no area. Leaving it out turns the quad into one triangle of a fan.
            if (p.radius > 0.0f) b.Triangle(a, a1, c1);
            if (q.radius > 0.0f) b.Triangle(a, c1, c);
        }
    }
}

int AtLeast(int value, int minimum) { return value < minimum ? minimum : value; }

}  // namespace

Mesh Mesh::Box(const glm::vec3& size) {
    Builder b;
    const glm::vec3 h = size * 0.5f;
    // Each face: its normal and two axes spanning it.
    const glm::vec3 faces[6][3] = {
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
    };
    for (const auto& f : faces) {
        const glm::vec3 n = f[0], u = f[1], v = f[2];
        std::uint32_t corner[4];
        for (int i = 0; i < 4; ++i) {
            // Corners go round the face as (-,-), (+,-), (+,+), (-,+), so 0-1-2 and 0-2-3 share a
            // diagonal.
            const float su = (i == 1 || i == 2) ? 1.0f : -1.0f;
            const float sv = i >= 2 ? 1.0f : -1.0f;
            // For size (2, 4, 6), h is (1, 2, 3), and corner 0 of the +x face is (1, -1, -1) * h =
            // (1, -2, -3) with uv (0, 0).
            corner[i] = b.Vertex((n + u * su + v * sv) * h, n, {su * 0.5f + 0.5f, sv * 0.5f + 0.5f});
        }
        b.Triangle(corner[0], corner[1], corner[2]);
        b.Triangle(corner[0], corner[2], corner[3]);
    }
    return b.Finish("Box");
}

Mesh Mesh::Sphere(float radius, int segments, int rings) {
    // Fewer than three segments enclose no volume, and zero would divide by zero in Lathe.
    segments = AtLeast(segments, 3);
    rings = AtLeast(rings, 2);
    std::vector<ProfilePoint> profile;
    for (int k = 0; k <= rings; ++k) {
        const float theta = glm::pi<float>() * static_cast<float>(k) / static_cast<float>(rings);
        // The sine of pi as a float is not exactly zero, and Lathe recognises a pole by a radius
        // that is not above zero, so both ends are set outright.
        const float s = k == 0 || k == rings ? 0.0f : std::sin(theta);
        const float c = std::cos(theta);
        profile.push_back({radius * s, radius * c, s, c});
    }
    Builder b;
    Lathe(b, profile, segments);
    return b.Finish("Sphere");
}

Mesh Mesh::Capsule(float radius, float height, int segments, int capRings) {
    segments = AtLeast(segments, 3);
    capRings = AtLeast(capRings, 1);
    // Half the length of the straight part: radius 0.5 and height 2 give 0.5, so the top pole is
    // at y = 1. A height below the diameter gives 0, and the shape becomes a full sphere of that
    // radius.
    const float half = std::max(height * 0.5f - radius, 0.0f);
    std::vector<ProfilePoint> profile;
    for (int k = 0; k <= capRings; ++k) {  // top cap, pole to equator
        const float theta = glm::half_pi<float>() * static_cast<float>(k) / static_cast<float>(capRings);
        // Exact zeros put the pole on the axis and the equator row at y = half with a level
        // normal.
        const float s = k == 0 ? 0.0f : std::sin(theta), c = k == capRings ? 0.0f : std::cos(theta);
        profile.push_back({radius * s, half + radius * c, s, c});
    }
    // The equator appears again at -half. Lathe joins the two equator rows into the straight wall,
    // or skips them when half is 0 and they coincide.
    for (int k = 0; k <= capRings; ++k) {  // bottom cap, equator to pole
        const float theta = glm::half_pi<float>() * static_cast<float>(k) / static_cast<float>(capRings);
        const float s = k == capRings ? 0.0f : std::cos(theta), c = std::sin(theta);
        profile.push_back({radius * s, -half - radius * c, s, -c});
    }
    Builder b;
    Lathe(b, profile, segments);
    return b.Finish("Capsule");
}

Mesh Mesh::Cylinder(float radius, float height, int segments) {
    segments = AtLeast(segments, 3);
    const float h = height * 0.5f;
    // Each rim is listed twice, once with the cap's normal and once with the wall's, which keeps
    // the edge hard. The end points on the axis close the caps as fans.
    const std::vector<ProfilePoint> profile = {
        {0.0f, h, 0.0f, 1.0f},     {radius, h, 0.0f, 1.0f},   {radius, h, 1.0f, 0.0f},
        {radius, -h, 1.0f, 0.0f},  {radius, -h, 0.0f, -1.0f}, {0.0f, -h, 0.0f, -1.0f},
    };
    Builder b;
    Lathe(b, profile, segments);
    return b.Finish("Cylinder");
}

Mesh Mesh::Quad(float width, float height) {
    Builder b;
    const float x = width * 0.5f, y = height * 0.5f;
    const glm::vec3 n(0.0f, 0.0f, -1.0f);
    const std::uint32_t a = b.Vertex({-x, -y, 0}, n, {0, 0}), c = b.Vertex({x, -y, 0}, n, {1, 0});
    const std::uint32_t d = b.Vertex({x, y, 0}, n, {1, 1}), e = b.Vertex({-x, y, 0}, n, {0, 1});
    // Both triangles are passed counter-clockwise in x and y, giving a +z face; Triangle flips
    // them to match the -z normal.
    b.Triangle(a, c, d);
    b.Triangle(a, d, e);
    return b.Finish("Quad");
}

}  // namespace Engine
