// The summit after a win, measured: the climbers stand on the plateau (not in it), and the
// summit's flag shows whole on a phone, the reference screen and a tablet.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "RuntimeFixture.h"
#include "app/Scenes.h"
#include "app/content/LevelContent.h"
#include "engine/PreferenceStore.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "game/climbers/ClimberAssembly.h"
#include "game/climbers/Unit.h"
#include "game/climbers/UnitsMergeController.h"
#include "game/climbers/UnitsMovementController.h"
#include "game/flow/LevelManager.h"
#include "game/level/LevelSettings.h"

namespace {

// Wins a level with a full board on several screen sizes, then measures the scene that is left
// standing. Each ScreenSize becomes one run of the test: SetUp applies it before the scenes are
// registered, WinLevel plays to the summit and waits, and the test projects the flag pole through
// the main camera and compares the climbers' feet with the plateau's height. The measurements
// depend on WinLevel having finished, since they read the live scene.
struct ScreenSize {
    const char* name;
    int width, height;
};

class SummitViewTest : public RuntimeFixture, public ::testing::WithParamInterface<ScreenSize> {
protected:
    void SetUp() override {
        // The tuning has to be in the resources before WinLevel loads the scene. Its high base
        // speed and zero tiredness multiplier let a held key carry the team up within the loop's
        // time limit.
        R().GetResources().AddText(
            "UpgradesSettings",
            R"({"baseSpeed": 10, "TirednessExponentialMultiplier": 0, "MinTirednessIncrese": 0, "MaxTirednessIncrese": 1000})");
        R().Prefs().SetInt("tutorial_compliete", 1);
        R().Prefs().SetInt("tutorial_already_lost", 1);
        R().GetModule<Engine::Screen>().SetSize(GetParam().width, GetParam().height);
        RegisterScenes(R());
    }
    Game::LevelManager& Level() { return *Game::LevelManager::Instance(); }

    // Plays the level to its summit with six climbers and waits until the flag is planted.
    void WinLevel(int level) {
        // The level is read from the preferences, counted from 0, so it is stored before the scene
        // loads.
        R().Prefs().SetInt("level", level);
        R().LoadScene("Game");
        Frames(2);
        auto* board = Level().UnitsMergeController();
        while (board->HasEmptyPlace()) board->TrySpawnUnit(1);
        Frames(10);
        Level().Play();
        R().GetInput().SetKeyHeld(Engine::Key::Space, true);
        // Stops after 3600 frames, one minute at 60 frames a second, so a team that never arrives
        // fails the stage check below instead of hanging the run.
        for (int i = 0; i < 60 * 60 && Level().Stage() == Game::LevelStage::Playing; ++i) Frames(1);
        R().GetInput().SetKeyHeld(Engine::Key::Space, false);
        ASSERT_EQ(Level().Stage(), Game::LevelStage::Finish);
        // Leaves time for the walk over the edge, so that the feet are measured at rest and not in
        // mid-climb.
        Seconds(9.0);
    }

    // Screen box of every renderer below `o`, through the main camera.
    static bool OnScreen(const Engine::SceneObject& o, float& top) {
        const Engine::Camera* camera = Engine::Camera::Main();
        // Starts below any real screen position, so the first vertex replaces it. With no vertices
        // it would stay there and pass a "below the top edge" check, which is why the result also
        // says whether anything was measured.
        top = -1e9f;
        bool any = false;
        for (auto* r : o.GetComponentsInChildren<Engine::MeshRenderer>()) {
            const auto mesh = r->SharedMesh();
            if (!mesh) continue;
            const glm::mat4& m = r->GetTransform().LocalToWorld();
            for (const glm::vec3& v : mesh->Vertices()) {
                // Vertices are stored in the mesh's own space, so they go through the renderer's
                // world matrix before the camera projects them to pixels.
                const glm::vec3 s = camera->WorldToScreenPoint(glm::vec3(m * glm::vec4(v, 1.0f)));
                top = std::max(top, s.y);
                any = true;
            }
        }
        return any;
    }
};

TEST_P(SummitViewTest, TheSummitFlagShowsWholeAndTheTeamStandsOnThePlateau) {
    // Both levels run in one runtime; WinLevel reloads the scene, so the pole and the team are
    // looked up anew each time.
    for (int level : {0, 3}) {
        SCOPED_TRACE("level " + std::to_string(level + 1) + " on " + GetParam().name);
        WinLevel(level);
        Engine::SceneObject* pole = nullptr;
        for (auto* r : R().ActiveScene().FindRoot("Mountain")->GetComponentsInChildren<Engine::MeshRenderer>())
            if (r->GetObject().Name() == "SummitPole") pole = &r->GetObject();
        ASSERT_NE(pole, nullptr);
        float top = 0.0f;
        ASSERT_TRUE(OnScreen(*pole, top));
        EXPECT_LT(top, static_cast<float>(GetParam().height)) << "the summit's flag is cut off at the top";

        // The plateau's surface is measured from the origin of the pole's parent, not from the
        // pole itself.
        const float plateau = pole->Parent()->GetTransform().Position().y + Content::kPlateauHeight;
        for (const auto& ref : Level().UnitsMovementController()->Units()) {
            ASSERT_TRUE(ref);
            for (const char* foot : {"Foot.L", "Foot.R"}) {
                Engine::SceneObject* f = Game::ClimberRig::Find(ref->GetObject(), foot);
                ASSERT_NE(f, nullptr);
                // The band is lopsided: for a plateau at 60, a foot may be between 59.98 and 60.3.
                EXPECT_GT(f->GetTransform().Position().y, plateau - 0.02f) << foot << " sunk into the plateau";
                EXPECT_LT(f->GetTransform().Position().y, plateau + 0.3f) << foot << " floats over the plateau";
            }
        }
    }
}

// Width over height runs from about 0.46 on the phone through 0.56 to 0.75 on the tablet, so the
// framing is tried on narrow and wide views.
INSTANTIATE_TEST_SUITE_P(Screens, SummitViewTest,
                         ::testing::Values(ScreenSize{"Phone", 1080, 2340}, ScreenSize{"Reference", 1080, 1920},
                                           ScreenSize{"Tablet", 1536, 2048}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
