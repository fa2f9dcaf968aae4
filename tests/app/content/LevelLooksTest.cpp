// The levels' looks: the five come back changed rather than repeated, no light makes a white
// climber blush, and the rock carries nothing that floats off its face.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "RuntimeFixture.h"
#include "app/content/ContentColors.h"
#include "app/Scenes.h"
#include "app/content/GameContent.h"
#include "engine/PreferenceStore.h"
#include "engine/render/RenderSettings.h"
#include "engine/TemplateRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace {

float Distance(const glm::vec4& a, const glm::vec4& b) { return glm::length(glm::vec3(a) - glm::vec3(b)); }

// How far apart two looks are to the eye: the largest change among sky, rock, ground, fog and light.
float Difference(const Content::LevelLook& a, const Content::LevelLook& b) {
    return std::max({Distance(a.skyTop, b.skyTop), Distance(a.skyHorizon, b.skyHorizon), Distance(a.rock, b.rock),
                     Distance(a.ground, b.ground), Distance(a.fog, b.fog), Distance(a.light, b.light)});
}

TEST(LevelLooksTest, TheFiveLooksComeBackChangedNotRepeated) {
    const auto& authored = Content::LevelLooks();
    for (int level = 0; level < 5; ++level) {
        const Content::LevelLook look = Content::LookOfLevel(level);
        EXPECT_STREQ(look.id, authored[static_cast<size_t>(level)].id);
        EXPECT_EQ(look.skyTop, authored[static_cast<size_t>(level)].skyTop) << "the first five as authored";
        EXPECT_EQ(look.rock, authored[static_cast<size_t>(level)].rock);
    }
    for (int a = 0; a < 60; ++a) {
        const Content::LevelLook la = Content::LookOfLevel(a);
        EXPECT_STREQ(la.id, authored[static_cast<size_t>(a % 5)].id) << "level " << a + 1 << " keeps its mountains";
        for (int b = a + 1; b < 60; ++b) {
            const Content::LevelLook lb = Content::LookOfLevel(b);
            if (std::string(la.id) != lb.id) continue;
            EXPECT_GT(Difference(la, lb), 0.04f) << "levels " << a + 1 << " and " << b + 1 << " look alike";
        }
    }
    // Saved levels out of range (a damaged save) still get a look.
    EXPECT_STREQ(Content::LookOfLevel(-3).id, authored[0].id);
    EXPECT_STREQ(Content::LookOfLevel(2'147'483'647).id, authored[2'147'483'647 % 5].id);
}

TEST(LevelLooksTest, NoLightTintsAWhiteClimberRed) {
    // The volcanic dusk once lit climbers salmon under a plum ambient, which read as tiredness.
    for (int level = 0; level < 80; ++level) {
        SCOPED_TRACE("level " + std::to_string(level + 1));
        const Content::LevelLook look = Content::LookOfLevel(level);
        // A white body: its lit side takes light and ambient, its shaded side the ambient alone.
        const glm::vec4 lit = glm::min(look.light + look.ambient, glm::vec4(1.0f));
        for (const glm::vec4& c : {look.light, look.ambient, lit}) {
            if (!Content::IsReddish(Content::Hue(c))) continue;
            EXPECT_LE(Content::Tint(c), Content::kMaxLightTint + 1e-3f)
                << "colour " << c.r << ", " << c.g << ", " << c.b;
        }
    }
}

class LevelMeshesTest : public RuntimeFixture {};

// The ledge tone (snow, sand, ice, embers) lies on the rock's own up-facing facets; blobs set
// at the face's mean depth once floated in front of its rough sides as flat discs.
TEST_F(LevelMeshesTest, TheLedgeToneLiesOnTheFaceItself) {
    Content::RegisterGameContent(R());
    auto& registry = R().GetModule<Engine::TemplateRegistry>();
    for (const auto& look : Content::LevelLooks()) {
        for (const char* variant : {"A", "B", "C"}) {
            const std::string name = std::string("Chunk_") + look.id + "_" + variant;
            SCOPED_TRACE(name);
            const Engine::ObjectTemplate* t = registry.Find(name);
            ASSERT_NE(t, nullptr);
            Engine::SceneObject* chunk = R().Instantiate(*t);
            Engine::SceneObject* ledges = chunk->FindChild("Ledges");
            ASSERT_NE(ledges, nullptr);
            const auto mesh = ledges->GetComponent<Engine::MeshRenderer>()->SharedMesh();
            ASSERT_NE(mesh, nullptr);
            ASSERT_GT(mesh->TriangleCount(), 0u);
            const auto& v = mesh->Vertices();
            const auto& idx = mesh->Indices();
            int facingDown = 0;
            for (size_t i = 0; i + 2 < idx.size(); i += 3) {
                const glm::vec3 n = glm::cross(v[idx[i + 1]] - v[idx[i]], v[idx[i + 2]] - v[idx[i]]);
                if (glm::length(n) > 1e-9f && glm::normalize(n).y < 0.4f) ++facingDown;
            }
            EXPECT_EQ(facingDown, 0) << "triangles of the ledge tone that face down or out: something stands off the face";
            R().Destroy(chunk);
        }
    }
}

// A level of a later round shows its changed form: its fog and its mountains' colours.
TEST_F(LevelMeshesTest, ALaterLevelsSceneWearsItsChangedLook) {
    RegisterScenes(R());
    for (int level : {0, 10, 33}) {
        SCOPED_TRACE("level " + std::to_string(level + 1));
        R().Prefs().SetInt("level", level);
        R().LoadScene("Game");
        Frames(2);
        const Content::LevelLook look = Content::LookOfLevel(level);
        auto& render = R().GetModule<Engine::RenderSettings>();
        if (level >= 5) EXPECT_EQ(render.FogColor(), look.fog);
        EXPECT_EQ(render.LightColor(), look.light);
        EXPECT_EQ(R().GetResources().Load<Engine::Material>(std::string("Rock_") + look.id)->Color(), look.rock);
        EXPECT_EQ(R().GetResources().Load<Engine::Material>(std::string("Sky_") + look.id)->HorizonColor(),
                  look.skyHorizon);
    }
}

}  // namespace
