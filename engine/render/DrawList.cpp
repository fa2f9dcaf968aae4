/*
 * Turns the scene into flat arrays for one frame: batches of mesh instances, bone matrices, and
 * ready triangles for ropes and particles. Build clears the list, copies sky, light and fog, and
 * then, if there is a camera, stores its matrices and axes before adding meshes, ropes and
 * particles. Ropes and particles depend on those axes to face the viewer, so the camera step has
 * to come first. Batches and skinned draws refer to the shared arrays by first index and count, so
 * entries already written must not move.
 */
#include "engine/render/DrawList.h"

#include <algorithm>
#include <glm/gtc/matrix_inverse.hpp>

#include "engine/Transform.h"
#include "engine/physics/RopeSolver.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Renderer.h"
#include "engine/render/RopeRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace Engine {
namespace {
// Points of the smooth curve drawn per rope segment.
constexpr int kRopeSubdivisions = 4;

// Normals need the inverse transpose to stay perpendicular under uneven scale: stretching x by 2
// scales the normal's x by 0.5. Each column is padded to four floats with w = 0.
MeshInstance MakeInstance(const glm::mat4& model) {
    MeshInstance m;
    m.model = model;
    const glm::mat3 n = glm::inverseTranspose(glm::mat3(model));
    for (int i = 0; i < 3; ++i) m.normal[i] = glm::vec4(n[i], 0.0f);
    return m;
}

// Writes two triangles as six separate vertices, a0 b0 a1 and a1 b0 b1, since there is no index
// list. The first uv coordinate runs from -1 to 1 across the sides, while the caller picks the
// second for each end.
void PushQuad(std::vector<ColorVertex>& out, const glm::vec3& a0, const glm::vec3& a1, const glm::vec3& b0,
              const glm::vec3& b1, const glm::vec4& color, float uvA, float uvB) {
    // a0/a1 are the two sides at one end, b0/b1 at the other.
    const ColorVertex va0{a0, color, {-1.0f, uvA}}, va1{a1, color, {1.0f, uvA}};
    const ColorVertex vb0{b0, color, {-1.0f, uvB}}, vb1{b1, color, {1.0f, uvB}};
    out.push_back(va0);
    out.push_back(vb0);
    out.push_back(va1);
    out.push_back(va1);
    out.push_back(vb0);
    out.push_back(vb1);
}

// The curve passes through p1 at t = 0 and p2 at t = 1; p0 and p3 only shape its slope there.
glm::vec3 CatmullRom(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3, float t) {
    const float t2 = t * t, t3 = t2 * t;
    return 0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
}
}  // namespace

// Emptying a vector keeps its memory, so a list reused each frame soon stops allocating. Colours
// and matrices keep their old values, so readers must check hasSky and hasCamera before using the
// fields these guard.
void DrawList::Clear() {
    hasCamera = false;
    hasSky = false;
    instances.clear();
    opaque.clear();
    transparent.clear();
    bones.clear();
    skinned.clear();
    ropes.clear();
    alphaParticles.clear();
    additiveParticles.clear();
}

void DrawListBuilder::Build(const RenderWorld& world, const RenderSettings& settings, const Camera* camera,
                            DrawList& out) {
    out.Clear();
    const Material* sky = settings.SkyMaterial();
    out.hasSky = sky != nullptr;
    if (sky) {
        out.skyTop = sky->Color();
        out.skyHorizon = sky->HorizonColor();
    }
    out.lightDirection = settings.LightDirection();
    out.lightColor = settings.LightColor();
    out.ambient = settings.AmbientColor();
    out.fog = settings.Fog();
    out.fogColor = settings.FogColor();
    out.fogDensity = settings.FogDensity();
    // Without a camera the list still carries sky, light and fog, but nothing to draw.
    if (!camera) return;

    out.hasCamera = true;
    out.background = camera->BackgroundColor();
    out.view = camera->ViewMatrix();
    out.projection = camera->ProjectionMatrix();
    out.viewProjection = out.projection * out.view;
    const Transform& ct = camera->GetTransform();
    out.cameraPosition = ct.Position();
    _right = ct.Right();
    _up = ct.Up();

    AddMeshes(world, out);
    AddRopes(world, out);
    AddParticles(world, out);
}

