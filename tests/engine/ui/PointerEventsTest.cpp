/*
 * Drives presses, moves and releases through Input and checks which UI element is hit and which
 * control reacts. A pointer event is queued on the input and takes effect in the next frame step,
 * where the canvas system raycasts, tracks the pressed object and delivers the click. Buttons made
 * by AddButton append their name to a shared list, so a test reads off both which buttons fired
 * and in what order. Tests that tap more than once clear that list between stages where earlier
 * clicks would blur the result.
 */
#include <gtest/gtest.h>

#include <vector>

#include "UiFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Toggle.h"

using namespace Engine;

namespace {

class PointerEventsTest : public UiFixture {
protected:
    /// A button of 200 x 100 centred at a canvas point (canvas origin is the screen centre).
    Button* AddButton(const std::string& name, glm::vec2 at, SceneObject* parent = nullptr) {
        // The image gives the button its area for raycasts; the Button on the same object receives
        // the click.
        Image* img = AddImage(name, {0.5f, 0.5f}, at, {200, 100}, parent);
        Button* b = img->GetObject().AddComponent<Button>();
        b->OnClick.AddUnowned([this, name] { clicks.push_back(name); });
        return b;
    }
    std::vector<std::string> clicks;
};

// Records what a component on a control's object sees when the click reaches it.
class ClickProbe : public Component {
public:
    // Stores the toggle's state at the moment of the click, which shows whether the toggle flipped
    // before or after this call. Without a Toggle it stores true, so the length of the list still
    // counts the clicks heard.
    void OnPointerClick() override {
        auto* t = GetObject().GetComponent<Toggle>();
        seen.push_back(t ? t->IsOn() : true);
    }
    std::vector<bool> seen;
};

// The middle of the default 1080 x 1920 screen. One canvas unit is one pixel there, so canvas
// points can be added to it directly.
constexpr glm::vec2 kCentre{540, 960};

}  // namespace

TEST_F(PointerEventsTest, TopMostTargetIsHit) {
    // The back spans 300 units either way from the centre and lies under the other elements' test
    // points. Every expected hit other than the back is therefore a choice between overlapping
    // elements, not the lone candidate.
    Image* back = AddImage("back", {0.5f, 0.5f}, {0, 0}, {600, 600});
    Image* front = AddImage("front", {0.5f, 0.5f}, {100, 0}, {200, 200});
    Image* child = AddImage("child", {0.5f, 0.5f}, {-200, 0}, {100, 100}, &back->GetObject());
    Image* ghost = AddImage("ghost", {0.5f, 0.5f}, {0, 200}, {100, 100});
    // The ghost is drawn above the back at (0, 200), but the pointer must pass through to the
    // back.
    ghost->SetRaycastTarget(false);
    // A second canvas sorted above the first wins where they overlap.
    SceneObject* overlayObject = R().CreateObject("Overlay");
    overlayObject->AddComponent<Canvas>()->SetSortOrder(5);
    SceneObject* popup = overlayObject->CreateChild("popup");
    RectTransform::On(*popup).SetAnchoredPosition({0, -250});
    auto* popupImage = popup->AddComponent<Image>();

    struct Case {
        glm::vec2 canvasPoint;
        CanvasElement* expected;
        const char* why;
    };
    const Case cases[] = {
        {{100, 0}, front, "a later sibling draws over an earlier one"},
        {{-200, 0}, child, "a child draws over its parent"},
        {{0, 200}, back, "an element that is no raycast target lets the pointer through"},
        {{0, -250}, popupImage, "a canvas sorted higher is hit first"},
        {{250, 250}, back, "inside the back only"},
        {{400, 0}, nullptr, "outside everything"},
    };
    Frames(1);
    for (const Case& c : cases) EXPECT_EQ(Ui().Raycast(kCentre + c.canvasPoint), c.expected) << c.why;

    // A group that does not block raycasts hides its subtree from the pointer, children included.
    back->GetObject().AddComponent<CanvasGroup>()->SetBlocksRaycasts(false);
    // The point lies on both the child and the back. Nothing else is there, so a null result shows
    // that the group switched off its own object as well as the child.
    EXPECT_EQ(Ui().Raycast(kCentre + glm::vec2(-200, 0)), nullptr);
    // An inactive element is not hit.
    front->GetObject().SetActive(false);
    // The back also covers this point, but its group no longer blocks raycasts. Without that
    // earlier change the back would be hit here instead of nothing.
    EXPECT_EQ(Ui().Raycast(kCentre + glm::vec2(100, 0)), nullptr);
}

