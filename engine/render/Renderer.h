#pragma once
#include <memory>

#include "engine/Component.h"
#include "engine/render/Bounds.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace Engine {

/// Base of the components that draw a mesh with a material.
/// The shared material is only referred to (it reads empty once its owner frees it); the
/// instance material made by MaterialInstance() is owned by this renderer.
class Renderer : public Component {
public:
    /// The material drawn with; nullptr when none (or when it was freed).
    Material* SharedMaterial() const { return _sharedMaterial.Get(); }
    /// Refers to a material owned elsewhere. Drops this renderer's own copy, if any.
    void SetSharedMaterial(Material* material);
    /// This renderer's own copy of its material, made from the shared one on first use and
    /// from then on also its shared material. Owned by this renderer.
    Material* MaterialInstance();
    bool HasMaterialInstance() const { return _instance != nullptr; }

    /// The geometry, shared with other renderers; may be null.
    const std::shared_ptr<const Mesh>& SharedMesh() const { return _mesh; }
    void SetSharedMesh(std::shared_ptr<const Mesh> mesh) { _mesh = std::move(mesh); }

    /// The mesh's bounds in world space (empty box at the object's position without a mesh).
    Bounds WorldBounds() const;

    // Enabled renderers are listed in the RenderWorld for drawing.
    void OnEnable() final;
    void OnDisable() final;

private:
    Ref<Material> _sharedMaterial;
    std::unique_ptr<Material> _instance;
    std::shared_ptr<const Mesh> _mesh;
};

}  // namespace Engine
