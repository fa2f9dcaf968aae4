#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>

namespace Engine {

class Mesh;

/// A mesh's vertex and index buffers on the GPU, with its vertex array. Instance attributes
/// (locations 5..11) are pointed at the frame's instance buffer by the drawing code.
struct GpuMesh {
    unsigned vao = 0, vbo = 0, ibo = 0;
    int indexCount = 0;
};

/// Uploads each mesh once and again only when its Version() changes; frees the buffers of meshes
/// that nobody holds any more. A mesh that fails Validate() is skipped with one warning.
/// Needs a current GL context.
class GpuMeshCache {
public:
    GpuMeshCache() = default;
    ~GpuMeshCache() { Clear(); }
    GpuMeshCache(const GpuMeshCache&) = delete;
    GpuMeshCache& operator=(const GpuMeshCache&) = delete;

    /// The uploaded mesh, or nullptr when it cannot be drawn. Valid until the next Collect/Clear.
    const GpuMesh* Get(const std::shared_ptr<const Mesh>& mesh);
    /// Frees what belongs to meshes that no longer exist.
    void Collect();
    void Clear();
    /// Uploads done since this cache was made (tests and diagnostics).
    long long UploadCount() const { return _uploads; }

private:
    struct Entry {
        std::weak_ptr<const Mesh> source;
        std::uint64_t version = 0;
        bool uploaded = false;
        bool invalid = false;
        bool warned = false;
        GpuMesh gpu;
    };
    bool Upload(const Mesh& mesh, Entry& entry);
    static void Free(Entry& entry);

    std::unordered_map<const Mesh*, Entry> _entries;
    long long _uploads = 0;
};

}  // namespace Engine