TEST_F(PointerEventsTest, HitTestFollowsScaleAndTheScreenScale) {
    SetScreen(540, 960);
    Image* img = AddImage("img", {0.5f, 0.5f}, {0, 0}, {200, 100});
    img->GetTransform().SetLocalScale({2, 2, 1});
    Frames(1);
    // 200 units at canvas scale 0.5, doubled by the transform: 200 pixels wide.
    EXPECT_EQ(Ui().Raycast({270 + 99, 480}), img);
    // The half width is 100 pixels around x = 270, so the edge is at 370: 369 hits and 371 misses.
    EXPECT_EQ(Ui().Raycast({270 + 101, 480}), nullptr);
}

TEST_F(PointerEventsTest, ClickNeedsPressAndReleaseOnTheSameButton) {
    AddButton("a", {-200, 0});
    AddButton("b", {200, 0});
    Input& in = R().GetInput();

    Tap(kCentre + glm::vec2(-200, 0));
    EXPECT_EQ(clicks, std::vector<std::string>{"a"});

    clicks.clear();
    in.PressPointer(kCentre + glm::vec2(-200, 0));
    Frames(1);
    in.MovePointer(kCentre + glm::vec2(200, 0));
    // The move gets its own step, so the pointer has been seen over the second button before it is
    // released there.
    Frames(1);
    in.ReleasePointer();
    Frames(1);
    EXPECT_TRUE(clicks.empty()) << "released on another button";

    in.PressPointer(kCentre + glm::vec2(-200, 0));
    Frames(1);
    // 500 units up is outside both buttons, which reach 50 units above the centre line. The
    // pointer leaves the pressed button for a whole step, then returns and is released in one.
    in.MovePointer(kCentre + glm::vec2(0, 500));
    Frames(1);
    in.MovePointer(kCentre + glm::vec2(-200, 0));
    in.ReleasePointer();
    Frames(1);
    EXPECT_EQ(clicks, std::vector<std::string>{"a"}) << "only where it went down and up matters";

    clicks.clear();
    in.PressPointer(kCentre + glm::vec2(200, 0));
    // No step runs between press and release, so a single step has to handle both; looking at the
    // final pointer state alone would lose the click.
    in.ReleasePointer();
    Frames(1);
    EXPECT_EQ(clicks, std::vector<std::string>{"b"}) << "press and release inside one step";
}

TEST_F(PointerEventsTest, PressTintsTheButtonUntilRelease) {
    Button* b = AddButton("a", {0, 0});
    R().GetInput().PressPointer(kCentre);
    Frames(1);
    EXPECT_TRUE(b->IsPressed());
    EXPECT_EQ(b->TargetGraphic()->Tint(), b->PressedColor());
    R().GetInput().ReleasePointer();
    Frames(1);
    EXPECT_FALSE(b->IsPressed());
    // All ones is the resting tint, so the pressed colour has to be removed on release.
    EXPECT_EQ(b->TargetGraphic()->Tint(), glm::vec4(1.0f));
}

TEST_F(PointerEventsTest, AClickOnAChildGraphicReachesItsButton) {
    Button* b = AddButton("buy", {0, 0});
    // The icon covers the tapped centre and is itself a raycast target, so it is what the raycast
    // finds. The click has to travel up from it to the parent that holds the Button.
    AddImage("icon", {0.5f, 0.5f}, {0, 0}, {50, 50}, &b->GetObject());
    Tap(kCentre);
    EXPECT_EQ(clicks, std::vector<std::string>{"buy"});
}

