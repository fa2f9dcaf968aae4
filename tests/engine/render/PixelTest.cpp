/*
 * Renders small scenes and reads pixels back to check what the renderer really draws. A test
 * places objects in front of the camera made in SetUp(), calls Draw() and compares a few pixels,
 * often the centre, with colours worked out by hand. Fog is off unless a test turns it on, so an
 * unlit colour reaches the screen unchanged. Frames() steps the runtime where a component has to
 * run or a destroyed object has to be gone before the next picture. The renderer's counters cover
 * instancing and uploads, which pixels cannot show.
 */
#include <cstdio>
#include <glm/gtc/matrix_transform.hpp>

#include "GlFixture.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/physics/RopeSolver.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RopeRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"

using namespace Engine;

namespace {
const glm::vec4 kBackground{0.2f, 0.2f, 0.2f, 1.0f};  // 51, 51, 51
// kBackground in bytes, 0.2 * 255 = 51; the two have to change together.
const glm::ivec3 kBackground8{51, 51, 51};

class PixelTest : public GlFixture {
protected:
    void SetUp() override {
        camera = R().CreateObject("camera")->AddComponent<Camera>();
        camera->SetBackgroundColor(kBackground);
        Settings().SetFog(false);
    }
    RenderSettings& Settings() { return R().GetModule<RenderSettings>(); }

    // The vector owns the materials. Growing it moves the unique_ptrs and not the materials, so
    // pointers handed out earlier stay good.
    Material* NewMaterial(const glm::vec4& color, const char* shader = "Unlit") {
        materials.push_back(std::make_unique<Material>("m", color));
        materials.back()->SetShader(shader);
        return materials.back().get();
    }
    // The boxes share boxMesh, which lets those with the same material be drawn as instances.
    MeshRenderer* Box(const glm::vec3& position, Material* material, float size = 1.0f) {
        auto* r = R().CreateObject("box")->AddComponent<MeshRenderer>();
        r->GetTransform().SetPosition(position);
        r->GetTransform().SetLocalScale(glm::vec3(size));
        r->SetSharedMesh(boxMesh);
        r->SetSharedMaterial(material);
        return r;
    }
    /// The framebuffer pixel a world point lands on.
    glm::ivec4 PixelAt(const glm::vec3& world) const {
        const glm::vec3 s = camera->WorldToScreenPoint(world);
        // Screen points count y upwards from the bottom and Pixel() counts rows from the top, so a
        // screen y of 0 becomes row H - 1.
        return Pixel(static_cast<int>(s.x), H - 1 - static_cast<int>(s.y));
    }

    Camera* camera = nullptr;
    std::shared_ptr<const Mesh> boxMesh = std::make_shared<const Mesh>(Mesh::Box());
    std::vector<std::unique_ptr<Material>> materials;
};
}  // namespace

