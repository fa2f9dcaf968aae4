/*
 * Opens and closes a settings panel by clicking its gear button and follows the timing of the
 * cascade that grows and shrinks its elements. The fixture builds the panel, items, icons, gear
 * and audio services, then activates the gear, which puts the panel in its closed state.
 * StartTimes moves the clock in small steps and reports when each watched size begins to change,
 * which is how the order of the cascade is measured. The open and close sounds are checked through
 * the streams in the default audio group.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RuntimeFixture.h"
#include "appcore/audio/AudioGroupManager.h"
#include "appcore/audio/AudioSettingsManager.h"
#include "appcore/audio/AudioStreamManager.h"
#include "engine/audio/SoundClip.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "toolkit/UI/SimpleSettingsButton.h"

using namespace Engine;
using namespace QuickPrototyping::UI;

namespace {

// The finest time the tests can resolve. A start is noted after the step in which it shows, so a
// move that begins at 0 is reported as 0.01, and the checks allow one step plus a little rounding.
constexpr float kStep = 0.01f;
const glm::vec2 kItemSize{100.0f, 40.0f};

/// A gear button over a panel of three items, each with an icon below it; audio services up.
class SimpleSettingsButtonTest : public RuntimeFixture {
protected:
    SimpleSettingsButtonTest() {
        R().CreateObject("AudioGroupManager")->AddComponent<AppCore::AudioGroupManager>();
        R().CreateObject("AudioSettingsManager")->AddComponent<AppCore::AudioSettingsManager>();
        R().CreateObject("AudioStreamManager")->AddComponent<AppCore::AudioStreamManager>();

        // The panel, items and icons get their full sizes before the gear becomes active, because
        // activation closes the panel and sets those sizes to zero. Opening can bring back the
        // item sizes only if they were there to be seen first.
        background = Rect(R().CreateObject("Panel"), {300, 400});
        for (int i = 0; i < 3; ++i) {
            SceneObject* item = background->GetObject().CreateChild("Item" + std::to_string(i));
            items.push_back(Rect(item, kItemSize));
            icons.push_back(Rect(item->CreateChild("Icon"), {20, 20}));
        }
        SceneObject* gearObject = R().CreateObject("Gear");
        // The gear stays inactive while it is put together and is switched on at the end, so its
        // panel, animations and sounds are set by the time it starts.
        gearObject->SetActive(false);
        Rect(gearObject, {60, 60});
        button = gearObject->AddComponent<Button>();
        clickAnimation = gearObject->AddComponent<ScaleUpDownAnimation>();
        openAnimation = gearObject->AddComponent<RotateAnimation>();
        closeAnimation = gearObject->AddComponent<RotateAnimation>();
        // Both turns sit on the same object; ending at 0 makes this one bring the gear back
        // upright.
        closeAnimation->SetEndRotation(0.0f);
        gear = gearObject->AddComponent<SimpleSettingsButton>();
        gear->SetPanel(background);
        gear->SetGearAnimations(clickAnimation, openAnimation, closeAnimation);
        gear->SetOpenSound(openClip);
        gear->SetCloseSound(closeClip);
        gearObject->SetActive(true);
    }

    static RectTransform* Rect(SceneObject* o, glm::vec2 size) {
        RectTransform& rt = RectTransform::On(*o);
        rt.SetSizeDelta(size);
        return &rt;
    }
    static std::shared_ptr<SoundClip> Clip(const char* name) {
        return SoundClip::FromFloat(name, std::vector<float>(500, 0.0f), 1, 1000);
    }
    // Searches the default group only, so a sound played in another group would count as not
    // playing.
    bool Playing(const std::shared_ptr<SoundClip>& clip) {
        return AppCore::AudioGroupManager::FindInstance()->DefaultGroup()->GetStreamByClip(clip) != nullptr;
    }
    float BackgroundScale() const { return background->GetTransform().LocalScale().x; }

    /// Steps until `until` seconds and notes, for each element, the time its size first moved
    /// away from where it stood when watching began (-1 when it never moved).
    std::vector<float> StartTimes(const std::vector<RectTransform*>& watched, float until) {
        // Changes are measured against these sizes, so an element that already has the size it is
        // heading for is reported as -1.
        std::vector<glm::vec2> from;
        for (RectTransform* rt : watched) from.push_back(rt->SizeDelta());
        std::vector<float> starts(watched.size(), -1.0f);
        // The small allowance keeps the last step from being dropped when the float sum drifts.
        // With an empty list the loop just lets time pass in fine steps, which later tests rely
        // on.
        for (float t = kStep; t <= until + 1e-4f; t += kStep) {
            Frames(1, kStep);
            for (size_t i = 0; i < watched.size(); ++i)
                if (starts[i] < 0 && watched[i]->SizeDelta() != from[i]) starts[i] = t;
        }
        return starts;
    }

    // Members are initialised before the constructor body runs, so the clips exist when the gear
    // is given its sounds.
    std::shared_ptr<SoundClip> openClip = Clip("open"), closeClip = Clip("close");
    RectTransform* background = nullptr;
    std::vector<RectTransform*> items, icons;
    Button* button = nullptr;
    ScaleUpDownAnimation* clickAnimation = nullptr;
    RotateAnimation* openAnimation = nullptr;
    RotateAnimation* closeAnimation = nullptr;
    SimpleSettingsButton* gear = nullptr;
};

// No frame runs in this test: the zero sizes must be there as soon as the gear is activated,
// although the fixture had given the elements real sizes.
TEST_F(SimpleSettingsButtonTest, StartsClosedWithoutAnimation) {
    EXPECT_FALSE(gear->IsShown());
    EXPECT_FLOAT_EQ(BackgroundScale(), 0.0f);
    EXPECT_EQ(background->SizeDelta(), glm::vec2(0.0f));
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(items[i]->SizeDelta(), glm::vec2(0.0f));
        EXPECT_EQ(icons[i]->SizeDelta(), glm::vec2(0.0f));
    }
    EXPECT_FALSE(gear->CascadeSequence().IsActive());
    EXPECT_FALSE(closeAnimation->CurrentTween().IsActive()) << "the gear does not turn on creation";
    EXPECT_FALSE(Playing(closeClip));
}

TEST_F(SimpleSettingsButtonTest, OpensItemByItemAndClosesInReverseHierarchyOrder) {
    button->Click();
    EXPECT_TRUE(gear->IsShown());
    EXPECT_TRUE(Playing(openClip));
    EXPECT_TRUE(openAnimation->CurrentTween().IsPlaying());
    EXPECT_TRUE(clickAnimation->CurrentTween().IsPlaying());
    // Items start 0.1 s apart, at 0, 0.1 and 0.2 s, so 0.4 s leaves the last one 0.2 s to reach
    // its full size.
    const std::vector<float> opened = StartTimes(items, 0.4f);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(opened[i], 0.1f * static_cast<float>(i), kStep + 1e-4f) << "item " << i;
        EXPECT_EQ(items[i]->SizeDelta(), kItemSize) << "item " << i;
        EXPECT_EQ(icons[i]->SizeDelta(), glm::vec2(0.0f)) << "only the items' own sizes come back";
    }
    EXPECT_FLOAT_EQ(BackgroundScale(), 1.0f);

    // Sizes that closing must take back, so its order can be seen.
    background->SetSizeDelta({300, 400});
    // Opening left the icons at zero, and a size that is already zero cannot be seen to shrink.
    for (RectTransform* icon : icons) icon->SetSizeDelta({20, 20});
    button->Click();
    EXPECT_FALSE(gear->IsShown());
    EXPECT_TRUE(Playing(closeClip));
    EXPECT_TRUE(closeAnimation->CurrentTween().IsPlaying());
    EXPECT_FALSE(openAnimation->CurrentTween().IsActive());
    // Hierarchy order: panel, item 0, icon 0, item 1, icon 1, item 2, icon 2; closed backwards.
    const std::vector<RectTransform*> order{icons[2], items[2], icons[1], items[1], icons[0], items[0], background};
    // Seven elements 0.1 s apart put the panel last, at 0.6 s, and 0.8 s gives it time to finish.
    const std::vector<float> closed = StartTimes(order, 0.8f);
    for (size_t i = 0; i < order.size(); ++i) {
        EXPECT_NEAR(closed[i], 0.1f * static_cast<float>(i), kStep + 1e-4f) << order[i]->GetObject().Name();
        EXPECT_EQ(order[i]->SizeDelta(), glm::vec2(0.0f)) << order[i]->GetObject().Name();
    }
    EXPECT_FLOAT_EQ(BackgroundScale(), 0.0f);
}

TEST_F(SimpleSettingsButtonTest, SecondClickWithinATenthClosesFromWhereTheOpeningStood) {
    button->Click();
    // Halfway through the first 0.1 s slot: item 0 is growing and item 1 has not had its turn.
    StartTimes({}, 0.05f);
    const glm::vec2 item0 = items[0]->SizeDelta();
    const float scale = BackgroundScale();
    ASSERT_GT(item0.x, 0.0f);
    ASSERT_LT(item0.x, kItemSize.x);
    ASSERT_GT(scale, 0.0f);
    ASSERT_LT(scale, 1.0f);

    button->Click();
    EXPECT_FALSE(gear->IsShown());
    EXPECT_TRUE(Playing(closeClip));
    // No frame has run since the click, so the comparison can be exact: a jump to either end would
    // show here.
    EXPECT_EQ(items[0]->SizeDelta(), item0) << "stopped, not completed";
    EXPECT_FLOAT_EQ(BackgroundScale(), scale);
    // Item 0 is sixth in the closing order, so its turn comes about 0.5 s after the click. The
    // background scale does not wait for the cascade and is already falling.
    StartTimes({}, 0.1f);
    EXPECT_LT(BackgroundScale(), scale) << "the background shrinks from its scale then";
    EXPECT_GT(BackgroundScale(), 0.0f);
    EXPECT_EQ(items[0]->SizeDelta(), item0) << "item 0 waits for its turn in the cascade";
    EXPECT_EQ(items[1]->SizeDelta(), glm::vec2(0.0f)) << "the opening never reached item 1";
    // This brings the total since the click to about 0.7 s, past the start of item 0 at 0.5 s and
    // long enough for it to shrink away.
    StartTimes({}, 0.6f);
    EXPECT_EQ(items[0]->SizeDelta(), glm::vec2(0.0f));
    EXPECT_FLOAT_EQ(BackgroundScale(), 0.0f);
}

TEST_F(SimpleSettingsButtonTest, SilentWithoutVolumeOrClipAndStopsWhenDisabled) {
    // A volume of 0 and a missing clip are two separate ways to be silent; the opening uses the
    // first and the closing the second.
    gear->SetOpenSound(openClip, 0.0f);
    gear->SetCloseSound(nullptr);
    button->Click();
    EXPECT_FALSE(Playing(openClip));
    EXPECT_TRUE(gear->CascadeSequence().IsPlaying()) << "the animation runs without its sound";
    button->Click();
    EXPECT_TRUE(gear->CascadeSequence().IsPlaying());

    gear->SetEnabled(false);
    EXPECT_FALSE(gear->CascadeSequence().IsActive());
    // The second click had left the panel closed, so a click that was still heard would turn
    // IsShown to true.
    button->Click();
    EXPECT_FALSE(gear->IsShown()) << "a disabled gear hears no click";
}

}  // namespace
