#pragma once
// Boxes on the screen (pixels) of what the world shows through the main camera, for layout
// tests that measure boxes against each other: a climber as its skinned meshes are drawn this
// frame, a board place's stepping disc with its marker sparks, an interface element.
#include <algorithm>
#include <ostream>
#include <vector>

#include <glm/glm.hpp>

#include "engine/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/RectTransform.h"

namespace ScreenTests {

struct ScreenBox {
    glm::vec2 min{1e9f}, max{-1e9f};
    bool Empty() const { return max.x < min.x || max.y < min.y; }
    bool Overlaps(const ScreenBox& o) const {
        return !Empty() && !o.Empty() && min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
    }
    void Add(glm::vec2 p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    void Add(const ScreenBox& b) {
        if (b.Empty()) return;
        Add(b.min);
        Add(b.max);
    }
};

inline std::ostream& operator<<(std::ostream& os, const ScreenBox& b) {
    return os << "(" << b.min.x << ", " << b.min.y << ")-(" << b.max.x << ", " << b.max.y << ")";
}

/// Adds a world point through the main camera (points behind it are left out).
inline void AddWorldPoint(ScreenBox& box, const glm::vec3& world) {
    const glm::vec3 s = Engine::Camera::Main()->WorldToScreenPoint(world);
    if (s.z > 0.0f) box.Add(glm::vec2(s));
}

/// World positions of every vertex of the skinned meshes under `root` as posed this frame;
/// with shownOnly, only of the renderers that draw.
inline void SkinnedVertices(const Engine::SceneObject& root, std::vector<glm::vec3>& out, bool shownOnly = false) {
    out.clear();
    std::vector<glm::mat4> skin;
    for (auto* r : root.GetComponentsInChildren<Engine::SkinnedMeshRenderer>()) {
        const auto mesh = r->SharedMesh();
        if (!mesh || (shownOnly && !r->IsActiveAndEnabled())) continue;
        r->ComputeSkinMatrices(skin);
        const auto& weights = mesh->BoneWeights();
        const auto& v = mesh->Vertices();
        for (size_t i = 0; i < v.size(); ++i) {
            glm::vec4 p(0.0f);
            const Engine::BoneWeight w = i < weights.size() ? weights[i] : Engine::BoneWeight{};
            for (int k = 0; k < 4; ++k)
                if (w.weights[k] > 0.0f && static_cast<size_t>(w.bones[k]) < skin.size())
                    p += w.weights[k] * (skin[static_cast<size_t>(w.bones[k])] * glm::vec4(v[i], 1.0f));
            out.push_back(glm::vec3(p));
        }
    }
}

/// Every skinned vertex under `root` as drawn this frame, and every plain mesh under it that
/// shows (the leader's flag).
inline ScreenBox ClimberBox(const Engine::SceneObject& root) {
    ScreenBox box;
    std::vector<glm::vec3> vertices;
    SkinnedVertices(root, vertices, true);
    for (const glm::vec3& v : vertices) AddWorldPoint(box, v);
    for (auto* r : root.GetComponentsInChildren<Engine::MeshRenderer>()) {
        const auto mesh = r->SharedMesh();
        if (!mesh || !r->IsActiveAndEnabled()) continue;
        const glm::mat4& m = r->GetTransform().LocalToWorld();
        for (const glm::vec3& v : mesh->Vertices()) AddWorldPoint(box, glm::vec3(m * glm::vec4(v, 1.0f)));
    }
    return box;
}

/// A board place's disc (its plain meshes, not the climber standing on it) and the sparks
/// that its marker effects show now.
inline ScreenBox DiscBox(const Engine::SceneObject& place) {
    ScreenBox box;
    for (size_t i = 0; i < place.ChildCount(); ++i) {
        const Engine::SceneObject& part = place.Child(i);
        if (!part.ActiveInHierarchy()) continue;
        if (auto* r = part.GetComponent<Engine::MeshRenderer>(); r && r->SharedMesh()) {
            const glm::mat4& m = r->GetTransform().LocalToWorld();
            for (const glm::vec3& v : r->SharedMesh()->Vertices()) AddWorldPoint(box, glm::vec3(m * glm::vec4(v, 1.0f)));
        }
        if (auto* fx = part.GetComponent<Engine::ParticleEffect>()) {
            const Engine::Camera* camera = Engine::Camera::Main();
            for (const auto& p : fx->Particles()) {
                const glm::vec3 at = fx->WorldPosition(p);
                const float half = 0.5f * fx->DrawSize(p);
                const glm::vec3 side = camera->GetTransform().Rotation() * glm::vec3(half, half, 0.0f);
                AddWorldPoint(box, at - side);
                AddWorldPoint(box, at + side);
            }
        }
    }
    return box;
}

/// An interface element's rectangle on the screen as laid out now (its scale included).
inline ScreenBox RectBox(Engine::SceneObject& o) {
    ScreenBox box;
    for (const glm::vec3& c : Engine::RectTransform::On(o).WorldCorners()) box.Add(glm::vec2(c));
    return box;
}

}  // namespace ScreenTests