TEST_F(PixelTest, ColouredBoxLightAndSkyShowWhereExpected) {
    REQUIRE_GL();
    struct Case {
        const char* what;
        const char* shader;
        bool sky;
        glm::ivec3 centre;
        glm::ivec3 bottomEdge;
    };
    // Light travels into the view, so the box's camera-facing side gets all of it:
    // 0.25 ambient + 0.5 light = 0.75 of white.
    const Case cases[] = {
        {"unlit red box on the background", "Unlit", false, {255, 0, 0}, kBackground8},
        {"lit white box", "Lit", false, {191, 191, 191}, kBackground8},
        {"sky below the horizon is the horizon colour", "Unlit", true, {255, 0, 0}, {230, 240, 250}},
    };
    Settings().SetAmbientColor({0.25f, 0.25f, 0.25f, 1.0f});
    Settings().SetLightColor({0.5f, 0.5f, 0.5f, 1.0f});
    // Direction +z meets the box's -z face head on, so no light is lost to the angle: 0.75 * 255
    // is 191.25, seen as 191.
    Settings().SetLightDirection({0.0f, 0.0f, 1.0f});
    Material sky("sky", {0.1f, 0.3f, 0.9f, 1.0f});
    sky.SetShader("Sky");
    // Dividing by 255 makes the horizon come back as the bytes 230, 240, 250.
    sky.SetHorizonColor({230 / 255.0f, 240 / 255.0f, 250 / 255.0f, 1.0f});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The lit case needs a white box so that the pixel shows the light alone.
        const bool lit = std::string(c.shader) == "Lit";
        MeshRenderer* box = Box({0, 0, 5}, NewMaterial(lit ? glm::vec4(1.0f) : glm::vec4(1, 0, 0, 1), c.shader));
        Settings().SetSkyMaterial(c.sky ? &sky : nullptr);
        Draw();
        EXPECT_TRUE(NearColor(Centre(), c.centre));
        EXPECT_TRUE(NearColor(Pixel(W / 2, H - 2), c.bottomEdge));
        if (c.sky) {
            const glm::ivec4 top = Pixel(W / 2, 1);
            // The zenith's red is 0.1 * 255, about 26, and the horizon's is 230, so a value under
            // 200 means some of the zenith colour is mixed in.
            EXPECT_LT(top.r, 200) << "the top of the view leans towards the sky's zenith colour";
            EXPECT_GT(top.b, top.r);
        }
        // The next case puts its box in the same place, so this one is removed and a frame stepped
        // before that box is made.
        R().Destroy(&box->GetObject());
        Frames(1);
    }
}

TEST_F(PixelTest, FogTintsAFarBoxTowardsTheFogColour) {
    REQUIRE_GL();
    Settings().SetFog(true);
    Settings().SetFogColor({0.0f, 0.0f, 1.0f, 1.0f});
    // Density times distance is 0.09 for the box at 3 and 1.8 for the one at 60, which sets the
    // two far apart in how much fog they get.
    Settings().SetFogDensity(0.03f);
    Material* red = NewMaterial({1, 0, 0, 1});
    MeshRenderer* near = Box({0, 0, 3}, red);
    Draw();
    const glm::ivec4 nearPixel = Centre();
    R().Destroy(&near->GetObject());
    // Twenty times the size at twenty times the distance covers about the same part of the view,
    // so the centre pixel still hits the box. The near box is destroyed first because it would
    // stand in front.
    Box({0, 0, 60}, red, 20.0f);
    Frames(1);
    Draw();
    const glm::ivec4 farPixel = Centre();
    EXPECT_GT(nearPixel.r, 240);
    EXPECT_LT(nearPixel.b, 15);
    EXPECT_LT(farPixel.r, 40) << "far box keeps little of its own colour";
    EXPECT_GT(farPixel.b, 200);
}

TEST_F(PixelTest, SkinnedMeshFollowsItsBone) {
    REQUIRE_GL();
    Mesh mesh = Mesh::Box(glm::vec3(0.8f));
    mesh.SetBoneWeights(std::vector<BoneWeight>(mesh.VertexCount()));  // all on bone 0
    // An identity bind pose means the vertices are already given around the bone's origin, so the
    // bone's world matrix alone places them.
    mesh.SetBindPoses({glm::mat4(1.0f)});
    SceneObject* bone = R().CreateObject("bone");
    bone->GetTransform().SetPosition({0, 0, 5});
    // The body stays at the origin throughout, so the picture can change only through the bone.
    auto* skinned = R().CreateObject("body")->AddComponent<SkinnedMeshRenderer>();
    skinned->SetSharedMesh(std::make_shared<const Mesh>(std::move(mesh)));
    skinned->SetSharedMaterial(NewMaterial({0, 1, 0, 1}));
    skinned->SetBones({&bone->GetTransform()});

    Draw();
    EXPECT_TRUE(NearColor(Centre(), {0, 255, 0}));
    // The box is 0.8 wide, so at x = 1.1 its inner side is at 0.7, clear of the centre.
    const glm::vec3 moved{1.1f, 0.9f, 5.0f};
    bone->GetTransform().SetPosition(moved);
    Draw();
    EXPECT_TRUE(NearColor(Centre(), kBackground8)) << "the mesh left the centre with its bone";
    EXPECT_TRUE(NearColor(PixelAt(moved), {0, 255, 0}));
}

