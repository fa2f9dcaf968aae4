/*
 * Drives the controller with simulated pointer input and checks its touch, hold and release events
 * together with the record they carry. Input set by a test is handled in the next frame. An event
 * is sent with the record as it stood before that frame's step, whereas controller->MouseData()
 * read after the frame shows the result of the step. The events' copies therefore lag one step
 * behind the controller.
 */
#include <gtest/gtest.h>

#include <vector>

#include "RuntimeFixture.h"
#include "appcore/input/InputController.h"

using namespace Engine;
using AppCore::InputController;
using AppCore::MouseData;

namespace {
class InputControllerTest : public RuntimeFixture {
protected:
    InputControllerTest() {
        // Switched on first so that a later "off" can only come from creating the controller.
        R().GetInput().SetMultiTouchEnabled(true);
        controller = R().CreateObject("InputController")->AddComponent<InputController>();
        // The handlers take the record by value, so the lists keep a snapshot of each event.
        controller->OnMouseTouchedEvent.AddUnowned([this](MouseData d) { touched.push_back(d); });
        controller->OnMouseHoldEvent.AddUnowned([this](MouseData d) { held.push_back(d); });
        controller->OnMouseReleasedEvent.AddUnowned([this](MouseData d) { released.push_back(d); });
        Frames(1);  // first frame: Start
    }
    InputController* controller = nullptr;
    std::vector<MouseData> touched, held, released;
};
}  // namespace

TEST_F(InputControllerTest, CreationTurnsMultiTouchOff) { EXPECT_FALSE(R().GetInput().MultiTouchEnabled()); }

TEST_F(InputControllerTest, RecordAcrossPressHoldAndRelease) {
    // The press is handled in the coming frame, so its time is one step of 1/60 second after the
    // current game time.
    const float pressTime = static_cast<float>(R().GetTime().GameTime()) + 1.0f / 60.0f;
    R().GetInput().PressPointer({10, 10});
    Frames(1);
    ASSERT_EQ(touched.size(), 1u);
    // The press event goes out before the record is updated: not touching yet and no previous
    // position, but the touch time is already set.
    EXPECT_FALSE(touched[0].IsTouching());
    EXPECT_FALSE(touched[0].PrevMousePos());
    EXPECT_FLOAT_EQ(touched[0].TouchTimeScaled(), pressTime);
    ASSERT_EQ(held.size(), 1u);
    EXPECT_FALSE(held[0].IsTouching());  // the first hold carries the record before its step
    EXPECT_TRUE(controller->MouseData().IsTouching());
    EXPECT_EQ(controller->MouseData().FrameDragDelta(), glm::vec2(0.0f));  // no previous position yet

    R().GetInput().MovePointer({13, 14});
    Frames(1);
    ASSERT_EQ(held.size(), 2u);
    EXPECT_TRUE(held[1].IsTouching());
    ASSERT_TRUE(held[1].PrevMousePos());
    // This copy still holds the position from the press frame; the move to (13, 14) shows up in
    // the controller's record, read next.
    EXPECT_EQ(*held[1].PrevMousePos(), glm::vec2(10, 10));
    MouseData now = controller->MouseData();
    EXPECT_EQ(now.FrameDragDelta(), glm::vec2(3, 4));
    // The way from (10, 10) to (13, 14) is (3, 4), which is 5 long.
    EXPECT_FLOAT_EQ(now.SummaryDragDistance(), 5.0f);

    R().GetInput().MovePointer({10, 10});  // and back
    Frames(1);
    now = controller->MouseData();
    // The delta adds up signed steps, so (3, 4) and (-3, -4) cancel out. The distance adds up
    // lengths, 5 + 5 = 10.
    EXPECT_EQ(now.SummaryDragDelta(), glm::vec2(0.0f));
    EXPECT_FLOAT_EQ(now.SummaryDragDistance(), 10.0f);
    EXPECT_FLOAT_EQ(now.TouchTimeScaled(), pressTime);
    // Two frames have passed since the press frame, which itself counts as zero.
    EXPECT_NEAR(now.TouchDurationScaled(), 2.0f / 60.0f, 1e-5f);
    EXPECT_EQ(now.Position(), glm::vec2(10, 10));

    R().GetInput().ReleasePointer();
    Frames(1);
    ASSERT_EQ(released.size(), 1u);
    // The release event still carries the finished touch with its full distance; the controller's
    // own record is cleared afterwards.
    EXPECT_TRUE(released[0].IsTouching());
    EXPECT_FLOAT_EQ(released[0].SummaryDragDistance(), 10.0f);
    EXPECT_FALSE(controller->MouseData().IsTouching());
    EXPECT_FLOAT_EQ(controller->MouseData().SummaryDragDistance(), 0.0f);
    // One hold each for the press, the move and the move back.
    EXPECT_EQ(held.size(), 3u);  // no hold on the release frame
}

TEST_F(InputControllerTest, EventCopiesDoNotChangeLater) {
    R().GetInput().PressPointer({0, 0});
    Frames(1);
    R().GetInput().MovePointer({0, 8});
    // The first of these frames sends held[1] before the move is counted, so its distance is 0;
    // the second sends held[2] with the 8. Both are checked after the last frame, so held[1] must
    // have kept its value.
    Frames(2);
    EXPECT_FLOAT_EQ(held[1].SummaryDragDistance(), 0.0f);
    EXPECT_FLOAT_EQ(held[2].SummaryDragDistance(), 8.0f);
}

TEST_F(InputControllerTest, PressAndReleaseWithinOneFrame) {
    R().GetInput().PressPointer({5, 5});
    R().GetInput().ReleasePointer();
    Frames(1);
    ASSERT_EQ(touched.size(), 1u);
    ASSERT_EQ(released.size(), 1u);
    // With the pointer already up when the frame is handled there is no hold, and the record takes
    // no step. The release therefore reports no touch and no previous position.
    EXPECT_TRUE(held.empty());
    EXPECT_FALSE(released[0].IsTouching());
    EXPECT_FALSE(released[0].PrevMousePos());
}
