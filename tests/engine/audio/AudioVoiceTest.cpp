#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RuntimeFixture.h"
#include "SimulatedAudioOutput.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/SoundClip.h"
#include "engine/audio/SoundPlayer.h"

using namespace Engine;

namespace {
std::shared_ptr<SoundClip> Tone(double seconds, const char* name = "tone") {
    return SoundClip::FromFloat(name, std::vector<float>(static_cast<size_t>(seconds * 1000), 0.25f), 1, 1000);
}

class AudioVoiceTest : public RuntimeFixture {
protected:
    AudioVoiceTest() : device(R().GetModule<AudioDevice>()) {}

    SoundPlayer* Player(std::shared_ptr<SoundClip> clip, float volume = 1.0f) {
        SoundPlayer* p = R().CreateObject("Speaker")->AddComponent<SoundPlayer>();
        p->SetClip(std::move(clip));
        p->SetVolume(volume);
        return p;
    }

    AudioDevice& device;
};
}  // namespace

// Every way a sound ends gives its voice back (here on an output that has played each sound by
// the time the clock ends it): what is set on the player afterwards (a pooled stream resetting
// its volume and mute) never reaches that voice, which would otherwise play its remaining tail
// at the new settings.
TEST_F(AudioVoiceTest, EndingASoundSilencesAndFreesItsVoice) {
    struct Case {
        const char* how;
        std::function<void(SoundPlayer&)> end;
    };
    const Case cases[] = {
        {"finished by the clock", [this](SoundPlayer&) { Seconds(0.3); }},
        {"stopped", [](SoundPlayer& p) { p.Stop(); }},
        {"object deactivated", [](SoundPlayer& p) { p.GetObject().SetActive(false); }},
        {"clip changed", [](SoundPlayer& p) { p.SetClip(Tone(1.0, "other")); }},
        {"played without a clip", [](SoundPlayer& p) {
             p.SetClip(nullptr);
             p.Play();
         }},
    };
    for (const Case& c : cases) {
        SimulatedAudioOutput* out = SimulatedAudioOutput::Install(device, 8);
        SoundPlayer* p = Player(Tone(0.2), 0.3f);
        p->SetMute(true);
        p->Play();
        ASSERT_EQ(out->Sounding(), 1) << c.how;
        const unsigned voice = out->voices.begin()->first;
        EXPECT_EQ(out->voices.at(voice).settings.gain, 0.0f) << c.how;

        c.end(*p);
        EXPECT_EQ(out->Sounding(), 0) << c.how << ": the voice still sounds";
        EXPECT_EQ(device.VoicesInUse(), 0u) << c.how;
        const int applied = out->voices.at(voice).applied;
        p->GetObject().SetActive(true);
        p->SetMute(false);
        p->SetVolume(1.0f);
        Frames(2);
        EXPECT_EQ(out->voices.at(voice).applied, applied) << c.how << ": settings reached an old voice";

        SoundPlayer* next = Player(Tone(0.2));
        next->Play();
        EXPECT_EQ(out->created, 1u) << c.how << ": the freed voice is taken again";
        EXPECT_EQ(out->voices.at(voice).settings.gain, 1.0f) << c.how;
        R().Destroy(&p->GetObject());
        R().Destroy(&next->GetObject());
        Frames(1);
    }
}

TEST_F(AudioVoiceTest, DestroyedPlayerGivesItsVoiceBack) {
    SimulatedAudioOutput* out = SimulatedAudioOutput::Install(device, 1);
    SoundPlayer* first = Player(Tone(5.0));
    first->Play();
    R().Destroy(&first->GetObject());
    Frames(1);
    SoundPlayer* second = Player(Tone(5.0, "second"));
    second->Play();
    EXPECT_NE(out->Playing(*second->Clip()), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
}

// More sounds than voices: a new sound takes the voice of the quietest one, the oldest of
// equally quiet ones; paused sounds keep theirs like playing ones.
TEST_F(AudioVoiceTest, ShortageStealsTheQuietestThenTheOldestVoice) {
    SimulatedAudioOutput* out = SimulatedAudioOutput::Install(device, 3);
    SoundPlayer* oldLoud = Player(Tone(5.0, "oldLoud"), 1.0f);
    SoundPlayer* quiet = Player(Tone(5.0, "quiet"), 0.2f);
    SoundPlayer* muted = Player(Tone(5.0, "muted"), 1.0f);
    muted->SetMute(true);
    for (SoundPlayer* p : {oldLoud, quiet, muted}) {
        p->Play();
        Frames(1);
    }
    quiet->Pause();

    struct Step {
        const char* name;
        SoundPlayer* losesVoice;
    };
    std::vector<SoundPlayer*> newcomers;
    for (const Step& step : {Step{"first", muted}, Step{"second", quiet}, Step{"third", oldLoud}}) {
        SoundPlayer* n = Player(Tone(5.0, step.name));
        n->Play();
        newcomers.push_back(n);
        EXPECT_NE(out->Playing(*n->Clip()), nullptr) << step.name << " sound is silent";
        EXPECT_EQ(out->Playing(*step.losesVoice->Clip()), nullptr) << step.name << " took the wrong voice";
        EXPECT_TRUE(step.losesVoice->IsPlaying() || step.losesVoice->IsPaused()) << "it goes on by the clock";
    }
    EXPECT_EQ(out->created, 3u);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u) << "one warning for the whole shortage";
}