TEST_F(PixelTest, SharedMeshAndMaterialDrawInOneCallAndMaterialCopiesShow) {
    REQUIRE_GL();
    Material* red = NewMaterial({1, 0, 0, 1});
    const glm::vec3 places[] = {{-1.0f, 0, 6}, {0, 0, 6}, {1.0f, 0, 6}};
    MeshRenderer* boxes[3];
    // At 0.6 wide and 1 apart the boxes leave gaps, so each sampled pixel belongs to one box.
    for (int i = 0; i < 3; ++i) boxes[i] = Box(places[i], red, 0.6f);
    Draw();
    EXPECT_EQ(renderer->DrawCalls(), 1) << "three renderers sharing mesh and material are one instanced call";

    // Asking for an instance takes the middle box out of the shared group: one call for the two
    // that remain and one for it.
    boxes[1]->MaterialInstance()->SetColor({0, 0, 1, 1});
    Draw();
    EXPECT_EQ(renderer->DrawCalls(), 2);
    EXPECT_TRUE(NearColor(PixelAt(places[0]), {255, 0, 0}));
    EXPECT_TRUE(NearColor(PixelAt(places[1]), {0, 0, 255})) << "the renderer's own copy is tinted";
    EXPECT_TRUE(NearColor(PixelAt(places[2]), {255, 0, 0})) << "the shared material is untouched";
}

TEST_F(PixelTest, MeshIsUploadedAgainOnlyWhenItChanges) {
    REQUIRE_GL();
    // Held through a non-const pointer so that the test can edit the mesh while the renderer is
    // using it.
    auto mesh = std::make_shared<Mesh>(Mesh::Box());
    MeshRenderer* r = Box({0, 0, 5}, NewMaterial({1, 0, 0, 1}));
    // Replaces the mesh given by Box() before anything is drawn, so the upload count covers this
    // mesh alone.
    r->SetSharedMesh(mesh);
    for (int i = 0; i < 3; ++i) Draw();
    EXPECT_EQ(renderer->MeshUploads(), 1);
    // Shrink the box to a sliver left of centre: the picture must follow the new vertices.
    std::vector<glm::vec3> v = mesh->Vertices();
    // x = 0.5 becomes -0.45 and x = -0.5 becomes -0.55, which leaves the centre pixel uncovered.
    for (glm::vec3& p : v) p.x = p.x * 0.1f - 0.5f;
    mesh->SetVertices(v);
    Draw();
    EXPECT_EQ(renderer->MeshUploads(), 2);
    EXPECT_TRUE(NearColor(Centre(), kBackground8));
}

TEST_F(PixelTest, InvalidMeshIsSkippedWithOneWarning) {
    REQUIRE_GL();
    Mesh broken("Broken box");
    broken.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    // Index 7 points past the three vertices, so the mesh cannot be drawn as given.
    broken.SetIndices({0, 1, 7});
    MeshRenderer* r = Box({0, 0, 5}, NewMaterial({1, 0, 0, 1}));
    r->SetSharedMesh(std::make_shared<const Mesh>(std::move(broken)));
    Box({0, 0, 5}, NewMaterial({0, 1, 0, 1}), 0.2f);  // a valid neighbour still draws
    // Repeated draws show that the warning comes once for the mesh and not once per picture.
    for (int i = 0; i < 3; ++i) Draw();
    size_t warnings = 0;
    for (const LogLine& l : log.Lines())
        if (l.level == LogLevel::Warning && l.text.find("Mesh 'Broken box' is not drawn") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1u);
    EXPECT_TRUE(NearColor(Centre(), {0, 255, 0}));
}

