/*
 * Manages which material a renderer draws with, its listing in the RenderWorld and its world
 * bounds.
 */
#include "engine/render/Renderer.h"

#include "engine/Runtime.h"
#include "engine/Transform.h"
#include "engine/render/RenderWorld.h"

namespace Engine {

void Renderer::SetSharedMaterial(Material* material) {
    // Passing the renderer's own instance back in must not free it, hence the comparison.
    if (_instance && material != _instance.get()) _instance.reset();
    _sharedMaterial = material;
}

Material* Renderer::MaterialInstance() {
    if (_instance) return _instance.get();
    if (Material* shared = _sharedMaterial.Get()) _instance = shared->Copy();
    else _instance = std::make_unique<Material>("Default");
    // Pointing the shared reference at the copy makes SharedMaterial return it too.
    _sharedMaterial = _instance.get();
    return _instance.get();
}

void Renderer::OnEnable() { GetRuntime().GetModule<RenderWorld>().Add(*this); }
void Renderer::OnDisable() { GetRuntime().GetModule<RenderWorld>().Remove(*this); }

Bounds Renderer::WorldBounds() const {
    const glm::mat4& world = GetTransform().LocalToWorld();
    // The matrix's fourth column is the object's world position.
    if (!_mesh) return {glm::vec3(world[3]), glm::vec3(0.0f)};
    return _mesh->LocalBounds().Transformed(world);
}

}  // namespace Engine
