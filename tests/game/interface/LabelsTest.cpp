/*
 * Checks the labels that follow a point of the world on the canvas, together with the level and
 * earning texts. The fixture supplies a camera, a canvas and a target, and the camera's own
 * projection gives the expected places. Tests add a follower, give it the target through Init, and
 * compare its position after moving the target, resizing the screen or switching the target off.
 * The last test runs an earning label from its pool, through an interrupted animation, and back
 * into the pool.
 */
#include <gtest/gtest.h>

#include <string>

#include "RuntimeFixture.h"
#include "appcore/pools/Pool.h"
#include "engine/ObjectTemplate.h"
#include "engine/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/interface/EarningTextView.h"
#include "game/interface/UIFollowObject.h"
#include "game/interface/UnitLevelView.h"

namespace {

// A camera 10 units in front of the world origin, looking at it, and a 1080 x 1920 canvas at
// scale 1, so the origin projects onto the middle of the screen, (540, 960).
class LabelsTest : public RuntimeFixture {
protected:
    LabelsTest() {
        Engine::SceneObject* cameraObject = R().CreateObject("Camera");
        cameraObject->GetTransform().SetPosition({0, 0, -10});
        camera = cameraObject->AddComponent<Engine::Camera>();
        canvas = R().CreateObject("Canvas");
        canvas->AddComponent<Engine::Canvas>();
        target = &R().CreateObject("Target")->GetTransform();
    }
    // Expected values come from the camera itself, so no perspective result has to be written out
    // by hand.
    glm::vec3 Projected(glm::vec3 world) { return camera->WorldToScreenPoint(world); }

    /// A 100 x 50 follower (half sizes 50 and 25).
    Game::UIFollowObject* AddFollower(glm::vec2 offset, bool clamp) {
        Engine::SceneObject* o = canvas->CreateChild("Label");
        Engine::RectTransform::On(*o).SetSizeDelta({100, 50});
        return o->AddComponent<Game::UIFollowObject>([&](Game::UIFollowObject& f) {
            f.SetOffset(offset);
            f.SetClampToTheCanvasBoundaries(clamp);
        });
    }