void DrawListBuilder::AddMeshes(const RenderWorld& world, DrawList& out) {
    const auto& renderers = world.Renderers();
    _keys.clear();
    for (size_t i = 0; i < renderers.size(); ++i) {
        const Renderer* r = renderers[i];
        const Mesh* mesh = r->SharedMesh().get();
        if (!mesh || mesh->Indices().empty()) continue;
        const Material* material = r->SharedMaterial();
        // A skinned renderer without bones, or whose mesh has no weights, falls through and is
        // batched like a static one.
        if (const auto* s = dynamic_cast<const SkinnedMeshRenderer*>(r);
            s && s->BoneCount() > 0 && !mesh->BoneWeights().empty()) {
            SkinnedDraw d;
            // The address of the renderer's mesh handle is stored, not a copy, so the handle must
            // stay in place until the list has been used.
            d.mesh = &r->SharedMesh();
            d.color = material ? material->Color() : glm::vec4(1.0f);
            d.unlit = material && material->Shader() == "Unlit";
            // Each draw owns a run of the shared palette: after a first draw with 20 bones, the
            // next one starts at 20.
            d.firstBone = static_cast<std::uint32_t>(out.bones.size());
            d.boneCount = static_cast<std::uint32_t>(s->BoneCount());
            // Skinning matrices are written straight into the frame's palette.
            const size_t first = out.bones.size();
            out.bones.resize(first + s->BoneCount());
            for (size_t b = 0; b < s->BoneCount(); ++b) {
                const Transform* bone = s->Bone(b);
                const bool hasBind = b < mesh->BindPoses().size();
                // The bind pose is applied first, then the bone's current world transform, so
                // vertices come out in world space. A missing bone or bind pose gets the identity,
                // which keeps the palette run at its full length.
                out.bones[first + b] = bone && hasBind ? bone->LocalToWorld() * mesh->BindPoses()[b] : glm::mat4(1.0f);
            }
            out.skinned.push_back(d);
            continue;
        }
        _keys.push_back({mesh, material, static_cast<std::uint32_t>(i)});
    }
    // Sorting by address brings equal mesh and material pairs together. The order of the groups
    // means nothing and can differ between runs; the renderer index fixes the order inside a
    // group.
    std::sort(_keys.begin(), _keys.end(), [](const Keyed& a, const Keyed& b) {
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        if (a.material != b.material) return a.material < b.material;
        return a.renderer < b.renderer;
    });
    for (size_t k = 0; k < _keys.size();) {
        const Keyed& first = _keys[k];
        MeshBatch batch;
        batch.mesh = &renderers[first.renderer]->SharedMesh();
        batch.color = first.material ? first.material->Color() : glm::vec4(1.0f);
        batch.unlit = first.material && first.material->Shader() == "Unlit";
        batch.firstInstance = static_cast<std::uint32_t>(out.instances.size());
        // This loop also advances the outer one. Keys A/m1, A/m1, A/m2 give a batch starting at 0
        // with 2 instances, then one starting at 2 with 1.
        for (; k < _keys.size() && _keys[k].mesh == first.mesh && _keys[k].material == first.material; ++k)
            out.instances.push_back(MakeInstance(renderers[_keys[k].renderer]->GetTransform().LocalToWorld()));
        batch.instanceCount = static_cast<std::uint32_t>(out.instances.size()) - batch.firstInstance;
        // Fully transparent batches are dropped, but their instances stay in the array; later
        // batches count from its real size, so their ranges still hold.
        if (batch.color.a <= 0.0f) continue;
        (batch.color.a < 1.0f ? out.transparent : out.opaque).push_back(batch);
    }
}

