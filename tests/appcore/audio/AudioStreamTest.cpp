/*
 * Follows streams from Play() to their end. A stream is taken from the pool, or sits on the scene
 * object whose player it was given, joins a group and combines its own settings with those of the
 * master and the group. When a pooled sound ends or is stopped, the stream leaves its group and
 * returns to the pool, and only then does its completion action run. Time moves only through
 * Frames() and Seconds(), at 60 frames a second.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AudioTestSupport.h"
#include "appcore/audio/AudioContainerExtensions.h"
#include "appcore/audio/AudioStream.h"
#include "appcore/audio/AudioStreamExtensions.h"
#include "appcore/pools/IPoolable.h"
#include "engine/audio/SoundPlayer.h"

using namespace AppCore;
using Flag = OverrideAudioSettingsFlag;

class AudioStreamTest : public AudioFixture {
protected:
    // Play() returns the interface, and some tests need the concrete stream's own SetPitch(). The
    // cast gives null for any other implementation.
    static AudioStream* Concrete(IAudioStream* s) { return dynamic_cast<AudioStream*>(s); }
};

TEST_F(AudioStreamTest, CombinesOwnMasterAndGroupLayersPerOverrideFlag) {
    // Volumes and pitches multiply, while mute and pause apply if any layer sets them. A flag
    // takes the group out of that one value. With no flags the volume is 1 * 0.8 * 0.5 = 0.4 and
    // the pitch 1.5 * 2 * 0.5 = 1.5; with Flag::Pitch the pitch is 1.5 * 2 = 3.
    struct Case {
        Flag flags;
        float volume;
        float pitch;
        bool mute;
        bool paused;
    };
    // Own layer: volume 1, pitch 1.5, not muted, not paused. Master: volume 0.8, pitch 2.
    // Group: volume 0.5, pitch 0.5, muted, paused.
    const Case cases[] = {
        {Flag::None, 0.4f, 1.5f, true, true},
        {Flag::Volume, 0.8f, 1.5f, true, true},
        {Flag::Mute, 0.4f, 1.5f, false, true},
        {Flag::Pause, 0.4f, 1.5f, true, false},
        {Flag::Pitch, 0.4f, 3.0f, true, true},
        {Flag::Volume | Flag::Mute | Flag::Pause | Flag::Pitch, 0.8f, 3.0f, false, false},
    };
    IAudioGroup* group = Groups().GetGroup("Effects");
    MasterLayer().SetVolume(0.8f);
    for (const Case& c : cases) {
        auto* s = Concrete(AudioStream::Play(Clip(10.0), {.group = group, .pitch = 1.5f, .overrideGroupFlags = c.flags}));
        ASSERT_NE(s, nullptr);
        // Group and master values written after the stream started reach it at once.
        LayerOf(group).SetVolume(0.5f);
        LayerOf(group).SetPitch(0.5f);
        LayerOf(group).SetMute(true);
        LayerOf(group).SetPause(true);
        MasterLayer().SetPitch(2.0f);
        Engine::SoundPlayer& p = *s->Source();
        const int flags = static_cast<int>(c.flags);
        EXPECT_FLOAT_EQ(p.Volume(), c.volume) << "flags " << flags;
        EXPECT_FLOAT_EQ(p.Pitch(), c.pitch) << "flags " << flags;
        EXPECT_EQ(p.Mute(), c.mute) << "flags " << flags;
        EXPECT_EQ(p.IsPaused(), c.paused) << "flags " << flags;
        // Clears the way for the next case: its stream must start under a group that is neither
        // muted nor paused and a master pitch of 1. The master volume stays at 0.8 for the whole
        // table.
        AudioStreamExtensions::Stop(s);
        LayerOf(group).Reset();
        MasterLayer().SetPitch(1.0f);
    }

    // The master layer always applies, whatever the flags.
    auto* s = Concrete(AudioStream::Play(Clip(10.0), {.overrideGroupFlags = Flag::Mute | Flag::Pause}));
    MasterLayer().SetMute(true);
    MasterLayer().SetPause(true);
    EXPECT_TRUE(s->Source()->Mute());
    EXPECT_TRUE(s->Source()->IsPaused());
    MasterLayer().SetMute(false);
    MasterLayer().SetPause(false);
    EXPECT_FALSE(s->Source()->Mute());
    EXPECT_TRUE(s->Source()->IsPlaying());
}

TEST_F(AudioStreamTest, PitchFlagAndDirectPitchWaitForTheNextLayerChange) {
    IAudioGroup* group = Groups().GetGroup("Effects");
    LayerOf(group).SetPitch(0.5f);
    auto* s = Concrete(AudioStream::Play(Clip(10.0), {.group = group}));
    EXPECT_FLOAT_EQ(s->Source()->Pitch(), 1.0f) << "playing applies no pitch";
    // Changing the flags recalculates nothing by itself; the source keeps its pitch until a layer
    // raises a pitch change.
    AudioStreamExtensions::SetOverrideGroupFlags(s, Flag::Pitch);
    EXPECT_FLOAT_EQ(s->Source()->Pitch(), 1.0f);
    s->SetPitch(1.25f);
    EXPECT_FLOAT_EQ(s->Source()->Pitch(), 1.25f);
    // Writing the same 0.5 again still raises the event, and that triggers the recalculation. It
    // gives own 1 times master 1 and replaces the 1.25, which had gone to the source without
    // entering the stream's own layer.
    LayerOf(group).SetPitch(0.5f);
    EXPECT_FLOAT_EQ(s->Source()->Pitch(), 1.0f) << "group pitch left out; own and master give 1";
}

TEST_F(AudioStreamTest, PooledStreamReturnsBeforeItsCompletionActionRuns) {
    Pool& pool = StreamPool();
    // The pool is filled in advance with ten streams, so ten inactive ones means that none is in
    // use.
    EXPECT_EQ(pool.InactiveCount(), 10u);
    EXPECT_TRUE(pool.GetObject().IsPersistent());

    std::vector<std::string> order;
    bool backInPoolWhenCalled = false;
    // The action notes the pool's count at the moment it runs; ten can only be seen if the stream
    // has already gone back.
    IAudioStream* s = AudioStream::Play(Clip(0.5), {.id = std::string("sfx"), .onComplete = [&] {
                                                        backInPoolWhenCalled = pool.InactiveCount() == 10u;
                                                        order.push_back("complete");
                                                    }});
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(pool.ActiveCount(), 1u);
    EXPECT_EQ(s->Group(), Groups().DefaultGroup()) << "a stream played without a group joins the default group";
    EXPECT_EQ(Groups().DefaultGroup()->GetStream("sfx"), s);
    // The clip lasts 0.5 seconds, which is 30 frames. After 29 it must still be playing, and the
    // next two cover its end.
    Frames(29);
    EXPECT_TRUE(order.empty());
    Frames(2);
    EXPECT_EQ(order, std::vector<std::string>{"complete"});
    EXPECT_TRUE(backInPoolWhenCalled);
    EXPECT_EQ(pool.ActiveCount(), 0u);
    EXPECT_EQ(Groups().DefaultGroup()->GetStream("sfx"), nullptr) << "back in the pool, out of its group";
    EXPECT_FALSE(s->Clip());
    Frames(5);
    EXPECT_EQ(order.size(), 1u) << "actions run once";
}

TEST_F(AudioStreamTest, CompletionActionMayPlayTheNextSoundOnTheSameStream) {
    Pool& pool = StreamPool();
    int ended = 0;
    IAudioStream* second = nullptr;
    // The action plays a new sound from within the first one's completion. That second sound has
    // no action of its own, so ended stays at 1.
    IAudioStream* first = AudioStream::Play(Clip(0.2), {.onComplete = [&] {
                                                            ++ended;
                                                            second = AudioStream::Play(Clip(0.2));
                                                        }});
    // The first sound ends at about 0.2 seconds and the second at about 0.4. At 0.3 one stream is
    // active, and at 0.6 none is.
    Seconds(0.3);
    ASSERT_EQ(ended, 1);
    EXPECT_EQ(second, first) << "last in, first out: the stream just returned is handed out again";
    EXPECT_EQ(pool.ActiveCount(), 1u);
    Seconds(0.3);
    EXPECT_EQ(pool.ActiveCount(), 0u) << "the second sound's return survived the first completion";
}

TEST_F(AudioStreamTest, PausedLoopingAndStoppedStreams) {
    Pool& pool = StreamPool();
    IAudioStream* looping = AudioStream::Play(Clip(0.25), {.loop = true});
    IAudioStream* paused = AudioStream::Play(Clip(0.5));
    // Brings the half-second clip to its middle, so that the pause leaves 0.25 seconds still to
    // play.
    Seconds(0.25);
    AudioContainerExtensions::SetPause(Groups().DefaultGroup(), true);
    Seconds(3.0);
    EXPECT_EQ(pool.ActiveCount(), 2u) << "a paused stream never ends";
    EXPECT_TRUE(paused->Source()->IsPaused());
    Groups().OnPause(false);
    EXPECT_TRUE(paused->Source()->IsPlaying());
    EXPECT_NEAR(paused->Source()->Time(), 0.25, 0.02) << "resumes where it stopped";
    // More than the 0.25 seconds that were left, so the one-shot ends and only the looping stream
    // remains active.
    Seconds(0.3);
    EXPECT_EQ(pool.ActiveCount(), 1u);
    Seconds(3.0);
    EXPECT_TRUE(looping->Source()->IsPlaying()) << "a looping stream never returns by itself";
    AudioStreamExtensions::Stop(looping);
    EXPECT_EQ(pool.ActiveCount(), 0u);

    AudioStreamExtensions::Stop(nullptr);
    EXPECT_EQ(AudioStreamExtensions::SetID(nullptr, "x"), nullptr);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "Stream not found."));
}

TEST_F(AudioStreamTest, GroupMuteAndPauseReachPlayingStreamsUnlessOverridden) {
    IAudioStream* normal = AudioStream::Play(Clip(5.0));
    IAudioStream* own = AudioStream::Play(Clip(5.0), {.overrideGroupFlags = Flag::Mute});
    IAudioStream* music = AudioStream::Play(Clip(5.0), {.group = Groups().MusicGroup()});
    AudioContainerExtensions::SetMute(Groups().DefaultGroup(), true);
    EXPECT_TRUE(normal->Source()->Mute());
    EXPECT_FALSE(own->Source()->Mute());
    EXPECT_FALSE(music->Source()->Mute());
    AudioContainerExtensions::SetMute(Groups().DefaultGroup(), false);
    EXPECT_FALSE(normal->Source()->Mute());

    // Pauses the default group only, which is why the music stream serves as the counterpart.
    Groups().OnPause(true);
    EXPECT_TRUE(normal->Source()->IsPaused());
    EXPECT_TRUE(music->Source()->IsPlaying()) << "music keeps playing";
}

TEST_F(AudioStreamTest, DisposedBuilderGivesItsStreamBack) {
    Pool& pool = StreamPool();
    {
        // GetBuilder() already takes a stream out of the pool, before anything is played. A
        // builder that is not played therefore has to give it back, through Dispose() or when it
        // goes out of scope.
        AudioStream::Builder builder = AudioStream::GetBuilder();
        builder.SetClip(Clip(1.0));
        EXPECT_EQ(pool.ActiveCount(), 1u);
        builder.Dispose();
        EXPECT_EQ(pool.ActiveCount(), 0u);
        // The stream is gone after Dispose(), so a late Play() has nothing to start and returns
        // null.
        EXPECT_EQ(builder.Play(), nullptr);
    }
    {
        AudioStream::Builder dropped = AudioStream::GetBuilder();
        EXPECT_EQ(pool.ActiveCount(), 1u);
    }
    EXPECT_EQ(pool.ActiveCount(), 0u) << "a builder dropped unplayed disposes itself";
    Frames(3);
    EXPECT_EQ(pool.ActiveCount(), 0u);
}

TEST_F(AudioStreamTest, ReusedStreamKeepsOneHandlerOnTheMasterLayer) {
    const size_t before = MasterLayer().OnVolumeChanged.Count();
    // Each clip lasts three frames and gets five, so it ends before the next starts and the same
    // stream is used again. A handler added on each use without removing the old one would raise
    // the count with each round.
    for (int i = 0; i < 20; ++i) {
        AudioStream::Play(Clip(0.05));
        Frames(5);
    }
    EXPECT_EQ(StreamPool().AllCount(), 10u);
    EXPECT_EQ(MasterLayer().OnVolumeChanged.Count(), before);
    EXPECT_EQ(MasterLayer().OnMute.Count(), before);
}

TEST_F(AudioStreamTest, MoreSoundsThanThePoolHoldsAndEmptyClips) {
    Pool& pool = StreamPool();
    // Two more than the ten made in advance; the pool grows and no sound is dropped.
    for (int i = 0; i < 12; ++i) AudioStream::Play(Clip(0.5));
    EXPECT_EQ(pool.AllCount(), 12u);
    IAudioStream* empty = AudioStream::Play(nullptr);
    ASSERT_NE(empty, nullptr);
    Frames(1);
    EXPECT_EQ(pool.ActiveCount(), 12u) << "a stream without a clip returns at its first check";
    Seconds(0.6);
    EXPECT_EQ(pool.ActiveCount(), 0u);
}

TEST_F(AudioStreamTest, SceneOwnedPlayerStreamsStayAndLeaveTheirGroupWhenDestroyed) {
    Engine::SceneObject* speaker = R().CreateObject("Speaker");
    auto* player = speaker->AddComponent<Engine::SoundPlayer>();
    int ended = 0;
    // With a source given, the stream lives on the speaker object and takes nothing from the pool.
    // Its end runs the action but neither deactivates the object nor removes the stream from its
    // group.
    IAudioStream* s = AudioStream::Play(Clip(0.1), {.source = player, .id = std::string("door"), .onComplete = [&] {
                                                        ++ended;
                                                    }});
    EXPECT_EQ(s->Source(), player);
    EXPECT_EQ(StreamPool().ActiveCount(), 0u);
    Seconds(0.2);
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(speaker->ActiveSelf()) << "the stream stays on its object after it ends";
    EXPECT_EQ(Groups().GetStream("door"), s);

    R().Destroy(speaker);
    EXPECT_EQ(Groups().GetStream("door"), nullptr);
    Frames(1);
    // The write reaches whatever still listens to the group, so a handler left behind by the
    // destroyed stream would be called here.
    AudioContainerExtensions::SetVolume(Groups().DefaultGroup(), 0.5f);
    EXPECT_TRUE(Groups().DefaultGroup()->GetStreams("door")->empty());
}
