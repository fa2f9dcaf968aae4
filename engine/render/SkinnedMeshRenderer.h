#pragma once
#include <vector>

#include "engine/render/Renderer.h"

namespace Engine {

class Transform;

/// Draws a mesh deformed by bones: vertex i follows the bones named in the mesh's bone
/// weights, each bone j moving it by bone[j].LocalToWorld() * mesh.BindPoses()[j].
/// The bones are referred to, not owned; a destroyed bone counts as standing at its bind pose.
class SkinnedMeshRenderer : public Renderer {
public:
    void SetBones(const std::vector<Transform*>& bones);
    size_t BoneCount() const { return _bones.size(); }
    /// The bone's transform, or nullptr once its object is destroyed.
    Transform* Bone(size_t index) const;
    /// The transform the skinned result is drawn relative to; defaults to this object's.
    Transform& RootBone() const;
    void SetRootBone(Transform* root) { _rootBone = root ? &root->Object() : nullptr; }

    /// Fills out with one world-space skinning matrix per bone (resized to BoneCount()).
    /// A missing bind pose or bone gives the identity. Reuses out's storage.
    void ComputeSkinMatrices(std::vector<glm::mat4>& out) const;

private:
    std::vector<Ref<SceneObject>> _bones;
    Ref<SceneObject> _rootBone;
};

}  // namespace Engine
