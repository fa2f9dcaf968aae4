/*
 * Checks the geometry of built-in shapes and the bookkeeping of hand-made meshes. One
 * parameterised test takes each shape through the same steps: validity and counts first, then
 * bounds, then each triangle's area and winding, and last the edges, which are counted after
 * merging vertices at the same place. The plain tests build or edit a mesh directly and read back
 * its normals, its version and the text from Validate(), which is empty for a good mesh.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <tuple>

#include "engine/render/Mesh.h"

using namespace Engine;

namespace {

// Welds positions (primitives repeat a vertex along seams and hard edges) and counts how many
// triangles use each undirected edge; a closed surface uses every edge exactly twice.
std::map<std::pair<int, int>, int> EdgeUses(const Mesh& m) {
    std::map<std::tuple<long, long, long>, int> ids;
    std::vector<int> weld(m.VertexCount());
    for (size_t i = 0; i < m.VertexCount(); ++i) {
        // Scaling by 10000 before rounding makes a grid of 0.0001 units, so 0.50001 and 0.5 both
        // give 5000 and count as one point.
        const glm::vec3 p = m.Vertices()[i] * 1e4f;
        auto key = std::make_tuple(std::lround(p.x), std::lround(p.y), std::lround(p.z));
        // emplace keeps an entry that is already there, so a repeated position gets its first
        // number back; a new one gets the map's size, counting up from 0.
        weld[i] = ids.emplace(key, static_cast<int>(ids.size())).first->second;
    }
    std::map<std::pair<int, int>, int> uses;
    for (size_t t = 0; t < m.Indices().size(); t += 3)
        for (int e = 0; e < 3; ++e) {
            int a = weld[m.Indices()[t + e]], b = weld[m.Indices()[t + (e + 1) % 3]];
            // Neighbouring triangles walk a common edge in opposite directions; sorting the ends
            // makes 7-3 and 3-7 the same key.
            if (a > b) std::swap(a, b);
            ++uses[{a, b}];
        }
    return uses;
}

// One shape and what is expected of it. closed selects the outward-facing and edge-count checks
// that a flat shape cannot meet.
struct PrimitiveCase {
    // Becomes the end of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    std::function<Mesh()> make;
    bool closed;
    size_t triangles;
    glm::vec3 size;
};

class PrimitiveMeshTest : public ::testing::TestWithParam<PrimitiveCase> {};

}  // namespace

TEST_P(PrimitiveMeshTest, IsWellFormedClosedAndFacesOutwards) {
    const PrimitiveCase& c = GetParam();
    const Mesh m = c.make();
    EXPECT_EQ(m.Validate(), "");
    EXPECT_EQ(m.TriangleCount(), c.triangles);
    // A mismatch stops the test here because the normals are indexed by vertex further down.
    ASSERT_EQ(m.Normals().size(), m.VertexCount());
    ASSERT_EQ(m.Uvs().size(), m.VertexCount());
    for (const glm::vec3& n : m.Normals()) ASSERT_NEAR(glm::length(n), 1.0f, 1e-5f);

    const glm::vec3 size = m.LocalBounds().Size();
    EXPECT_NEAR(size.x, c.size.x, 1e-4f);
    EXPECT_NEAR(size.y, c.size.y, 1e-4f);
    EXPECT_NEAR(size.z, c.size.z, 1e-4f);
    EXPECT_NEAR(glm::length(m.LocalBounds().center), 0.0f, 1e-4f);

    const auto& v = m.Vertices();
    for (size_t t = 0; t < m.Indices().size(); t += 3) {
        const std::uint32_t a = m.Indices()[t], b = m.Indices()[t + 1], d = m.Indices()[t + 2];
        // The cross product's length is twice the triangle's area and its direction follows the
        // winding, so one vector serves all three checks below.
        const glm::vec3 face = glm::cross(v[b] - v[a], v[d] - v[a]);
        ASSERT_GT(glm::length(face), 0.0f) << "degenerate triangle " << t / 3;
        const glm::vec3 centre = (v[a] + v[b] + v[d]) / 3.0f;
        // Convex and centred on the origin: every face points away from the middle.
        if (c.closed) {
            ASSERT_GT(glm::dot(face, centre), 0.0f) << "triangle " << t / 3 << " faces inwards";
        }
        // Only the sign is tested: on a rounded shape the vertex normal leans away from the flat
        // face's direction.
        ASSERT_GT(glm::dot(face, m.Normals()[a]), 0.0f) << "winding disagrees with the normals";
    }
    const auto uses = EdgeUses(m);
    int open = 0;
    for (const auto& [edge, n] : uses) {
        if (c.closed) ASSERT_EQ(n, 2) << "edge used " << n << " times";
        else open += n == 1;
    }
    if (!c.closed) {
        // The quad's two triangles have five edges: the diagonal is used twice and the four sides
        // once.
        EXPECT_EQ(open, 4);
    }
}

// Triangle counts are written as products, so the sphere's 12 * 2 * 7 is 168. CapsuleAllCaps is as
// tall as it is wide, which leaves no straight part between its caps.
INSTANTIATE_TEST_SUITE_P(
    Primitives, PrimitiveMeshTest,
    ::testing::Values(PrimitiveCase{"Box", [] { return Mesh::Box({1, 2, 3}); }, true, 12, {1, 2, 3}},
                      PrimitiveCase{"Sphere", [] { return Mesh::Sphere(0.5f, 12, 8); }, true, 12 * 2 * 7, {1, 1, 1}},
                      PrimitiveCase{"Capsule", [] { return Mesh::Capsule(0.5f, 3.0f, 12, 4); }, true,
                                    12 * 16, {1, 3, 1}},
                      PrimitiveCase{"CapsuleAllCaps", [] { return Mesh::Capsule(0.5f, 1.0f, 8, 3); }, true,
                                    8 * 10, {1, 1, 1}},
                      PrimitiveCase{"Cylinder", [] { return Mesh::Cylinder(0.5f, 2.0f, 16); }, true, 16 * 4, {1, 2, 1}},
                      PrimitiveCase{"Quad", [] { return Mesh::Quad(2.0f, 1.0f); }, false, 2, {2, 1, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MeshTest, QuadFacesTheDefaultCamera) {
    const Mesh q = Mesh::Quad();
    for (const glm::vec3& n : q.Normals()) EXPECT_EQ(n, glm::vec3(0, 0, -1));
}

TEST(MeshTest, CustomMeshesValidateAndRecalculate) {
    Mesh m("tri");
    m.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    m.SetIndices({0, 1, 2});
    // The edges (0,1,0) and (1,0,0) have the cross product (0,0,-1), which is the normal expected
    // of this vertex order.
    m.RecalculateNormals();
    EXPECT_EQ(m.Validate(), "");
    for (const glm::vec3& n : m.Normals()) EXPECT_NEAR(glm::distance(n, glm::vec3(0, 0, -1)), 0.0f, 1e-6f);
    EXPECT_EQ(m.LocalBounds().Max(), glm::vec3(1, 1, 0));

    const auto before = m.Version();
    // The setter accepts a bad index and still raises the version; the mistake shows up when
    // Validate() is called.
    m.SetIndices({0, 1, 3});
    EXPECT_GT(m.Version(), before);
    EXPECT_EQ(m.Validate(), "index 3 is out of range for 3 vertices");
    m.SetIndices({0, 1});
    EXPECT_EQ(m.Validate(), "index count 2 is not a multiple of 3");
    // Valid indices go back first, so that the single uv for three vertices is the one mistake
    // left to report.
    m.SetIndices({0, 1, 2});
    m.SetUvs({{0, 0}});
    EXPECT_EQ(m.Validate(), "uv count differs from vertex count");
}
