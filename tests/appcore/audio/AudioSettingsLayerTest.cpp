/*
 * Exercises one settings layer by itself and then through the container functions that forward to
 * it. A write stores the value and raises an event; a fade does the same in steps as frames pass,
 * so nothing moves until the test calls Frames() or Seconds(). A value has at most one running
 * fade, and a direct write, a newer fade, a stop or a reset ends it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RuntimeFixture.h"
#include "appcore/audio/AudioContainerExtensions.h"
#include "appcore/audio/AudioGroup.h"
#include "appcore/audio/AudioSettingsLayer.h"
#include "engine/tween/Ease.h"

using namespace AppCore;

namespace {
/// Records the layer's events as text, in order.
struct Recorder {
    std::vector<std::string> events;
    // The lambdas capture this, so a recorder must stay at its address for as long as the layer
    // can raise events. std::to_string prints six decimals, which is why 0.5f is expected as
    // "0.500000".
    explicit Recorder(IAudioSettingsLayer& layer) {
        layer.OnVolumeChanged.AddUnowned([this](float v) { events.push_back("volume " + std::to_string(v)); });
        layer.OnPitchChanged.AddUnowned([this](float v) { events.push_back("pitch " + std::to_string(v)); });
        layer.OnMute.AddUnowned([this](bool b) { events.push_back(std::string("mute ") + (b ? "1" : "0")); });
        layer.OnPause.AddUnowned([this](bool b) { events.push_back(std::string("pause ") + (b ? "1" : "0")); });
    }
};
}  // namespace

class AudioSettingsLayerTest : public RuntimeFixture {};

TEST_F(AudioSettingsLayerTest, WritesRaiseEvents) {
    AudioSettingsLayer layer;
    Recorder rec(layer);
    layer.SetVolume(0.5f);
    layer.SetVolume(0.5f);
    layer.SetMute(true);
    layer.SetMute(true);
    // A new layer is not paused, so this write changes nothing and leaves no entry.
    layer.SetPause(false);
    layer.SetPitch(-3.0f);
    EXPECT_EQ(rec.events, (std::vector<std::string>{"volume 0.500000", "volume 0.500000", "mute 1", "pitch -3.000000"}))
        << "volume always raises, flags only on change, no range enforced";
    EXPECT_FLOAT_EQ(layer.Pitch(), -3.0f);

    // Mute is still on from above. With pause on as well, the first reset has two flags to turn
    // off and raises four events; the second finds both already off and raises only volume and
    // pitch.
    layer.SetPause(true);
    rec.events.clear();
    layer.Reset();
    EXPECT_EQ(rec.events, (std::vector<std::string>{"volume 1.000000", "pitch 1.000000", "mute 0", "pause 0"}));
    rec.events.clear();
    layer.Reset();
    EXPECT_EQ(rec.events, (std::vector<std::string>{"volume 1.000000", "pitch 1.000000"}));
}

TEST_F(AudioSettingsLayerTest, FadeStepsAndRunsToItsEnd) {
    AudioSettingsLayer layer;
    std::vector<float> steps;
    layer.OnPitchChanged.AddUnowned([&](float v) { steps.push_back(v); });
    // Runs from the default pitch 1 to 2 in one second, about 60 steps at 60 frames a second. The
    // 1.5 seconds below run well past the end.
    Engine::Tween fade = layer.TweenPitch(2.0f, 1.0f);
    EXPECT_TRUE(fade.IsPlaying());
    Seconds(1.5);
    EXPECT_FALSE(fade.IsActive());
    EXPECT_FLOAT_EQ(layer.Pitch(), 2.0f);
    ASSERT_GE(steps.size(), 30u);
    EXPECT_FLOAT_EQ(steps.back(), 2.0f) << "the last step delivers the end value";
    for (size_t i = 1; i < steps.size(); ++i) EXPECT_GE(steps[i], steps[i - 1]);
}

TEST_F(AudioSettingsLayerTest, FadeIsStoppedByWritesNewFadesStopAndReset) {
    AudioSettingsLayer layer;
    // A write mid-fade stops it for good.
    Engine::Tween fade = layer.TweenVolume(0.0f, 2.0f);
    Seconds(1.0);
    // Only a range is checked halfway, because the value there depends on the default easing
    // curve.
    EXPECT_GT(layer.Volume(), 0.0f);
    EXPECT_LT(layer.Volume(), 1.0f);
    layer.SetVolume(1.0f);
    EXPECT_FALSE(fade.IsActive());
    // Long enough for the rest of the stopped fade; had it survived, the volume would have ended
    // at 0.
    Seconds(2.0);
    EXPECT_FLOAT_EQ(layer.Volume(), 1.0f);

    // A second fade starts where the first one stood.
    layer.TweenVolume(0.0f, 2.0f);
    Seconds(1.0);
    const float reached = layer.Volume();
    std::vector<float> steps;
    layer.OnVolumeChanged.AddUnowned([&](float v) { steps.push_back(v); });
    // Linear easing makes the first step predictable: one frame covers 1/60 of the remaining way.
    // Had the first fade stopped at 0.5, the step would give 0.5 + 0.5 / 60, about 0.508. A fade
    // that restarted from 0 or 1 would miss that value.
    layer.TweenVolume(1.0f, 1.0f).SetEase(Engine::Ease::Linear);
    Frames(1);
    ASSERT_FALSE(steps.empty());
    EXPECT_NEAR(steps.front(), reached + (1.0f - reached) / 60.0f, 1e-3f);

    // Stopping leaves the value and raises nothing.
    steps.clear();
    layer.StopVolumeTween();
    const float held = layer.Volume();
    Seconds(1.0);
    EXPECT_TRUE(steps.empty());
    EXPECT_FLOAT_EQ(layer.Volume(), held);

    layer.TweenPitch(3.0f, 1.0f);
    // Ten of the fade's 60 frames, so the reset hits it while it is running. The second that
    // follows would carry a surviving fade on to 3.
    Frames(10);
    layer.Reset();
    Seconds(1.0);
    EXPECT_FLOAT_EQ(layer.Pitch(), 1.0f);
}

TEST_F(AudioSettingsLayerTest, ContainerOperationsChainAndRejectMissingContainers) {
    AudioGroup group("Effects");
    Engine::Tween handed;
    // The calls run from the inside out: volume, mute, then pitch. Each returns the container it
    // was given, so the last result must be the group itself.
    AudioGroup* same = AudioContainerExtensions::SetPitch(
        AudioContainerExtensions::SetMute(AudioContainerExtensions::SetVolume(&group, 0.3f), true), 0.8f);
    EXPECT_EQ(same, &group);
    EXPECT_FLOAT_EQ(group.Settings().Volume(), 0.3f);
    EXPECT_TRUE(group.Settings().Mute());
    AudioContainerExtensions::SetPause(&group, true);
    EXPECT_TRUE(group.Settings().Pause());

    // The callback is how the caller gets hold of the running tween, here to see that the stop
    // below ends it.
    AudioContainerExtensions::TweenVolume(&group, 1.0f, 0.5f, [&](Engine::Tween t) { handed = t; });
    EXPECT_TRUE(handed.IsPlaying());
    AudioContainerExtensions::StopVolumeTween(&group);
    EXPECT_FALSE(handed.IsActive());
    // An empty callback is allowed. The fade leads from the 0.8 set above back to 1.
    AudioContainerExtensions::TweenPitch(&group, 1.0f, 0.5f, {});
    Seconds(1.0);
    EXPECT_FLOAT_EQ(group.Settings().Pitch(), 1.0f);

    AudioGroup* missing = nullptr;
    bool called = false;
    EXPECT_EQ(AudioContainerExtensions::SetMute(missing, true), nullptr);
    AudioContainerExtensions::TweenVolume(missing, 0.0f, 1.0f, [&](Engine::Tween) { called = true; });
    EXPECT_FALSE(called);
    size_t warnings = 0;
    // Counts exact matches, since the two calls on the missing container must log one warning
    // each: SetMute and TweenVolume make 2.
    for (const auto& line : log.Lines()) warnings += line.text == "Container not found." ? 1 : 0;
    EXPECT_EQ(warnings, 2u);
}
