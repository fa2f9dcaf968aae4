// The cloud band the team climbs through stays haze: in every level look, from below the band
// to above it, the clouds drawn in front of each climber and of the distance readout let most
// of them through, so tiredness (the red) and the metres still read.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "GameSceneFixture.h"
#include "engine/PreferenceStore.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleEffect.h"
#include "game/climbers/Unit.h"
#include "game/climbers/UnitsMovementController.h"

namespace {

class CloudBandTest : public GameSceneFixture {
protected:
    // How much of a point the band's sprites in front of it cover, 0 (clear) to 1 (hidden), as
    // the renderer blends them: each sprite a round puff, whole to 0.6 of its radius and soft
    // to nothing at its edge.
    static float CoverInFront(const Engine::ParticleEffect& clouds, const Engine::Camera& camera, const glm::vec3& point) {
        const Engine::Transform& eye = camera.GetTransform();
        const glm::vec3 from = eye.Position(), forward = eye.Forward(), right = eye.Right(), up = eye.Up();
        const float depth = glm::dot(point - from, forward);
        if (depth <= 0.0f) return 0.0f;
        float through = 1.0f;
        for (const Engine::Particle& p : clouds.Particles()) {
            const glm::vec3 at = clouds.WorldPosition(p);
            const float d = glm::dot(at - from, forward);
            if (d <= 0.0f || d >= depth) continue;  // behind the camera or behind the point
            // Where the line of sight to the point crosses the sprite's plane.
            const glm::vec3 crossing = from + (point - from) * (d / depth);
            const float half = clouds.DrawSize(p) * 0.5f;
            const glm::vec3 off = crossing - at;
            const float r = glm::length(glm::vec2(glm::dot(off, right), glm::dot(off, up))) / half;
            if (r >= 1.0f) continue;
            const float t = std::clamp((r - 0.6f) / 0.4f, 0.0f, 1.0f);
            const float edge = 1.0f - t * t * (3.0f - 2.0f * t);
            through *= 1.0f - std::clamp(clouds.DrawColor(p).a * edge, 0.0f, 1.0f);
        }
        return 1.0f - through;
    }
};

TEST_F(CloudBandTest, TheBandInFrontOfTheTeamAndTheReadoutStaysThinInEveryLook) {
    // A thick band hid up to three quarters of a climber; a third still shows its red plainly.
    constexpr float kMostCover = 0.35f;
    // Every look and its later, taller forms: the chunk picks share the band's random stream.
    for (int level = 0; level < 20; ++level) {
        SCOPED_TRACE("level " + std::to_string(level + 1));
        R().Prefs().SetInt("level", level);
        R().Prefs().SetInt("tutorial_compliete", 1);
        R().Prefs().SetInt("tutorial_already_lost", 1);
        R().LoadScene("Game");
        Frames(2);
        auto* band = R().ActiveScene().FindRoot("MountainClouds");
        ASSERT_NE(band, nullptr);
        auto* clouds = band->GetComponent<Engine::ParticleEffect>();
        ASSERT_NE(clouds, nullptr);
        Seconds(12.0);  // the band fills up before the start
        auto* movement = Level().UnitsMovementController();
        const Engine::SceneObject* readout = R().ActiveScene().FindRoot("DistanceLabel");
        ASSERT_NE(readout, nullptr);
        Level().Play();
        R().GetInput().SetKeyHeld(Engine::Key::Space, true);
        float worst = 0.0f, worstHeight = 0.0f, through = 0.0f;
        int inBand = 0;
        const float middle = band->GetTransform().Position().y;
        for (int frame = 0; frame < 60 * 60 && movement->TotalClimbedDistance() < middle + 18.0f; ++frame) {
            Frames(1);
            const Engine::Camera* camera = Engine::Camera::Main();
            ASSERT_NE(camera, nullptr);
            const float height = movement->TotalClimbedDistance();
            if (height < middle - 18.0f) continue;
            ++inBand;
            float cover = 0.0f;
            for (const auto& unit : movement->Units())
                if (const Game::Unit* u = unit.Get()) cover = std::max(cover, CoverInFront(*clouds, *camera, u->GetTransform().Position() + glm::vec3(0.0f, 1.0f, 0.0f)));
            if (readout->ActiveInHierarchy()) cover = std::max(cover, CoverInFront(*clouds, *camera, readout->GetTransform().Position()));
            through += cover;
            if (cover > worst) {
                worst = cover;
                worstHeight = height;
            }
        }
        R().GetInput().SetKeyHeld(Engine::Key::Space, false);
        EXPECT_GT(inBand, 60) << "the team never climbed through the band";
        EXPECT_LE(worst, kMostCover) << "the clouds cover " << worst * 100.0f << "% of the team or the readout at " << worstHeight << " m";
        // Still there: the band is part of the look, not switched off.
        EXPECT_GT(clouds->ParticleCount(), 20u);
        EXPECT_GT(through / static_cast<float>(std::max(inBand, 1)), 0.01f) << "no cloud ever drifted before the team";
    }
}

}  // namespace
