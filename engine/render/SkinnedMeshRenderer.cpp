/*
 * Holds bones as object references and looks them up again at each use, so a destroyed bone shows
 * up as null before its transform is touched.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/SceneObject.h"

namespace Engine {

void SkinnedMeshRenderer::SetBones(const std::vector<Transform*>& bones) {
    _bones.clear();
    // A null bone keeps its slot, so later indices still match the bind poses.
    for (Transform* t : bones) _bones.emplace_back(t ? &t->Object() : nullptr);
}

Transform* SkinnedMeshRenderer::Bone(size_t index) const {
    if (index >= _bones.size()) return nullptr;
    SceneObject* o = _bones[index].Get();
    return o ? &o->GetTransform() : nullptr;
}

Transform& SkinnedMeshRenderer::RootBone() const {
    SceneObject* root = _rootBone.Get();
    return root ? root->GetTransform() : GetTransform();
}

void SkinnedMeshRenderer::ComputeSkinMatrices(std::vector<glm::mat4>& out) const {
    out.resize(_bones.size());
    const Mesh* mesh = SharedMesh().get();
    for (size_t i = 0; i < _bones.size(); ++i) {
        const Transform* bone = Bone(i);
        const bool hasBind = mesh && i < mesh->BindPoses().size();
        // Applied right to left: the bind pose takes a vertex into bone space, then the bone
        // places it in the world.
        out[i] = bone && hasBind ? bone->LocalToWorld() * mesh->BindPoses()[i] : glm::mat4(1.0f);
    }
}

}  // namespace Engine
