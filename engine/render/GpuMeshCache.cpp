/*
 * Keeps GPU copies of CPU meshes, keyed by the mesh's address and checked against a weak
 * reference. Get compares versions to decide whether the stored copy is current, validates a new
 * or changed mesh and passes it to Upload, which interleaves the vertex data and fills the
 * buffers. Collect and Clear release buffers through Free. Deleting buffers needs the GL context
 * as much as uploading does, so the cache has to be emptied while the context is current.
 */
#include "engine/render/GpuMeshCache.h"

#include <cstddef>
#include <vector>

#include "engine/Log.h"
#include "engine/render/GlApi.h"
#include "engine/render/Mesh.h"

namespace Engine {
namespace {
// Interleaved layout that Upload describes to GL through offsetof. With 4-byte floats, position
// starts at byte 0, normal at 12, weights at 24 and bones at 40, 44 bytes in all.
struct GpuVertex {
    float position[3];
    float normal[3];
    float weights[4];
    std::uint8_t bones[4];
};
}  // namespace

const GpuMesh* GpuMeshCache::Get(const std::shared_ptr<const Mesh>& mesh) {
    if (!mesh) return nullptr;
    // A new key gets a default Entry whose empty weak reference counts as expired, so first use
    // also takes the reset branch; Free then finds zero names and deletes nothing.
    Entry& e = _entries[mesh.get()];
    // The same address may now hold another mesh: a dead weak reference means start afresh.
    if (e.source.expired() || e.source.lock() != mesh) {
        Free(e);
        e = Entry{};
        e.source = mesh;
    }
    // The version is stored before the checks, so a mesh that fails is not validated again until
    // its version changes. The warned flag survives such retries, which limits the warnings to one
    // per entry.
    if (!e.uploaded || e.version != mesh->Version()) {
        e.version = mesh->Version();
        e.uploaded = true;
        const std::string problem = mesh->Validate();
        e.invalid = !problem.empty();
        if (e.invalid) {
            if (!e.warned)
                Log::Warning("Mesh '" + mesh->Name() + "' is not drawn: " + problem);
            e.warned = true;
        } else {
            e.invalid = !Upload(*mesh, e);
        }
    }
    return e.invalid ? nullptr : &e.gpu;
}

bool GpuMeshCache::Upload(const Mesh& mesh, Entry& entry) {
    const auto& pos = mesh.Vertices();
    const auto& normals = mesh.Normals();
    const auto& weights = mesh.BoneWeights();
    std::vector<GpuVertex> vertices(pos.size());
    Mesh withNormals;
    const std::vector<glm::vec3>* n = &normals;
    // The scratch mesh receives the computed normals, so the shared mesh and its version stay
    // untouched.
    if (normals.size() != pos.size()) {
        // Drawable without normals: light it with smooth ones made here.
        withNormals.SetVertices(pos);
        withNormals.SetIndices(mesh.Indices());
        withNormals.RecalculateNormals();
        n = &withNormals.Normals();
    }
    for (size_t i = 0; i < pos.size(); ++i) {
        GpuVertex& v = vertices[i];
        for (int k = 0; k < 3; ++k) {
            v.position[k] = pos[i][k];
            v.normal[k] = (*n)[i][k];
        }
        // A vertex without weights gets the BoneWeight default: bone 0 with full weight.
        const BoneWeight w = i < weights.size() ? weights[i] : BoneWeight{};
        for (int k = 0; k < 4; ++k) {
            v.weights[k] = w.weights[k];
            // Clamping comes before the narrowing cast, so bone 300 becomes 255 instead of
            // wrapping to 44.
            v.bones[k] = static_cast<std::uint8_t>(glm::clamp(w.bones[k], 0, 255));
        }
    }
    GpuMesh& g = entry.gpu;
    // GL names and attribute pointers are set up once per entry; a later version just refills the
    // same buffers. The vertex array remembers its element buffer but not the GL_ARRAY_BUFFER
    // binding, which is why the other branch binds the vertex buffer again.
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        const auto stride = static_cast<GLsizei>(sizeof(GpuVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, normal)));
        glEnableVertexAttribArray(3);
        glVertexAttribIPointer(3, 4, GL_UNSIGNED_BYTE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, bones)));
        glEnableVertexAttribArray(4);
        glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, weights)));
        // Instance attributes; enabled only while an instanced draw points them at its data.
        for (GLuint loc = 5; loc <= 11; ++loc) glVertexAttribDivisor(loc, 1);
    } else {
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(GpuVertex)), vertices.data(),
                 GL_STATIC_DRAW);
    const auto& indices = mesh.Indices();
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    // Unbinding keeps a later element buffer binding from replacing the one recorded in this
    // vertex array.
    glBindVertexArray(0);
    g.indexCount = static_cast<int>(indices.size());
    ++_uploads;
    return true;
}

void GpuMeshCache::Free(Entry& entry) {
    GpuMesh& g = entry.gpu;
    if (g.vao) glDeleteVertexArrays(1, &g.vao);
    if (g.vbo) glDeleteBuffers(1, &g.vbo);
    if (g.ibo) glDeleteBuffers(1, &g.ibo);
    // Zeroed names make a second Free of the same entry do nothing.
    g = GpuMesh{};
}

void GpuMeshCache::Collect() {
    for (auto it = _entries.begin(); it != _entries.end();) {
        if (it->second.source.expired()) {
            Free(it->second);
            it = _entries.erase(it);
        } else {
            ++it;
        }
    }
}

void GpuMeshCache::Clear() {
    for (auto& [mesh, e] : _entries) Free(e);
    _entries.clear();
}

}  // namespace Engine
