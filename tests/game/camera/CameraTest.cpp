/*
 * Checks how the camera rig follows the climbers, how the climb view shakes and punches, how the
 * finish flight is timed, and how the lens adapts to screen shape. The fixture writes saved
 * climbers to the store, loads the game scene and lets the recording camera pass its calls on to
 * the real one. Each test then steps game time by hand and compares positions, tween handles and
 * recorded cloud calls. Time adds up within a test, so inserting or reordering a step shifts every
 * later check.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../GameTestScene.h"
#include "engine/render/Camera.h"
#include "game/camera/CameraConstantWidth.h"

namespace {

using Game::LevelStage;

class CameraTest : public GameTest::GameSceneFixture {
protected:
    // The saved levels must be in the store before LoadGame, because the team comes from them.
    // passThrough can only be set afterwards, since the camera exists once the scene is built.
    void LoadTeam(int count) {
        Prepare();
        for (int i = 1; i <= count; ++i) Prefs().SetInt("Place" + std::to_string(i) + "_saved_unit_lvl", 1);
        LoadGame();
        Camera().passThrough = true;
    }
    Engine::Transform& Rig() { return Camera().GetTransform(); }
    Engine::Transform& Mount(const char* name) { return Rig().Object().FindChild(name)->GetTransform(); }
    Engine::Transform& CameraObject() { return Mount("Camera"); }
    // A unit quaternion holds cos(angle / 2) in w, so w = 0.7071 gives 90 degrees. abs treats q
    // and -q as the same rotation, and min keeps a w rounded just above 1 from turning acos into
    // NaN.
    static float Angle(const glm::quat& q) { return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(q.w)))); }
};

TEST_F(CameraTest, TheRigFollowsTheMiddleOfTheTeamAndSnapsOnALaggingFrame) {
    struct Case {
        float dt;
        float share;  // of the gap closed in one frame
    };
    // The expected share grows as 6 * dt and stops at 1: 1/60 s gives 0.1, 1/6 s gives 1, and 0.5
    // s must not overshoot.
    for (const Case& c : std::vector<Case>{{1.0f / 60.0f, 0.1f}, {1.0f / 6.0f, 1.0f}, {0.5f, 1.0f}}) {
        FreshRuntime();
        LoadTeam(3);
        Level().Play();
        Frames(1);
        // The lowest climber is in the second place, so a midpoint of first and last would give
        // 4.25 instead of 3.5.
        const float heights[] = {4.0f, 1.0f, 2.5f};
        for (int i = 0; i < 3; ++i) {
            Engine::Transform& t = Place(i + 1).CurrentUnit()->GetTransform();
            t.SetPosition({t.Position().x, heights[i], t.Position().z});
        }
        // Set after the first frame, which moves the rig itself. With share 0.1 the rig should
        // land at (1.8, 0.35, -0.9).
        Rig().SetPosition({2.0f, 0.0f, -1.0f});
        Frames(1, c.dt);
        // Target (max + 1 + min + 1) / 2 = 3.5; x and z are pulled to 0 alike.
        const glm::vec3 expected = glm::vec3(2.0f, 0.0f, -1.0f) + (glm::vec3(0.0f, 3.5f, 0.0f) - glm::vec3(2.0f, 0.0f, -1.0f)) * c.share;
        EXPECT_LT(glm::length(Rig().Position() - expected), 2e-3f) << c.dt;
    }
}

TEST_F(CameraTest, AfterTheEndTheRigFollowsTheLeadersOwnHeightAndBeforePlayNothing) {
    LoadTeam(2);
    Rig().SetPosition({0.0f, 7.0f, 0.0f});
    Frames(10);
    EXPECT_EQ(Rig().Position(), glm::vec3(0.0f, 7.0f, 0.0f));  // stage Start
    Level().Play();
    Level().Lose();
    ASSERT_EQ(Level().Stage(), LevelStage::Finish);
    Engine::Transform& leader = Movement().FirstUnit()->GetTransform();
    leader.SetPosition({leader.Position().x, 3.0f, leader.Position().z});
    // Half a second closes the whole gap in one frame, so the rig can be compared with the
    // leader's height directly, without the extra 1 used while climbing.
    Frames(1, 0.5f);
    EXPECT_NEAR(Rig().Position().y, 3.0f, 1e-4f);
}

TEST_F(CameraTest, TapsShakeTheClimbViewFallsPunchItAndShakesNeverCutAPunch) {
    LoadTeam(1);
    Engine::Transform& climb = Mount("ClimbMount");
    Game::CameraController& camera = Camera();
    camera.ClimbShake();
    // The handle is a copy that can still be queried after its tween ends, which lets later lines
    // tell a finished shake from a new one.
    Engine::Tween first = camera.ShakeTweener();
    EXPECT_TRUE(first.IsPlaying());
    Frames(2);
    camera.ClimbShake();  // the previous one completes first
    EXPECT_FALSE(first.IsActive());
    EXPECT_NE(camera.ShakeTweener(), first);
    Engine::Tween second = camera.ShakeTweener();

    camera.FallPunch();  // completes the shake, then punches
    EXPECT_FALSE(second.IsActive());
    Engine::Tween punch = camera.PunchTweener();
    EXPECT_TRUE(punch.IsPlaying());
    Frames(2);
    EXPECT_GT(Angle(climb.LocalRotation()), 0.5f);
    // This is the shake the punch ended. An unchanged, inactive handle after the next ClimbShake
    // shows that no new tween was started.
    const Engine::Tween before = camera.ShakeTweener();
    camera.ClimbShake();
    EXPECT_EQ(camera.ShakeTweener(), before);  // no shake during a punch
    EXPECT_FALSE(camera.ShakeTweener().IsActive());
    Seconds(0.5);
    EXPECT_FALSE(punch.IsActive());
    EXPECT_LT(Angle(climb.LocalRotation()), 1e-3f);  // back where it started
    camera.ClimbShake();
    EXPECT_TRUE(camera.ShakeTweener().IsPlaying());
    Seconds(0.2);
    EXPECT_LT(Angle(climb.LocalRotation()), 1e-3f);
}

TEST_F(CameraTest, TheFinishFlightHidesTheCutBehindTheCloudsAndCallsOnCloudsOnce) {
    LoadTeam(1);
    int onClouds = 0;
    std::vector<std::string> order;
    const double t0 = R().GetTime().GameTime();
    Engine::Transform& cam = CameraObject();
    Camera().MoveToFinishOffset([&] {
        ++onClouds;
        // Checked inside the callback, because the camera must already hang on the new mount when
        // the mountains are revealed.
        EXPECT_EQ(cam.Parent(), &Mount("FullMountainsMount"));
    });
    EXPECT_EQ(cam.Parent(), &Mount("FinishMount"));
    // The waits bracket each event: 9.9 and 10.1 s around the clouds closing, then 11.95 and 12.05
    // s around the cut.
    Seconds(9.9);
    EXPECT_TRUE(UI().cloudCalls.empty());
    Seconds(0.2);
    ASSERT_EQ(UI().cloudCalls.size(), 1u);
    EXPECT_EQ(UI().cloudCalls[0].first, "in " + std::to_string(2.0f));
    EXPECT_NEAR(UI().cloudCalls[0].second - t0, 10.0, 0.02);
    // On the finish mount, and pulling back along its depth.
    EXPECT_LT(cam.LocalPosition().z, -0.1f);
    EXPECT_GT(cam.LocalPosition().z, -1.0f);
    EXPECT_LT(std::abs(cam.LocalPosition().x) + std::abs(cam.LocalPosition().y), 1e-3f);
    Seconds(1.85);
    EXPECT_EQ(onClouds, 0);
    Seconds(0.1);
    // Second 12: the clouds are opaque (faded in over 2 s), the camera cuts, the mountains show.
    EXPECT_EQ(onClouds, 1);
    ASSERT_EQ(UI().cloudCalls.size(), 2u);
    EXPECT_EQ(UI().cloudCalls[1].first, "out " + std::to_string(2.0f));
    EXPECT_NEAR(UI().cloudCalls[1].second - t0, 12.0, 0.02);
    EXPECT_LT(glm::length(cam.LocalPosition()), 0.5f);  // pulling back from the new mount's origin
    Seconds(2.1);
    EXPECT_LT(glm::length(cam.LocalPosition() - glm::vec3(0.0f, 0.0f, -6.0f)), 1e-4f);
    // The extra wait shows that neither the callback nor the clouds fire a second time.
    Seconds(5.0);
    EXPECT_EQ(onClouds, 1);
    EXPECT_EQ(UI().cloudCalls.size(), 2u);
}

TEST_F(CameraTest, ConstantWidthKeepsTheReferenceWidthOrHeightOnAnyAspect) {
    Prepare();
    LoadGame();
    const float reference = 1080.0f / 1920.0f;
    const float narrow = 1080.0f / 2400.0f;
    struct Case {
        bool orthographic;
        float aspect;
        float blend;
        float expected;
    };
    const float vFov = 60.0f;
    // Passing the inverse aspect runs the conversion backwards, from vertical to horizontal angle.
    // The next line turns that width back into a vertical angle for the narrow screen.
    const float hFov = Game::CameraConstantWidth::CalcVerticalFov(vFov, 1.0f / reference);
    const float narrowFov = Game::CameraConstantWidth::CalcVerticalFov(hFov, narrow);
    // Blend 0 keeps the width and 1 keeps the height; values outside that range count as the
    // nearer end. For the narrow screen, size 5 becomes 5 * 0.5625 / 0.45 = 6.25, and blend 0.5
    // lands halfway at 5.625.
    const std::vector<Case> cases = {
        {true, reference, 0.0f, 5.0f},
        {true, narrow, 0.0f, 5.0f * reference / narrow},
        {true, narrow, -1.0f, 5.0f * reference / narrow},
        {true, narrow, 1.0f, 5.0f},
        {true, narrow, 3.0f, 5.0f},
        {true, narrow, 0.5f, 0.5f * (5.0f + 5.0f * reference / narrow)},
        {false, reference, 0.0f, vFov},
        {false, narrow, 0.0f, narrowFov},
        {false, narrow, 1.0f, vFov},
    };
    // Makes sure the narrow case really differs, or the perspective rows would pass with a lens
    // that never changes.
    EXPECT_GT(narrowFov, vFov);
    for (const Case& c : cases) {
        Engine::SceneObject* object = R().CreateObject("GameCamera");
        auto* camera = object->AddComponent<Engine::Camera>();
        camera->SetOrthographic(c.orthographic);
        camera->SetOrthographicSize(5.0f);
        camera->SetFieldOfView(vFov);
        camera->SetCountsAsMain(false);
        auto* width = object->AddComponent<Game::CameraConstantWidth>();
        width->SetWidthOrHeight(c.blend);
        // The component runs once with the starting lens values before the aspect changes under
        // it.
        Frames(1);
        camera->SetAspect(c.aspect);
        Frames(1);
        const float got = c.orthographic ? camera->OrthographicSize() : camera->FieldOfView();
        EXPECT_NEAR(got, c.expected, 1e-3f) << c.orthographic << " " << c.aspect << " " << c.blend;
        R().Destroy(object);
    }
}

}  // namespace
