/*
 * Builds draw lists from small scenes and checks how renderers are grouped, ordered and left out.
 * The fixture holds one builder and one list, and Build() fills that list from the runtime's
 * render world, its settings and the current main camera. Scenes are therefore set up first, built
 * once and then read through the returned reference. Batches refer to ranges in shared instance
 * and bone arrays, so the tests follow those offsets as well as counting the batches.
 */
#include <gtest/gtest.h>

#include "RuntimeFixture.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/SkinnedMeshRenderer.h"

using namespace Engine;

namespace {
class DrawListTest : public RuntimeFixture {
protected:
    // Returns a reference to the fixture's own list, so a later Build() changes what an earlier
    // result shows. Camera::Main() may be null here.
    const DrawList& Build() {
        builder.Build(R().GetModule<RenderWorld>(), R().GetModule<RenderSettings>(), Camera::Main(), list);
        return list;
    }
    // The default place is 5 units in front of an unmoved camera. Meshes and materials are passed
    // as shared objects because batching goes by identity.
    MeshRenderer* Add(const std::shared_ptr<const Mesh>& mesh, Material* material, glm::vec3 at = {0, 0, 5}) {
        auto* r = R().CreateObject("r")->AddComponent<MeshRenderer>();
        r->GetTransform().SetPosition(at);
        r->SetSharedMesh(mesh);
        r->SetSharedMaterial(material);
        return r;
    }

    DrawListBuilder builder;
    DrawList list;
    std::shared_ptr<const Mesh> box = std::make_shared<const Mesh>(Mesh::Box());
    std::shared_ptr<const Mesh> sphere = std::make_shared<const Mesh>(Mesh::Sphere());
    Material red{"red", {1, 0, 0, 1}};
    // Alpha decides the path: 1 is opaque, 0.5 goes to the transparent list and 0 yields no batch.
    Material glass{"glass", {1, 1, 1, 0.5f}};
    Material hidden{"hidden", {1, 1, 1, 0}};
};
}  // namespace

TEST_F(DrawListTest, RenderersSharingMeshAndMaterialBecomeOneBatch) {
    R().CreateObject("camera")->AddComponent<Camera>();
    Add(box, &red);
    Add(sphere, &red);
    // Differs only in x, which must not split the batch. z stays 5 because the instance check at
    // the end expects that value throughout.
    Add(box, &red, {1, 0, 5});
    Add(box, &glass);
    Add(box, &hidden);
    MeshRenderer* tinted = Add(box, &red);
    // The colour goes to this renderer's own copy. Had it changed the shared red, this box would
    // have joined the other two in a batch of three.
    tinted->MaterialInstance()->SetColor({0, 1, 0, 1});
    MeshRenderer* off = Add(box, &red);
    off->SetEnabled(false);
    R().CreateObject("no mesh")->AddComponent<MeshRenderer>();

    const DrawList& l = Build();
    // box+red x2, sphere+red, box+own copy; glass goes last; a clear material draws nothing.
    ASSERT_EQ(l.opaque.size(), 3u);
    ASSERT_EQ(l.transparent.size(), 1u);
    // The order of opaque batches is not part of the test, so they are collected as mesh and count
    // pairs and searched.
    std::vector<std::pair<const Mesh*, std::uint32_t>> got;
    for (const MeshBatch& b : l.opaque) got.emplace_back(b.mesh->get(), b.instanceCount);
    EXPECT_NE(std::find(got.begin(), got.end(), std::make_pair(box.get(), 2u)), got.end());
    EXPECT_NE(std::find(got.begin(), got.end(), std::make_pair(sphere.get(), 1u)), got.end());
    bool copyShown = false;
    for (const MeshBatch& b : l.opaque) copyShown |= b.color == glm::vec4(0, 1, 0, 1) && b.instanceCount == 1;
    EXPECT_TRUE(copyShown) << "the renderer's material copy is its own batch";
    // Each batch's instances carry its renderers' world matrices.
    for (const MeshBatch& b : l.opaque)
        for (std::uint32_t i = 0; i < b.instanceCount; ++i)
            EXPECT_FLOAT_EQ(l.instances[b.firstInstance + i].model[3].z, 5.0f);
}

TEST_F(DrawListTest, WithoutACameraOnlyTheBackgroundIsDrawn) {
    Add(box, &red);
    const DrawList& l = Build();
    EXPECT_FALSE(l.hasCamera);
    EXPECT_TRUE(l.opaque.empty());
}

