/*
 * Builds small pieces of scenery inside a loaded game scene, advances time by frames or seconds
 * and checks where things end up. Each test calls Prepare before LoadGame, and saved climbers have
 * to be written between the two. Components are then added to fresh objects or looked up on the
 * climbers that loading produced. Tests that depend on the climb also start play, because the
 * particle layer and the finish wind behave differently before and after that point.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../GameTestScene.h"
#include "engine/physics/RopeSolver.h"
#include "game/scenery/ChangeChildsLocalPos.h"
#include "game/scenery/CloudsController.h"
#include "game/scenery/EnvParticles.h"
#include "game/scenery/SmartParticle.h"

namespace {

using Game::LevelStage;

class SceneryTest : public GameTest::GameSceneFixture {
protected:
    // Stores a level 1 climber for places 1 to count; places are numbered from 1, so a count of 2
    // writes Place1 and Place2. The keys are written before LoadGame so that loading finds them.
    void LoadTeam(int count) {
        Prepare();
        for (int i = 1; i <= count; ++i) Prefs().SetInt("Place" + std::to_string(i) + "_saved_unit_lvl", 1);
        LoadGame();
    }
    // The settings go in through the AddComponent callback because the clouds are expected to
    // exist as soon as AddComponent returns, before any frame runs. The object stands away from
    // the origin, so confusing local with world positions would show.
    Game::CloudsController* MakeClouds(int count, glm::vec2 area, float speed) {
        Engine::SceneObject* object = R().CreateObject("Clouds");
        object->GetTransform().SetPosition({0.0f, 50.0f, 10.0f});
        return object->AddComponent<Game::CloudsController>([&](Game::CloudsController& c) {
            c.SetCloudTemplates({Engine::ObjectTemplate("Puff", [](Engine::SceneObject&) {}),
                                 Engine::ObjectTemplate("Wisp", [](Engine::SceneObject&) {})});
            c.SetCount(count);
            c.SetSpawnArea(area);
            c.SetCloudsSpeed(speed);
            c.SetScaleRange(0.5f, 2.0f);
        });
    }
};

TEST_F(SceneryTest, CloudsFillTheAreaAroundTheirObjectAndDriftLeftWrappingToTheRightEdge) {
    Prepare();
    LoadGame();
    Game::CloudsController* clouds = MakeClouds(40, {10.0f, 4.0f}, 2.0f);
    ASSERT_EQ(clouds->SpawnedClouds().size(), 40u);
    std::vector<std::string> names;
    for (const auto& ref : clouds->SpawnedClouds()) {
        Engine::Transform& t = ref->GetTransform();
        EXPECT_EQ(t.Parent(), &clouds->GetTransform());
        const glm::vec3 p = t.LocalPosition();
        // The area is a full size centred on the object: 10 by 4 allows 5 to each side in x and 2
        // in z. The second number of the area is depth, not height, and y stays 0.
        EXPECT_LE(std::abs(p.x), 5.0f);
        EXPECT_LE(std::abs(p.z), 2.0f);
        EXPECT_EQ(p.y, 0.0f);
        const glm::vec3 s = t.LocalScale();
        // One factor is used for all three axes, so a cloud is resized without being stretched.
        EXPECT_TRUE(s.x == s.y && s.y == s.z && s.x >= 0.5f && s.x <= 2.0f);
        names.push_back(ref->Name());
    }
    EXPECT_NE(std::find(names.begin(), names.end(), "Puff"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "Wisp"), names.end());

    struct Case {
        float startX;
        float expectedX;  // after one frame of 0.05 s at 2 units per second
    };
    Engine::Transform& cloud = clouds->SpawnedClouds()[0]->GetTransform();
    // One frame moves a cloud 2 * 0.05 = 0.1 to the left. From -4.85 it reaches -4.95 and stays
    // inside; from -4.95 it would pass the edge at -5 and is put at 5. It lands on the edge
    // itself, not at 4.95, so the overshoot is dropped. From -4.9 it would just touch -5, and that
    // already wraps.
    for (const Case& c : std::vector<Case>{{1.0f, 0.9f}, {-4.85f, -4.95f}, {-4.95f, 5.0f}, {-4.9f, 5.0f}}) {
        cloud.SetLocalPosition({c.startX, 0.0f, 1.5f});
        Frames(1, 0.05f);
        EXPECT_NEAR(cloud.LocalPosition().x, c.expectedX, 1e-4f) << c.startX;
        EXPECT_EQ(cloud.LocalPosition().z, 1.5f);
    }
}

// A count of 0 must give no children, and ten frames of updates must cope with the empty list.
TEST_F(SceneryTest, NoCloudsMeansNothingMoves) {
    Prepare();
    LoadGame();
    Game::CloudsController* clouds = MakeClouds(0, {10.0f, 10.0f}, 1.0f);
    Frames(10);
    EXPECT_TRUE(clouds->SpawnedClouds().empty());
    EXPECT_EQ(clouds->GetObject().ChildCount(), 0u);
}

TEST_F(SceneryTest, TheParticleLayerRisesWithTheLeaderButNeverBelowItsMinimum) {
    LoadTeam(2);
    Engine::SceneObject* object = R().CreateObject("Ambient");
    object->GetTransform().SetPosition({3.0f, 0.0f, -2.0f});
    auto* layer = object->AddComponent<Game::EnvParticles>([](Game::EnvParticles& e) {
        e.SetMinHeight(10.0f);
        e.SetOffset(4.0f);
    });
    (void)layer;
    Level().HandOutContext();  // built after the level: it follows the leader from now on
    Frames(1);
    // The minimum height does not apply yet: without a rope team the layer keeps its own y of 0
    // instead of jumping to 10.
    EXPECT_EQ(object->GetTransform().Position().y, 0.0f);  // no rope team before the climb
    Level().Play();
    struct Case {
        float leaderY;
        float layerY;
    };
    // The height is the larger of leader + 4 and 10. A leader at 5.9 gives 9.9, so the minimum of
    // 10 holds; 6.5 gives 10.5 and the layer starts to follow.
    for (const Case& c : std::vector<Case>{{0.0f, 10.0f}, {5.9f, 10.0f}, {6.5f, 10.5f}, {30.0f, 34.0f}}) {
        SetLeaderHeight(c.leaderY);
        Frames(1);
        const glm::vec3 p = object->GetTransform().Position();
        EXPECT_FLOAT_EQ(p.y, c.layerY) << c.leaderY;
        EXPECT_EQ(p.x, 3.0f);
        EXPECT_EQ(p.z, -2.0f);
    }
}

TEST_F(SceneryTest, ApplyOffsetShiftsEveryChildButTheLast) {
    Prepare();
    LoadGame();
    // With one child, that child is also the last and stays at 1. With three, the first two go
    // from 1 to 1 + 2.5 = 3.5 and the third stays.
    for (int children : {1, 3}) {
        Engine::SceneObject* object = R().CreateObject("Row");
        for (int i = 0; i < children; ++i) object->CreateChild("C")->GetTransform().SetLocalPosition({1.0f, 1.0f, 0.0f});
        auto* shift = object->AddComponent<Game::ChangeChildsLocalPos>();
        shift->SetOffset(2.5f);
        shift->ApplyOffset();
        for (int i = 0; i < children; ++i)
            EXPECT_EQ(object->Child(static_cast<size_t>(i)).GetTransform().LocalPosition(),
                      glm::vec3(1.0f, i + 1 < children ? 3.5f : 1.0f, 0.0f))
                << children << " " << i;
    }
}

TEST_F(SceneryTest, AMergeEffectOutlivesItsClimberForFiveSecondsAndASecondCallRestartsThem) {
    LoadTeam(1);
    Game::Unit& unit = *Place(1).CurrentUnit();
    Engine::SceneObject* fx = Game::ClimberRig::Find(unit.GetObject(), Game::ClimberRig::kMergeFx);
    auto* smart = fx->GetComponent<Game::SmartParticle>();
    auto* effect = fx->GetComponent<Engine::ParticleEffect>();
    const glm::vec3 at = fx->GetTransform().Position();
    // A Ref turns false once its object is destroyed, so it can be asked after the raw pointer has
    // become unusable.
    Engine::Ref<Engine::SceneObject> alive(fx);
    // OnRemove runs before the climber is destroyed. The effect must end up without a parent, or
    // it would go down with the climber, and it must keep its world position when it is let go.
    unit.OnRemove();
    R().Destroy(&unit.GetObject());
    Frames(1);
    ASSERT_TRUE(alive);
    EXPECT_EQ(fx->GetTransform().Parent(), nullptr);
    EXPECT_LT(glm::length(fx->GetTransform().Position() - at), 1e-5f);
    EXPECT_TRUE(effect->IsEmitting() || effect->IsEmittingOrLive());
    Seconds(3.0);
    // Called 3 s into the first five. At 4.9 s after this call, 7.9 s in all, the effect must
    // still exist, which the first countdown alone would not allow; at 5.1 s it must be gone.
    smart->PlayAndDestroy();
    Seconds(4.9);
    EXPECT_TRUE(alive);
    Seconds(0.2);
    EXPECT_FALSE(alive);
}

TEST_F(SceneryTest, RopesJoinTheFinishWindWhichStaysStillUntilTheWin) {
    LoadTeam(2);
    Frames(1);
    Engine::WindZone& wind = *Level().RopeWind();
    std::vector<Engine::RopeSolver*> ropes;
    for (int i = 1; i <= 2; ++i)
        ropes.push_back(Place(i).CurrentUnit()->GetComponentInChildren<Engine::RopeSolver>());
    for (Engine::RopeSolver* rope : ropes) {
        bool listed = false;
        for (const auto& r : wind.AffectedSolvers()) listed |= r.Get() == rope;
        EXPECT_TRUE(listed);
    }
    // The ropes are already listed as affected, but the wind's object is inactive, so the list
    // alone makes nothing blow.
    EXPECT_FALSE(wind.GetObject().ActiveSelf());
    Level().Play();
    HoldSpace(true);
    // The cap of 2000 frames keeps a level that never finishes from looping forever; the assertion
    // after it then reports the stage.
    for (int i = 0; i < 2000 && Level().Stage() == LevelStage::Playing; ++i) Frames(1);
    ASSERT_EQ(Level().Stage(), LevelStage::Finish);
    const std::vector<Engine::RopeSolver*> blowing = wind.ActiveSolvers();
    for (Engine::RopeSolver* rope : ropes) EXPECT_NE(std::find(blowing.begin(), blowing.end(), rope), blowing.end());
}

}  // namespace
