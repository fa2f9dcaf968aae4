#include <gtest/gtest.h>

#include "AllocationCounter.h"
#include "AudioTestSupport.h"
#include "SimulatedAudioOutput.h"
#include "appcore/audio/AudioStream.h"
#include "engine/audio/AudioDevice.h"

using namespace AppCore;
using namespace Engine;

namespace {
class PooledSoundTest : public AudioFixture {
protected:
    // A busy climb: eight short effects started every frame.
    void Burst(int frames, const std::shared_ptr<SoundClip>& clip) {
        for (int f = 0; f < frames; ++f) {
            for (int i = 0; i < 8; ++i) AudioStream::Play(clip, {.volume = 0.5f, .pitch = 1.1f});
            Frames(1);
        }
    }
};
}  // namespace

TEST_F(PooledSoundTest, SteadyStatePooledEffectsAllocateNothing) {
    if (!AllocationCounter::Active()) GTEST_SKIP() << "SKIPPED: allocation counting is not active in this build";
    SimulatedAudioOutput::Install(R().GetModule<AudioDevice>(), 16);
    const auto click = Clip(0.1, "click");
    Burst(60, click);  // the pool and every buffer reach their working size
    AllocationCounter::Scope scope;
    Burst(120, click);
    EXPECT_EQ(scope.Allocations(), 0u) << "allocations in 120 frames of pooled effects";
}

// The pooled stream resets volume and mute when it goes back to its pool: none of that may reach
// the voice that played a muted or quiet effect.
TEST_F(PooledSoundTest, MutedEffectIsNeverTurnedUpOnItsVoice) {
    SimulatedAudioOutput* out = SimulatedAudioOutput::Install(R().GetModule<AudioDevice>(), 4);
    const auto clip = Clip(0.2);
    ASSERT_NE(AudioStream::Play(clip, {.volume = 0.25f, .mute = true}), nullptr);
    ASSERT_EQ(out->voices.size(), 1u);
    const SimulatedAudioOutput::Voice& voice = out->voices.begin()->second;
    float loudest = 0.0f;
    for (int f = 0; f < 30; ++f) {
        if (voice.clip) loudest = std::max(loudest, voice.settings.gain);
        Frames(1);
    }
    EXPECT_EQ(StreamPool().ActiveCount(), 0u) << "the stream is back in its pool";
    EXPECT_EQ(voice.clip, nullptr) << "the voice stopped with the sound";
    EXPECT_EQ(loudest, 0.0f);
    EXPECT_FLOAT_EQ(voice.settings.gain, 0.0f) << "the pool's reset reached the old voice";
}