TEST_F(DrawListTest, SkinnedRendererCarriesItsBonePalette) {
    R().CreateObject("camera")->AddComponent<Camera>();
    Mesh mesh = Mesh::Box();
    // One weight entry per vertex, and two bind poses to match the two bones given below. Both are
    // set before the mesh is shared as const.
    mesh.SetBoneWeights(std::vector<BoneWeight>(mesh.VertexCount()));
    mesh.SetBindPoses({glm::mat4(1.0f), glm::mat4(1.0f)});
    SceneObject* b0 = R().CreateObject("b0");
    SceneObject* b1 = R().CreateObject("b1");
    // Moves only one bone, so the two matrices differ and a palette in the wrong order would fail.
    b1->GetTransform().SetPosition({1, 2, 3});
    auto* s = R().CreateObject("s")->AddComponent<SkinnedMeshRenderer>();
    s->SetSharedMesh(std::make_shared<const Mesh>(std::move(mesh)));
    s->SetBones({&b0->GetTransform(), &b1->GetTransform()});
    const DrawList& l = Build();
    ASSERT_EQ(l.skinned.size(), 1u);
    std::vector<glm::mat4> expected;
    // The renderer computes the expected matrices itself, so this checks that they reach the list
    // unchanged and in order, not the skinning maths.
    s->ComputeSkinMatrices(expected);
    ASSERT_EQ(l.skinned[0].boneCount, 2u);
    for (size_t i = 0; i < 2; ++i) EXPECT_EQ(l.bones[l.skinned[0].firstBone + i], expected[i]);
    EXPECT_TRUE(l.opaque.empty());
}

TEST_F(DrawListTest, ParticleColourAndSizeFollowTheirLifeAndAlphaOnesSortFarToNear) {
    R().CreateObject("camera")->AddComponent<Camera>();
    auto* fx = R().CreateObject("fx")->AddComponent<ParticleEffect>();
    fx->SetStartColor({1, 1, 1, 1});
    fx->SetColorOverLifetime({1, 1, 1, 1}, {1, 0, 0, 0});
    fx->SetSizeOverLifetime(1.0f, 3.0f);
    Particle p;
    p.lifetime = 2.0f;
    struct Case {
        float age;
        glm::vec4 color;
        float size;
    };
    // With a lifetime of 2, age 1 is halfway: green, blue and alpha fall to 0.5 and the size is 1
    // + 0.5 * 2 = 2. Age 5 is past the end and keeps the final values.
    const Case cases[] = {{0.0f, {1, 1, 1, 1}, 1.0f}, {1.0f, {1, 0.5f, 0.5f, 0.5f}, 2.0f}, {5.0f, {1, 0, 0, 0}, 3.0f}};
    for (const Case& c : cases) {
        p.age = c.age;
        EXPECT_EQ(fx->DrawColor(p), c.color) << "age " << c.age;
        EXPECT_FLOAT_EQ(fx->DrawSize(p), c.size) << "age " << c.age;
    }

    // Two alpha particles at different depths: the far one's quad comes first.
    fx->SetPlayWhenEnabled(false);
    // In world space a particle stays where it was emitted, so moving the effect to z 9 leaves the
    // first one at z 3.
    fx->SetSimulationSpace(ParticleSimulationSpace::World);
    fx->SetColorOverLifetime({1, 1, 1, 1}, {1, 1, 1, 1});
    fx->SetStartSpeed(0.0f);
    fx->SetStartLifetime(100.0f);
    // No steady emission: each Play() yields just the single burst particle at time 0, which makes
    // the count of 2 exact.
    fx->SetEmissionRate(0.0f);
    fx->AddBurst(0.0f, 1);
    fx->GetTransform().SetPosition({0, 0, 3});
    fx->Play();
    Frames(1);
    fx->GetTransform().SetPosition({0, 0, 9});
    // Stopping and playing again restarts the clock, so the burst at time 0 fires once more. The
    // first particle survives the stop.
    fx->Stop();
    fx->Play();
    Frames(1);
    ASSERT_EQ(fx->ParticleCount(), 2u);
    const DrawList& l = Build();
    // Two particles at six vertices each, two triangles to a quad. The far quad fills the front of
    // the array and the near one the back.
    ASSERT_EQ(l.alphaParticles.size(), 12u);
    EXPECT_NEAR(l.alphaParticles.front().position.z, 9.0f, 1e-4f);
    EXPECT_NEAR(l.alphaParticles.back().position.z, 3.0f, 1e-4f);
}