void DrawListBuilder::AddRopes(const RenderWorld& world, DrawList& out) {
    for (const RopeRenderer* rope : world.Ropes()) {
        const RopeSolver* solver = rope->Solver();
        if (!solver || !solver->IsActiveAndEnabled()) continue;
        const int n = solver->PointCount();
        if (n < 2) continue;
        _ropePoints.clear();
        for (int i = 0; i < n; ++i) {
            // At the ends the missing neighbour is replaced by the end point itself.
            const glm::vec3 p0 = solver->Point(i > 0 ? i - 1 : 0);
            const glm::vec3 p1 = solver->Point(i);
            const glm::vec3 p2 = solver->Point(i + 1 < n ? i + 1 : n - 1);
            const glm::vec3 p3 = solver->Point(i + 2 < n ? i + 2 : n - 1);
            // The samples stop short of t = 1, so the last point is added by itself. Three rope
            // points give 2 * 4 + 1 = 9 curve points and 8 quads.
            if (i == n - 1) {
                _ropePoints.push_back(p1);
                break;
            }
            for (int s = 0; s < kRopeSubdivisions; ++s)
                _ropePoints.push_back(CatmullRom(p0, p1, p2, p3, static_cast<float>(s) / kRopeSubdivisions));
        }
        const float half = rope->Width() * 0.5f;
        glm::vec3 prevA{0.0f}, prevB{0.0f};
        for (size_t i = 0; i < _ropePoints.size(); ++i) {
            const glm::vec3& p = _ropePoints[i];
            // The direction is taken from the points on both sides, or from one side at the ends.
            const glm::vec3 tangent = _ropePoints[i + 1 < _ropePoints.size() ? i + 1 : i] - _ropePoints[i > 0 ? i - 1 : 0];
            // Perpendicular to both the rope and the line to the camera, so the flat ribbon shows
            // its full width.
            glm::vec3 side = glm::cross(tangent, out.cameraPosition - p);
            const float len = glm::length(side);
            // Where the rope points straight at the camera, or its points coincide, the cross
            // product vanishes; the camera's right axis then avoids dividing by zero.
            side = len > 1e-8f ? side * (half / len) : _right * half;
            const glm::vec3 a = p - side, b = p + side;
            // The first point only sets the starting edge. Each later quad reuses the previous
            // edge, so the ribbon has no gaps.
            if (i > 0) PushQuad(out.ropes, prevA, prevB, a, b, rope->Color(), 0.0f, 0.0f);
            prevA = a;
            prevB = b;
        }
    }
}

void DrawListBuilder::AddParticles(const RenderWorld& world, DrawList& out) {
    // With right along x and up along y this gives +z, the way the camera looks.
    const glm::vec3 forward = glm::cross(_right, _up);
    _sorted.clear();
    for (const ParticleEffect* effect : world.ParticleEffects()) {
        const bool additive = effect->Blend() == ParticleBlend::Additive;
        for (const Particle& p : effect->Particles()) {
            const glm::vec4 color = effect->DrawColor(p);
            const float size = effect->DrawSize(p);
            if (color.a <= 0.0f || size <= 0.0f) continue;
            const glm::vec3 pos = effect->WorldPosition(p);
            // Adding light gives the same sum in any order, so these quads skip the sort.
            if (additive) {
                const glm::vec3 r = _right * (size * 0.5f), u = _up * (size * 0.5f);
                PushQuad(out.additiveParticles, pos - r - u, pos + r - u, pos - r + u, pos + r + u, color, -1.0f, 1.0f);
            } else {
                _sorted.push_back({glm::dot(pos - out.cameraPosition, forward), pos, color, size});
            }
        }
    }
    // Farthest first, so nearer particles blend over those behind. One list holds the particles of
    // all effects, so overlapping effects interleave correctly. Depth is measured along the view
    // direction, not as straight distance.
    std::sort(_sorted.begin(), _sorted.end(), [](const SortedParticle& a, const SortedParticle& b) { return a.depth > b.depth; });
    for (const SortedParticle& p : _sorted) {
        const glm::vec3 r = _right * (p.size * 0.5f), u = _up * (p.size * 0.5f);
        PushQuad(out.alphaParticles, p.position - r - u, p.position + r - u, p.position - r + u, p.position + r + u,
                 p.color, -1.0f, 1.0f);
    }
}

}  // namespace Engine