TEST_F(PointerEventsTest, NonInteractableGroupsLetNoClickThrough) {
    Image* panel = AddImage("panel", {0.5f, 0.5f}, {0, 0}, {800, 800});
    auto* group = panel->GetObject().AddComponent<CanvasGroup>();
    Button* b = AddButton("retry", {0, 0}, &panel->GetObject());
    ClickProbe* probe = b->GetObject().AddComponent<ClickProbe>();

    // The group sits on the panel, an ancestor, while the button's own switch stays on.
    // IsInteractable must take both into account.
    group->SetInteractable(false);
    Tap(kCentre);
    EXPECT_TRUE(clicks.empty());
    EXPECT_FALSE(b->IsInteractable());
    EXPECT_EQ(probe->seen.size(), 1u) << "other components still hear the click and check for themselves";
    EXPECT_FALSE(b->IsPressed()) << "no pressed tint either";

    // A non-interactable group still blocks the pointer: the press is not a tap on the world.
    R().GetInput().PressPointer(kCentre);
    Frames(1);
    // The button refuses the click, yet the press still counts as having hit the interface.
    EXPECT_FALSE(Ui().PressHitNothing());
    R().GetInput().ReleasePointer();
    Frames(1);

    group->SetInteractable(true);
    Tap(kCentre);
    // The earlier taps added nothing to the list, so a single entry proves that just this tap
    // clicked.
    EXPECT_EQ(clicks, std::vector<std::string>{"retry"});

    clicks.clear();
    b->SetInteractable(false);
    Tap(kCentre);
    EXPECT_TRUE(clicks.empty()) << "the button's own switch";
}

TEST_F(PointerEventsTest, PressOnNothingIsReportedAsSuch) {
    AddButton("a", {0, 0});
    std::vector<glm::vec2> missed;
    Ui().OnPressMissed.AddUnowned([&](glm::vec2 p) { missed.push_back(p); });

    // The answer is ready for components during the step of the press.
    struct Reader : Component {
        std::vector<bool> seen;
        void Update() override {
            // A tap spans two steps, and filtering on the step in which the pointer went down
            // gives one entry per press.
            if (GetRuntime().GetInput().PointerWentDown()) seen.push_back(CanvasSystem::Of(GetRuntime()).PressHitNothing());
        }
    };
    Reader* reader = R().CreateObject("reader")->AddComponent<Reader>();
    Frames(1);

    Tap({50, 50});
    Tap(kCentre);
    // The button covers x 440 to 640 and y 910 to 1010, so (50, 50) misses it. The event carries
    // the screen point as it was pressed.
    EXPECT_EQ(missed, std::vector<glm::vec2>{glm::vec2(50, 50)});
    EXPECT_EQ(reader->seen, (std::vector<bool>{true, false}));
    EXPECT_TRUE(clicks == std::vector<std::string>{"a"});
    EXPECT_FALSE(Ui().PressHitNothing()) << "no press this step";
}

TEST_F(PointerEventsTest, ToggleFlipsOnClickAndReportsChanges) {
    Image* box = AddImage("music", {0.5f, 0.5f}, {0, 0}, {120, 120});
    Image* check = AddImage("check", {0.5f, 0.5f}, {0, 0}, {80, 80}, &box->GetObject());
    // The check mark lies over the middle of the box; taken out of raycasts, it leaves the tap to
    // the box that holds the Toggle.
    check->SetRaycastTarget(false);
    Toggle* toggle = box->GetObject().AddComponent<Toggle>();
    toggle->SetGraphic(check);
    ClickProbe* probe = box->GetObject().AddComponent<ClickProbe>();
    std::vector<bool> changes;
    toggle->OnValueChanged.AddUnowned([&](bool on) { changes.push_back(on); });

    ASSERT_TRUE(toggle->IsOn());
    Tap(kCentre);
    EXPECT_FALSE(toggle->IsOn());
    EXPECT_FALSE(check->Enabled()) << "the on-graphic hides while off";
    EXPECT_EQ(probe->seen, std::vector<bool>{false}) << "the toggle flips before the components on it hear the click";

    // The toggle is already off after the tap, so this call must raise no event. The next one does
    // change the state and the check mark, but silently.
    toggle->SetIsOn(false);
    toggle->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(check->Enabled());
    toggle->SetInteractable(false);
    Tap(kCentre);
    EXPECT_TRUE(toggle->IsOn()) << "not interactable: the click changes nothing";
    toggle->SetInteractable(true);
    // The second and last reported change: the silent call left the toggle on, so this is a real
    // flip to off.
    toggle->SetIsOn(false);
    EXPECT_EQ(changes, (std::vector<bool>{false, false})) << "one event per real change, none without notify";
}

TEST_F(PointerEventsTest, ADestroyedPressTargetClicksNothing) {
    Button* b = AddButton("a", {0, 0});
    R().GetInput().PressPointer(kCentre);
    Frames(1);
    // The target goes away between press and release. The system must drop its record of the
    // pressed object, and the release must neither click nor leave a stale pointer behind.
    R().Destroy(&b->GetObject());
    R().GetInput().ReleasePointer();
    Frames(1);
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(Ui().PressedObject(), nullptr);
}