// Pooled players live for ever: after a burst bigger than the device, later sounds must still
// find voices once the burst has ended.
TEST_F(AudioVoiceTest, SoundsAfterABurstAreHeard) {
    SimulatedAudioOutput* out = SimulatedAudioOutput::Install(device, 4);
    std::vector<SoundPlayer*> pool;
    for (int i = 0; i < 10; ++i) pool.push_back(Player(Tone(0.1)));
    for (SoundPlayer* p : pool) p->Play();
    Seconds(0.5);
    EXPECT_EQ(device.VoicesInUse(), 0u);
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 4; ++i) pool[static_cast<size_t>(round + i)]->Play();
        EXPECT_EQ(out->Sounding(), 4) << "round " << round;
        Seconds(0.5);
    }
    EXPECT_EQ(out->created, 4u);
}

namespace {
/// An output whose voices go on sounding after the game clock has ended their sound, until the
/// test lets them finish: the way a real mixer runs behind the clock.
class LaggingOutput : public SimulatedAudioOutput {
public:
    using SimulatedAudioOutput::SimulatedAudioOutput;
    bool lagging = true;
    bool IsSounding(unsigned voice) override { return lagging && voices.at(voice).clip != nullptr; }
};
}  // namespace

// A voice whose sound has ended by the clock plays out, untouched by later settings of its
// player, and is reused only once it has finished; a shortage takes such a voice before a
// sound that is still going.
TEST_F(AudioVoiceTest, FinishedVoicePlaysOutFrozenAndIsReusedAfterwards) {
    auto owned = std::make_unique<LaggingOutput>(2u);
    LaggingOutput* out = owned.get();
    device.UseOutput(std::move(owned));

    SoundPlayer* p = Player(Tone(0.1), 0.4f);
    p->Play();
    const unsigned voice = out->voices.begin()->first;
    Seconds(0.2);
    EXPECT_FALSE(p->IsPlaying());
    EXPECT_EQ(device.VoicesInUse(), 0u);
    EXPECT_EQ(device.VoicesPlayingOut(), 1u);
    EXPECT_NE(out->voices.at(voice).clip, nullptr) << "the end is cut off";
    const int applied = out->voices.at(voice).applied;
    p->SetVolume(1.0f);
    p->SetClip(nullptr);
    Frames(2);
    EXPECT_EQ(out->voices.at(voice).applied, applied) << "settings reached a voice playing out its end";
    EXPECT_FLOAT_EQ(out->voices.at(voice).settings.gain, 0.4f);

    // Two more sounds on two voices: one new, then the one playing out (cut short now).
    SoundPlayer* a = Player(Tone(5.0, "a"));
    a->Play();
    EXPECT_EQ(out->created, 2u);
    SoundPlayer* b = Player(Tone(5.0, "b"));
    b->Play();
    EXPECT_NE(out->Playing(*a->Clip()), nullptr) << "a going sound lost its voice";
    EXPECT_EQ(out->Playing(*b->Clip()), &out->voices.at(voice));
    EXPECT_EQ(device.VoicesPlayingOut(), 0u);

    // Once the output has played the end, the voice goes back for the next sound.
    a->Stop();
    b->SetClip(Tone(0.05, "short"));
    b->Play();
    Seconds(0.2);
    EXPECT_EQ(device.VoicesPlayingOut(), 1u);
    out->lagging = false;
    Frames(1);
    EXPECT_EQ(device.VoicesPlayingOut(), 0u);
    EXPECT_EQ(out->Sounding(), 0);

    // A muted sound needs no playing out: silent, its voice is free at once.
    out->lagging = true;
    SoundPlayer* muted = Player(Tone(0.05, "muted"));
    muted->SetMute(true);
    muted->Play();
    Seconds(0.2);
    EXPECT_EQ(device.VoicesPlayingOut(), 0u);
    EXPECT_EQ(out->created, 2u);
}

// An output that never reports the end (a stalled device) gets its voice back after a bound.
TEST_F(AudioVoiceTest, PlayingOutIsBounded) {
    auto owned = std::make_unique<LaggingOutput>(4u);
    LaggingOutput* out = owned.get();
    device.UseOutput(std::move(owned));
    SoundPlayer* p = Player(Tone(0.05));
    p->Play();
    Seconds(0.1);
    EXPECT_EQ(device.VoicesPlayingOut(), 1u);
    Seconds(AudioDevice::kMaxTail + 0.05);
    EXPECT_EQ(device.VoicesPlayingOut(), 0u);
    EXPECT_EQ(out->Sounding(), 0);
}
