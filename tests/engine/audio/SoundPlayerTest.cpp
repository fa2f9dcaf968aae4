/*
 * Checks when sounds start, end, pause and stop, both with no output device and through OpenAL.
 * The playback tests use clips of silence, because they read only player state, counts and log
 * lines. Fixture tests step the runtime in frames of 1/60 s and expect a clip to end on an exact
 * frame. The device tests build their own Runtime with headless off, so they also reach the code
 * that opens an output.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "RuntimeFixture.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/SoundClip.h"
#include "engine/audio/SoundPlayer.h"

using namespace Engine;

namespace {
// Desktop-mode tests render through OpenAL's null driver: never the speakers, and the same on
// machines without a sound card. Read by OpenAL when it first starts, so set before any test.
const bool kNullDriver = ::setenv("ALSOFT_DRIVERS", "null", 0) == 0;

// The frame count is cut to a whole number before it is multiplied by the channels, so the buffer
// holds complete frames: 1 s at 8000 Hz in stereo gives 8000 * 2 = 16000 samples.
std::shared_ptr<SoundClip> Silence(double seconds, int rate = 1000, int channels = 1) {
    return SoundClip::FromFloat("silence", std::vector<float>(static_cast<size_t>(seconds * rate) * channels, 0.0f),
                                channels, rate);
}
}  // namespace

class SoundPlayerTest : public RuntimeFixture {
protected:
    // Each player gets an object of its own, so deactivating or destroying that object touches no
    // other player. The pointer is good only until the object is destroyed. The clip may be null.
    SoundPlayer* MakePlayer(std::shared_ptr<SoundClip> clip) {
        SoundPlayer* p = R().CreateObject("Speaker")->AddComponent<SoundPlayer>();
        p->SetClip(std::move(clip));
        return p;
    }
    /// Frames of 1/60 s until the player stops, up to a limit.
    int FramesUntilEnd(SoundPlayer& p, int limit = 1000) {
        int n = 0;
        // The limit keeps a looping player from hanging the test. A player that has already
        // stopped gives 0.
        while (p.IsPlaying() && n < limit) {
            Frames(1);
            ++n;
        }
        return n;
    }
};

TEST_F(SoundPlayerTest, ClipEndsAfterItsLengthDividedByPitch) {
    struct Case {
        double length;
        float pitch;
        int frames;
    };
    // The expected count is length / pitch * 60: 1 s at pitch 0.5 lasts 2 s, which is 120 frames.
    for (const Case& c : {Case{1.0, 1.0f, 60}, Case{1.0, 2.0f, 30}, Case{1.0, 0.5f, 120}, Case{0.25, 1.0f, 15}}) {
        SoundPlayer* p = MakePlayer(Silence(c.length));
        p->SetPitch(c.pitch);
        p->Play();
        EXPECT_TRUE(p->IsPlaying());
        EXPECT_EQ(FramesUntilEnd(*p), c.frames) << "length " << c.length << " pitch " << c.pitch;
        EXPECT_DOUBLE_EQ(p->Time(), 0.0);
    }
    EXPECT_FALSE(R().GetModule<AudioDevice>().HasOutput()) << "headless runs never open a real device";
}

TEST_F(SoundPlayerTest, LoopPauseAndStop) {
    SoundPlayer* p = MakePlayer(Silence(0.5));
    p->SetLoop(true);
    p->Play();
    Seconds(3.0);
    EXPECT_TRUE(p->IsPlaying()) << "a looping clip never ends by itself";

    p->Stop();
    EXPECT_FALSE(p->IsPlaying());
    // Looping must be off again before this Play, or the frame count at the end would run to its
    // limit.
    p->SetLoop(false);
    p->Play();
    Seconds(0.25);
    p->Pause();
    // Compared exactly below: stepping two more seconds must not move a paused position at all.
    const double held = p->Time();
    Seconds(2.0);
    EXPECT_TRUE(p->IsPaused());
    EXPECT_FALSE(p->IsPlaying());
    EXPECT_DOUBLE_EQ(p->Time(), held);
    p->UnPause();
    EXPECT_NEAR(p->Time(), 0.25, 1e-4);
    // The 0.5 s clip has 0.25 s left, and 0.25 * 60 = 15 frames.
    EXPECT_EQ(FramesUntilEnd(*p), 15) << "resumes where it stopped";
}

TEST_F(SoundPlayerTest, NothingToPlayOrStoppedByItsObject) {
    SoundPlayer* empty = MakePlayer(nullptr);
    empty->Play();
    EXPECT_FALSE(empty->IsPlaying());

    SoundPlayer* p = MakePlayer(Silence(1.0));
    p->Play();
    p->GetObject().SetActive(false);
    EXPECT_FALSE(p->IsPlaying()) << "deactivating the object stops its sound";
    p->GetObject().SetActive(true);
    // Started again so that the clip change below has a running sound to stop.
    p->Play();
    p->SetClip(Silence(2.0));
    EXPECT_FALSE(p->IsPlaying()) << "a new clip stops the old one";

    // Game time scale does not hold sounds.
    R().GetTime().SetTimeScale(0.0f);
    p->Play();
    EXPECT_EQ(FramesUntilEnd(*p), 120);

    p->Play();
    // Destroyed while its sound is running. The player without a clip still exists, so the
    // expected 0 means that it is not counted either.
    R().Destroy(&p->GetObject());
    Frames(1);
    EXPECT_EQ(R().GetModule<AudioDevice>().PlayerCount(), 0u);
}

TEST(SoundClipTest, FormatsAndBadInput) {
    LogCapture log;
    // Four interleaved samples in two channels make two frames. The values include both ends of
    // the 16-bit range.
    auto stereo = SoundClip::FromPcm16("s", {0, 32767, -32768, 16384}, 2, 8000);
    ASSERT_TRUE(stereo);
    EXPECT_EQ(stereo->FrameCount(), 2u);
    EXPECT_DOUBLE_EQ(stereo->Length(), 2.0 / 8000);
    const auto pcm = stereo->ToPcm16();
    EXPECT_EQ(pcm, (std::vector<std::int16_t>{0, 32767, -32768, 16384})) << "16-bit data round-trips";

    // Out-of-range input is accepted: 2.0 is held at the 16-bit maximum and NaN becomes silence.
    auto loud = SoundClip::FromFloat("loud", {2.0f, NAN}, 1, 100);
    ASSERT_TRUE(loud);
    EXPECT_EQ(loud->ToPcm16()[0], 32767);
    EXPECT_EQ(loud->ToPcm16()[1], 0);

    // Three samples do not fill whole stereo frames, one sample cannot fill a three-channel frame,
    // and a rate of 0 gives no length. Each refusal returns null and logs one error.
    EXPECT_FALSE(SoundClip::FromFloat("a", {0, 0, 0}, 2, 100));
    EXPECT_FALSE(SoundClip::FromFloat("b", {0}, 3, 100));
    EXPECT_FALSE(SoundClip::FromFloat("c", {0}, 1, 0));
    EXPECT_EQ(log.Count(LogLevel::Error), 3u);
}

TEST(AudioDeviceTest, DesktopWithoutDeviceLogsOnceAndKeepsTime) {
    LogCapture log;
    Runtime::Options options;
    options.headless = false;
    Runtime runtime(options);
    AudioDevice& device = runtime.GetModule<AudioDevice>();
    device.SetDeviceName("ropeteam-no-such-device");

    SoundPlayer* a = runtime.CreateObject("A")->AddComponent<SoundPlayer>();
    SoundPlayer* b = runtime.CreateObject("B")->AddComponent<SoundPlayer>();
    a->SetClip(Silence(0.5));
    b->SetClip(Silence(0.5));
    a->Play();
    b->Play();
    EXPECT_FALSE(device.HasOutput());
    // Two players have started and HasOutput has been asked, yet the message may appear only once.
    size_t infos = 0;
    for (const LogLine& line : log.Lines())
        if (line.text.find("No audio device") != std::string::npos) ++infos;
    EXPECT_EQ(infos, 1u);
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0u);

    // Half a second is 30 frames, so both clips must outlast frame 29 and end on the next, with no
    // mixer to keep the time.
    runtime.StepFrames(29);
    EXPECT_TRUE(a->IsPlaying());
    runtime.StepFrames(1);
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_FALSE(b->IsPlaying());
}

TEST(AudioDeviceTest, DesktopOutputRendersThroughOpenAl) {
    // setenv also returns 0 when the variable already exists, and then leaves its value alone.
    ASSERT_TRUE(kNullDriver);
    LogCapture log;
    Runtime::Options options;
    options.headless = false;
    Runtime runtime(options);
    AudioDevice& device = runtime.GetModule<AudioDevice>();
    if (!device.HasOutput()) GTEST_SKIP() << "OpenAL has no null driver here";

    std::vector<SoundPlayer*> players;
    for (int i = 0; i < 3; ++i) players.push_back(runtime.CreateObject("P")->AddComponent<SoundPlayer>());
    players[0]->SetClip(Silence(1.0, 8000, 2));
    players[0]->SetPitch(2.0f);
    players[1]->SetClip(players[0]->Clip());
    players[1]->SetLoop(true);
    // Mono, because OpenAL places only single-channel buffers in space.
    players[2]->SetClip(Silence(1.0));
    players[2]->SetSpatialBlend(1.0f);
    players[2]->SetMinDistance(-5.0f);
    players[2]->GetTransform().SetPosition({3.0f, 1.0f, 2.0f});
    // glm::quat takes w first, so this is the identity rotation.
    device.SetListener({0, 0, -10}, glm::quat(1, 0, 0, 0));
    for (SoundPlayer* p : players) p->Play();
    players[2]->Pause();
    runtime.StepFrames(29);
    EXPECT_TRUE(players[0]->IsPlaying());
    runtime.StepFrames(1);
    EXPECT_FALSE(players[0]->IsPlaying());
    EXPECT_TRUE(players[1]->IsPlaying());
    players[2]->UnPause();
    // The seek leaves 0.5 s of the 1 s clip, or 30 frames, so 31 steps carry it past its end.
    players[2]->SetTime(0.5);
    runtime.StepFrames(31);
    EXPECT_FALSE(players[2]->IsPlaying());
    players[0]->SetClip(Silence(0.5));  // the old stereo clip stays with player 1 only
    players[0]->Play();
    // This player is still looping and is the last one holding the stereo clip, so both go away in
    // mid-play.
    runtime.Destroy(&players[1]->GetObject());
    runtime.StepFrames(40);
    EXPECT_FALSE(players[0]->IsPlaying());
    // The two remaining players have finished but still count, since their objects exist.
    EXPECT_EQ(device.PlayerCount(), 2u);
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0u);
}
