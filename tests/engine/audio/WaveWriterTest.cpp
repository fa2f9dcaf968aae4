#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "RuntimeFixture.h"
#include "WaveCapture.h"
#include "engine/SceneObject.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/SoundClip.h"
#include "engine/audio/SoundPlayer.h"

using namespace Engine;

namespace {
std::shared_ptr<SoundClip> Sine(double seconds, const char* name) {
    std::vector<float> s(static_cast<size_t>(seconds * WaveCapture::kRate));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = 0.3f * static_cast<float>(std::sin(2.0 * std::numbers::pi * 440.0 * static_cast<double>(i) / WaveCapture::kRate));
    return SoundClip::FromFloat(name, std::move(s), 1, WaveCapture::kRate);
}
}  // namespace

class WaveWriterTest : public RuntimeFixture {};

// The output mixes a few periods behind the game clock. A sound the clock has ended must still
// be played to its last sample, at the settings it ended with: the pooled stream that owned it
// resets the player (volume 1, unmuted) at once, and that must not reach the tail. A muted
// sound stays silent to its end.
TEST_F(WaveWriterTest, FinishedSoundsPlayToTheirEndWithTheirLastSettings) {
    WaveCapture capture("tails");
    AudioDevice& device = R().GetModule<AudioDevice>();
    std::string why;
    ASSERT_TRUE(capture.Open(device, why)) << "the wave writer is needed for this test: " << why;

    struct Sound {
        double at;
        double length;
        float volume;
        bool mute;
        SoundPlayer* player = nullptr;
        bool started = false, reset = false;
    };
    std::vector<Sound> sounds = {{0.3, 0.1, 0.5f, false}, {0.9, 0.4, 1.0f, false}, {1.7, 0.1, 1.0f, true},
                                 {2.1, 0.1, 1.0f, false}};
    for (Sound& s : sounds) {
        s.player = R().CreateObject("Speaker")->AddComponent<SoundPlayer>();
        s.player->SetClip(Sine(s.length, "sine"));
    }
    WaveCapture::RunRealTime(R(), 2.8, [&](double now) {
        for (Sound& s : sounds) {
            if (!s.started && now >= s.at) {
                s.started = true;
                s.player->SetVolume(s.volume);
                s.player->SetMute(s.mute);
                s.player->Play();
            } else if (s.started && !s.reset && !s.player->IsPlaying()) {
                // What a pooled stream does once its sound has ended.
                s.reset = true;
                s.player->SetMute(false);
                s.player->SetVolume(1.0f);
                s.player->SetClip(nullptr);
            }
        }
    });
    EXPECT_EQ(device.VoicesPlayingOut(), 0u) << "every finished voice is handed back";
    const WaveCapture::Wave wave = capture.Finish(device);
    ASSERT_EQ(wave.rate, WaveCapture::kRate);
    ASSERT_GT(wave.Frames(), static_cast<size_t>(2.0 * WaveCapture::kRate)) << "the writer wrote too little";

    const std::vector<WaveCapture::Burst> bursts = WaveCapture::Bursts(wave);
    for (const auto& b : bursts) std::printf("heard %.4f s from %.3f s, peak %.3f\n", b.Length(), b.start, b.peak);
    ASSERT_EQ(bursts.size(), 3u) << "three sounds heard, the muted one not";
    // Whole sounds, less at most one cycle of the tone where it crosses the threshold.
    EXPECT_GE(bursts[0].Length(), 0.097) << "a 0.1 s sound is cut short";
    EXPECT_LE(bursts[0].Length(), 0.101);
    EXPECT_GE(bursts[1].Length(), 0.397) << "a 0.4 s sound is cut short";
    EXPECT_GE(bursts[2].Length(), 0.097);
    EXPECT_NEAR(bursts[0].peak / bursts[1].peak, 0.5f, 0.05f) << "the reset volume reached the tail";
    // The muted sound was between the second and the last.
    EXPECT_GT(bursts[2].start - bursts[1].end, 0.6) << "the muted sound was heard";
}
