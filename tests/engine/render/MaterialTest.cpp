/*
 * Checks who owns a material and what its holders report once it is gone. The tests run on a live
 * runtime from the fixture: they hand materials to renderers and render settings, then edit, free
 * or unload them. A renderer starts on a material it does not own and moves to its own copy once
 * one is asked for. The last test leaves materials and checks the bone matrices that skinning
 * computes from scene objects.
 */
#include <gtest/gtest.h>

#include "RuntimeFixture.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SkinnedMeshRenderer.h"

using namespace Engine;

namespace {
using MaterialTest = RuntimeFixture;
const glm::vec4 kBlue{0.1f, 0.2f, 0.9f, 1.0f};
}  // namespace

TEST_F(MaterialTest, CopiesAndInstancesNeverChangeTheSharedMaterial) {
    Material shared("Body", kBlue);
    shared.SetTexture("skin");

    std::unique_ptr<Material> copy = shared.Copy();
    copy->SetColor({1, 0, 0, 1});
    EXPECT_EQ(shared.Color(), kBlue);
    EXPECT_EQ(copy->Name(), "Body (Copy)");
    EXPECT_EQ(copy->Texture(), "skin");
    EXPECT_EQ(copy->Shader(), shared.Shader());

    auto* a = R().CreateObject("a")->AddComponent<MeshRenderer>();
    auto* b = R().CreateObject("b")->AddComponent<SkinnedMeshRenderer>();
    a->SetSharedMaterial(&shared);
    b->SetSharedMaterial(&shared);
    Material* instance = a->MaterialInstance();
    // From here a holds its own copy, so SharedMaterial() returns that copy while b still points
    // at shared.
    ASSERT_NE(instance, &shared);
    EXPECT_EQ(a->MaterialInstance(), instance) << "made once, on first use";
    EXPECT_EQ(a->SharedMaterial(), instance);
    instance->SetColor({1, 0.5f, 0.5f, 1});
    EXPECT_EQ(shared.Color(), kBlue);
    EXPECT_EQ(b->SharedMaterial(), &shared);

    // Going back to a shared material frees the renderer's own copy.
    Ref<Material> instanceRef = instance;
    // This destroys the instance and leaves the raw pointer dangling; the Ref turns false instead,
    // so it is what can be tested afterwards.
    a->SetSharedMaterial(&shared);
    EXPECT_FALSE(instanceRef);
    EXPECT_FALSE(a->HasMaterialInstance());
}

TEST_F(MaterialTest, ARendererForgetsAFreedMaterialAndInstancesFromNothing) {
    auto* r = R().CreateObject("r")->AddComponent<MeshRenderer>();
    {
        auto owned = std::make_unique<Material>("Temp");
        // The renderer does not own this material; when the block ends and frees it,
        // SharedMaterial() must give null rather than the old address.
        r->SetSharedMaterial(owned.get());
        EXPECT_EQ(r->SharedMaterial(), owned.get());
    }
    EXPECT_EQ(r->SharedMaterial(), nullptr);
    // With nothing to copy, the renderer still makes an instance, and its colour starts as opaque
    // white.
    Material* fresh = r->MaterialInstance();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->Color(), glm::vec4(1.0f));
}

TEST_F(MaterialTest, LoadsFromResourcesAndRejectsMalformedFiles) {
    Resources& res = R().GetResources();
    // Three numbers are enough for a colour: alpha is filled in as 1, so [0.2, 0.4, 0.8] loads as
    // (0.2, 0.4, 0.8, 1).
    res.AddText("Sky", R"({"type": "Material", "color": [0.2, 0.4, 0.8], "horizonColor": [0.9, 0.95, 1], "shader": "Sky"})");
    res.AddText("BadColor", R"({"color": [1, "red", 0]})");
    res.AddText("BadHorizon", R"({"horizonColor": [1, 1]})");
    res.AddText("BadShader", R"({"shader": 7})");

    Material* sky = res.Load<Material>("Sky");
    ASSERT_NE(sky, nullptr);
    EXPECT_EQ(sky->Name(), "Sky");
    EXPECT_EQ(sky->Color(), glm::vec4(0.2f, 0.4f, 0.8f, 1.0f));
    EXPECT_EQ(sky->Shader(), "Sky");
    EXPECT_EQ(sky->HorizonColor(), glm::vec4(0.9f, 0.95f, 1.0f, 1.0f));
    EXPECT_EQ(sky->Copy()->HorizonColor(), sky->HorizonColor());

    EXPECT_EQ(res.Load<Material>("BadColor"), nullptr);
    EXPECT_EQ(res.Load<Material>("BadShader"), nullptr);
    EXPECT_EQ(res.Load<Material>("BadHorizon"), nullptr);
    EXPECT_TRUE(log.ContainsFragment("BadHorizon.json: malformed resource: \"horizonColor\""));
    EXPECT_TRUE(log.ContainsFragment("BadColor.json: malformed resource: \"color\""));
    EXPECT_TRUE(log.ContainsFragment("BadShader.json: malformed resource: \"shader\""));

    auto& settings = R().GetModule<RenderSettings>();
    settings.SetSkyMaterial(sky);
    settings.SetFogColor({0.9f, 0.8f, 0.7f, 1.0f});
    // A negative density is stored as 0.
    settings.SetFogDensity(-1.0f);
    EXPECT_EQ(settings.SkyMaterial(), sky);
    EXPECT_EQ(settings.FogDensity(), 0.0f);
    // Unloading frees the material, so sky must not be used after this line.
    res.Unload(sky);
    EXPECT_EQ(settings.SkyMaterial(), nullptr);
}

TEST_F(MaterialTest, SkinMatricesFollowTheBonesAndSurviveADestroyedBone) {
    SceneObject* root = R().CreateObject("model");
    SceneObject* hip = root->CreateChild("hip");
    SceneObject* knee = hip->CreateChild("knee");
    knee->GetTransform().SetLocalPosition({0, -1, 0});
    auto* skin = root->AddComponent<SkinnedMeshRenderer>();
    auto mesh = std::make_shared<Mesh>(Mesh::Box());
    // A bind pose is the inverse of the bone's world matrix at bind time, so it has to be taken
    // before the knee moves. With the knee at y = -1 it translates by +1, and its product with the
    // bone's matrix is the identity.
    mesh->SetBindPoses({glm::mat4(1.0f), glm::inverse(knee->GetTransform().LocalToWorld())});
    skin->SetSharedMesh(mesh);
    skin->SetBones({&hip->GetTransform(), &knee->GetTransform()});

    std::vector<glm::mat4> m;
    skin->ComputeSkinMatrices(m);
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[1], glm::mat4(1.0f)) << "at the bind pose a bone moves nothing";
    knee->GetTransform().SetLocalPosition({0, -2, 0});
    skin->ComputeSkinMatrices(m);
    // The bone now translates by -2 and the bind pose by +1, a net -1, so the point at y = -1
    // lands at -2.
    EXPECT_NEAR(glm::vec3(m[1] * glm::vec4(0, -1, 0, 1)).y, -2.0f, 1e-5f);

    R().Destroy(knee);
    // m still holds that -1 shift, so the identity expected below has to be written anew for the
    // missing bone; its slot stays in the list as null.
    skin->ComputeSkinMatrices(m);
    EXPECT_EQ(skin->Bone(1), nullptr);
    EXPECT_EQ(m[1], glm::mat4(1.0f));
}