TEST_F(PixelTest, ShaderThatFailsToCompileIsNamedAndOnlyItsPassIsSkipped) {
    REQUIRE_GL();
    // The source is replaced before Init() so that the broken text is what gets compiled. Init()
    // still returns true, because one bad shader must not stop the whole renderer.
    renderer->SetShaderSource("Lit", {"void main() { this is not glsl }", "void main() {}"});
    ASSERT_TRUE(renderer->Init());
    EXPECT_TRUE(log.ContainsFragment("Shader 'Lit' failed to compile"));
    Material sky("sky", {0, 0, 1, 1});
    sky.SetShader("Sky");
    sky.SetHorizonColor({1, 1, 0, 1});
    Settings().SetSkyMaterial(&sky);
    // This material asks for Unlit, yet the box is expected to be missing: the mesh pass as a
    // whole is skipped when Lit fails.
    Box({0, 0, 5}, NewMaterial({1, 0, 0, 1}));
    Draw();
    EXPECT_TRUE(NearColor(Pixel(W / 2, H - 2), {255, 255, 0})) << "the sky pass still draws";
    // The wide tolerance makes this check stricter, since even a roughly red pixel would fail it.
    EXPECT_FALSE(NearColor(Centre(), {255, 0, 0}, 60)) << "the mesh pass is skipped";
}

TEST_F(PixelTest, ParticlesDrawAsCameraFacingQuadsInBothBlendModes) {
    REQUIRE_GL();
    struct Case {
        ParticleBlend blend;
        glm::ivec3 centre;
    };
    // Half-transparent green over grey; added onto grey.
    const Case cases[] = {{ParticleBlend::Alpha, {25, 153, 25}}, {ParticleBlend::Additive, {51, 178, 51}}};
    for (const Case& c : cases) {
        auto* fx = R().CreateObject("fx")->AddComponent<ParticleEffect>();
        fx->GetTransform().SetPosition({0, 0, 5});
        fx->SetEmissionRate(0.0f);
        // A single resting particle gives one quad of known place and colour.
        fx->AddBurst(0.0f, 1);
        fx->SetStartSpeed(0.0f);
        fx->SetStartSize(1.0f);
        fx->SetStartLifetime(100.0f);
        // With alpha 0.5 over grey 51, blending gives green 127.5 + 25.5 = 153 and red and blue
        // 25.5. Adding keeps all of the grey: green 51 + 127.5 = 178.5, red and blue 51.
        fx->SetStartColor({0, 1, 0, 0.5f});
        fx->SetBlend(c.blend);
        Frames(2);
        ASSERT_EQ(fx->ParticleCount(), 1u);
        Draw();
        EXPECT_TRUE(NearColor(Centre(), c.centre, 4)) << "blend " << static_cast<int>(c.blend);
        // A pixel near the corner catches a quad that fills the whole view.
        EXPECT_TRUE(NearColor(Pixel(2, 2), kBackground8));
        R().Destroy(&fx->GetObject());
        Frames(1);
    }
}

TEST_F(PixelTest, RopeIsDrawnAlongItsPointsInItsColour) {
    REQUIRE_GL();
    SceneObject* a = R().CreateObject("a");
    SceneObject* b = R().CreateObject("b");
    a->GetTransform().SetPosition({-1.2f, 0.5f, 5});
    b->GetTransform().SetPosition({1.2f, 0.5f, 5});
    SceneObject* ropeObject = R().CreateObject("rope");
    auto* solver = ropeObject->AddComponent<RopeSolver>();
    solver->SetStartAnchor(&a->GetTransform());
    solver->SetEndAnchor(&b->GetTransform());
    auto* rope = ropeObject->AddComponent<RopeRenderer>();
    rope->SetColor({1, 1, 0, 1});
    rope->SetWidth(0.3f);
    // The solver works while the runtime steps, so frames run before its points are sampled.
    Frames(3);
    ASSERT_GE(solver->PointCount(), 2);
    Draw();
    // Sampling at the solver's own middle point works however far the rope sags.
    EXPECT_TRUE(NearColor(PixelAt(solver->Point(solver->PointCount() / 2)), {255, 255, 0}, 6));
    EXPECT_TRUE(NearColor(PixelAt({0, -1.0f, 5}), kBackground8)) << "nothing well below the rope";
}