    Engine::Camera* camera = nullptr;
    Engine::SceneObject* canvas = nullptr;
    Engine::Transform* target = nullptr;
};

TEST_F(LabelsTest, FollowerPlacesItselfOverItsTargetAndClampsToTheCanvas) {
    // The rows below build on this point, so the test stops here if the camera setup is different.
    ASSERT_EQ(Projected({0, 0, 0}), glm::vec3(540, 960, 10));
    const glm::vec3 left = Projected({-100, 0, 0});
    const glm::vec3 upRight = Projected({100, 200, 0});
    struct Case {
        const char* what;
        glm::vec3 world;
        glm::vec2 offset;
        bool clamp;
        glm::vec2 expected;
        bool offscreen;
    };
    // With half sizes 50 and 25, the clamp keeps x within 50 to 1080 - 50 = 1030 and y within 25
    // to 1920 - 25 = 1895. The edge itself counts as offscreen: 540 - 490 = 50 does, while 540 -
    // 489 = 51 does not. Offscreen is reported with the clamp off as well.
    const Case cases[] = {
        {"centre", {0, 0, 0}, {0, 0}, true, {540, 960}, false},
        {"with an offset", {0, 0, 0}, {100, -200}, true, {640, 760}, false},
        {"far left, clamped", {-100, 0, 0}, {0, 0}, true, {50, 960}, true},
        {"far left, free", {-100, 0, 0}, {0, 0}, false, {left.x, 960}, true},
        {"up and right, clamped", {100, 200, 0}, {0, 0}, true, {1030, 1895}, true},
        {"up and right, free", {100, 200, 0}, {0, 0}, false, {upRight.x, upRight.y}, true},
        {"exactly at the left edge", {0, 0, 0}, {-490, 0}, true, {50, 960}, true},
        {"one unit inside", {0, 0, 0}, {-489, 0}, true, {51, 960}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Game::UIFollowObject* follower = AddFollower(c.offset, c.clamp);
        target->SetPosition(c.world);
        follower->Init(target);  // placed at once, without waiting for a frame
        const glm::vec3 p = follower->GetTransform().Position();
        EXPECT_FLOAT_EQ(p.x, c.expected.x);
        EXPECT_FLOAT_EQ(p.y, c.expected.y);
        // The targets all lie in the plane z = 0, so the depth is 10 however far they are to the
        // side.
        EXPECT_FLOAT_EQ(p.z, 10.0f) << "the depth of the projection";
        EXPECT_EQ(follower->Offscreen(), c.offscreen);
        R().Destroy(&follower->GetObject());
    }
}

TEST_F(LabelsTest, ClampHoldsOnAScaledCanvas) {
    // Half the reference size: canvas units are half a pixel, the label 50 x 25 pixels.
    R().GetModule<Engine::Screen>().SetSize(540, 960);
    // No frame runs in this test, so the new canvas scale has to be worked out by hand before the
    // follower is placed.
    Engine::CanvasSystem::Of(R()).UpdateLayout();
    Game::UIFollowObject* follower = AddFollower({0, 0}, true);
    struct Case {
        glm::vec3 world;
        glm::vec2 expected;
        bool offscreen;
    };
    // The half sizes are now 25 and 12.5 pixels, so the far corner is at 540 - 25 = 515 and 960 -
    // 12.5 = 947.5.
    const Case cases[] = {
        {{-100, 0, 0}, {25, 480}, true},
        {{100, 200, 0}, {515, 947.5f}, true},
        {{0, 0, 0}, {270, 480}, false},
    };
    for (const Case& c : cases) {
        target->SetPosition(c.world);
        // Init may be called again on the same follower, and places it anew each time.
        follower->Init(target);
        EXPECT_FLOAT_EQ(follower->GetTransform().Position().x, c.expected.x);
        EXPECT_FLOAT_EQ(follower->GetTransform().Position().y, c.expected.y);
        EXPECT_EQ(follower->Offscreen(), c.offscreen);
    }
}

TEST_F(LabelsTest, FollowerTracksItsTargetEveryFrameAndStaysWhenItIsGone) {
    Game::UIFollowObject* follower = AddFollower({0, 0}, true);
    follower->Init(target);
    Engine::SceneObject* targetObject = &target->Object();
    // The target moves after Init, so the follower can only get there through its own update in
    // the next frame.
    targetObject->GetTransform().SetPosition({1, 2, 0});
    Frames(1);
    const glm::vec3 there = Projected({1, 2, 0});
    EXPECT_FLOAT_EQ(follower->GetTransform().Position().x, there.x);
    EXPECT_FLOAT_EQ(follower->GetTransform().Position().y, there.y);
    R().Destroy(targetObject);
    Frames(2);
    // The follower must drop its pointer when the target is destroyed, as reading a position
    // through it would touch a dead object.
    EXPECT_EQ(follower->Target(), nullptr);
    EXPECT_FLOAT_EQ(follower->GetTransform().Position().x, there.x) << "keeps its last place";
}

TEST_F(LabelsTest, FollowerOfASwitchedOffTargetIsHiddenUntilItIsBack) {
    Game::UIFollowObject* follower = AddFollower({0, 0}, true);
    follower->Init(target);
    Frames(1);
    EXPECT_EQ(follower->GetObject().GetComponent<Engine::CanvasGroup>(), nullptr)
        << "a label that never loses its target needs no group";
    // The group is created when the target is first switched off. The label is then hidden by its
    // alpha and lets clicks through, and the same group brings it back.
    target->Object().SetActive(false);
    Frames(1);
    auto* group = follower->GetObject().GetComponent<Engine::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_FLOAT_EQ(group->Alpha(), 0.0f);
    EXPECT_FALSE(group->BlocksRaycasts());
    target->Object().SetActive(true);
    Frames(1);
    EXPECT_FLOAT_EQ(group->Alpha(), 1.0f);
}

TEST_F(LabelsTest, ShowAfterAHideThatHasNotEndedKeepsTheElement) {
    Game::UIFollowObject* follower = AddFollower({0, 0}, false);
    // The second half of the test shows that a hide ends within 0.5 seconds by switching the
    // object off. If Show left this one running, it would therefore switch the label off before
    // the check after the wait.
    follower->Hide();
    Frames(5);
    EXPECT_NE(follower->GetTransform().LocalScale().x, 1.0f) << "the hide is under way";
    follower->Show();
    EXPECT_EQ(follower->GetTransform().LocalScale(), glm::vec3(0.0f)) << "scales in from zero";
    Seconds(0.5);
    EXPECT_TRUE(follower->GetObject().ActiveSelf());
    EXPECT_FLOAT_EQ(follower->GetTransform().LocalScale().x, 1.0f);
    follower->Hide();
    Seconds(0.5);
    EXPECT_FALSE(follower->GetObject().ActiveSelf());
}

TEST_F(LabelsTest, LevelLabelWritesItsText) {
    Engine::SceneObject* o = canvas->CreateChild("LevelLabel");
    // The text is written to the Text on the same object, which is added before the view.
    auto* text = o->AddComponent<Engine::Text>();
    auto* label = o->AddComponent<Game::UnitLevelView>();
    label->UpdateLevelText(1);
    EXPECT_EQ(text->GetText(), "Lvl 1");
    label->UpdateLevelText(12);
    EXPECT_EQ(text->GetText(), "Lvl 12");
}

TEST_F(LabelsTest, EarningLabelRisesFadesAndIsReused) {
    Engine::ObjectTemplate labelTemplate("EarningLabel", [](Engine::SceneObject& root) {
        Engine::RectTransform::On(root).SetSizeDelta({200, 60});
        root.AddComponent<Engine::Text>()->SetColor({1.0f, 0.9f, 0.2f, 1.0f});
        root.AddComponent<Game::EarningTextView>();
    });
    Engine::SceneObject* poolObject = canvas->CreateChild("EarningPool");
    auto* pool = poolObject->AddComponent<AppCore::Pool>(labelTemplate, 1);
    Engine::SceneObject* label = pool->Get();
    auto* view = label->GetComponent<Game::EarningTextView>();
    auto* text = label->GetComponent<Engine::Text>();

    target->SetPosition({1, 1, 0});
    view->Show(target, 1000, pool);
    EXPECT_EQ(text->GetText(), "1.0k$");
    const glm::vec3 start = Projected({1, 1, 0});
    EXPECT_FLOAT_EQ(label->GetTransform().Position().x, start.x);
    EXPECT_FLOAT_EQ(label->GetTransform().Position().y, start.y);
    // The full rise is 150 units in about half a second. Halfway through, the label must have
    // moved by more than 20 and lost some of its alpha.
    Seconds(0.25);
    EXPECT_GT(label->GetTransform().Position().y, start.y + 20.0f);
    EXPECT_LT(text->Color().a, 0.9f);

    // Reused before it ended: starts over from the new point, fully visible.
    Engine::Transform* other = &R().CreateObject("Other")->GetTransform();
    other->SetPosition({-1, 0, 0});
    // The first animation is about 0.25 seconds old here. If it were not replaced, it would end
    // after another quarter of a second and send the label back to the pool too early.
    view->Show(other, 5, pool);
    EXPECT_EQ(text->GetText(), "5$");
    // The alpha was below 0.9 a moment ago, so the second Show has to restore the full colour and
    // not fade on from where it was.
    EXPECT_EQ(text->Color(), glm::vec4(1.0f, 0.9f, 0.2f, 1.0f));
    const glm::vec3 second = Projected({-1, 0, 0});
    EXPECT_FLOAT_EQ(label->GetTransform().Position().y, second.y);
    Seconds(0.45);
    EXPECT_TRUE(label->ActiveSelf()) << "the restarted animation runs its full length";
    // 0.45 + 0.1 = 0.55 seconds after the second Show the animation is over, with the whole rise
    // measured from the new start.
    Seconds(0.1);
    EXPECT_NEAR(label->GetTransform().Position().y, second.y + 150.0f, 1e-3f);
    EXPECT_FALSE(label->ActiveSelf());
    // Show was called twice, but the label must go back just once. A second return would make the
    // count 2.
    EXPECT_EQ(pool->InactiveCount(), 1u) << "back in its pool";
    EXPECT_EQ(pool->Get(), label) << "and handed out again";
}

}  // namespace
