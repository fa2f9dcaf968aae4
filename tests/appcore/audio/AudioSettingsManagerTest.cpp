/*
 * Checks that mute and volume of the master layer, the music group and the default group survive a
 * restart. A write to a layer raises its event, and the settings manager stores the new value in
 * the preferences in response. When the services are created again, the stored values go back into
 * the layers and from there into the streams that are played. Changes to the store must therefore
 * be made before CreateServices() to have an effect.
 */
#include <gtest/gtest.h>

#include <limits>

#include "AudioTestSupport.h"
#include "appcore/audio/AudioContainerExtensions.h"
#include "appcore/audio/AudioStream.h"
#include "engine/PreferenceStore.h"

using namespace AppCore;
using Keys = AudioSettingsManager;

class AudioSettingsManagerTest : public AudioFixture {
protected:
    // Goes through R() on each call, so the test keeps no reference to a store across Relaunch().
    Engine::PreferenceStore& Prefs() { return R().Prefs(); }
};

TEST_F(AudioSettingsManagerTest, FirstLaunchReadsDefaultsAndWritesNothing) {
    // The fixture's constructor has already created the services, so an empty store here shows
    // that starting them wrote nothing.
    EXPECT_TRUE(Prefs().Entries().empty());
    EXPECT_FALSE(Master().IsMusicMuted());
    EXPECT_FLOAT_EQ(Master().MusicVolume(), 1.0f);
    EXPECT_FALSE(Groups().MusicGroup()->Settings().Mute());
    EXPECT_FLOAT_EQ(MasterLayer().Volume(), 1.0f);
}

TEST_F(AudioSettingsManagerTest, EveryChangeOfTheSixValuesIsStoredAtOnce) {
    IAudioGroup* music = Groups().MusicGroup();
    IAudioGroup* sound = Groups().DefaultGroup();
    AudioContainerExtensions::SetMute(sound, true);
    // The fallback -1 is no legal value, so a key that was never written cannot pass for a stored
    // 0 or 1.
    EXPECT_EQ(Prefs().GetInt(Keys::IsDefaultMutedKey, -1), 1);
    AudioContainerExtensions::SetMute(sound, false);
    EXPECT_EQ(Prefs().GetInt(Keys::IsDefaultMutedKey, -1), 0);
    AudioContainerExtensions::SetVolume(music, 0.3f);
    EXPECT_FLOAT_EQ(Prefs().GetFloat(Keys::MusicVolumeKey, -1), 0.3f);
    AudioContainerExtensions::SetMute(music, true);
    EXPECT_EQ(Prefs().GetInt(Keys::IsMusicMutedKey, -1), 1);
    MasterLayer().SetMute(true);
    MasterLayer().SetVolume(0.7f);
    EXPECT_EQ(Prefs().GetInt(Keys::IsMasterMutedKey, -1), 1);
    EXPECT_FLOAT_EQ(Prefs().GetFloat(Keys::MasterVolumeKey, -1), 0.7f);
    LayerOf(sound).Reset();
    EXPECT_FLOAT_EQ(Prefs().GetFloat(Keys::DefaultVolumeKey, -1), 1.0f) << "a reset writes the volume too";

    // All six keys have been written by now, so a higher count after the next three writes could
    // only come from pitch or pause.
    const size_t keys = Prefs().Entries().size();
    MasterLayer().SetPitch(2.0f);
    MasterLayer().SetPause(true);
    LayerOf(music).SetPitch(0.5f);
    EXPECT_EQ(Prefs().Entries().size(), keys) << "pitch and pause are never stored";
}

TEST_F(AudioSettingsManagerTest, FadeStoresEveryStepAndKeepsTheLastWhenStopped) {
    IAudioGroup* sound = Groups().DefaultGroup();
    int writes = 0;
    // The manager subscribed when the services were created, so this later listener runs after it
    // and must already find the new value in the store.
    sound->Settings().OnVolumeChanged.AddUnowned([&](float v) {
        ++writes;
        EXPECT_FLOAT_EQ(Prefs().GetFloat(Keys::DefaultVolumeKey, -1), v) << "stored before later listeners run";
    });
    AudioContainerExtensions::TweenVolume(sound, 0.0f, 2.0f);
    // Half of the two-second fade, about 60 frames with one write each; the limit of 59 leaves
    // room for one frame.
    Seconds(1.0);
    AudioContainerExtensions::StopVolumeTween(sound);
    EXPECT_GE(writes, 59);
    const float reached = sound->Settings().Volume();
    EXPECT_GT(reached, 0.0f);
    // The remaining half passes without a further write, so the store keeps the value at which the
    // fade was stopped.
    Seconds(1.0);
    EXPECT_FLOAT_EQ(Prefs().GetFloat(Keys::DefaultVolumeKey, -1), reached);
}

TEST_F(AudioSettingsManagerTest, StoredValuesAreAppliedAtTheNextStart) {
    UseStoreFile();
    // Relaunch() alone brings up no services. The stored values reach the layers once
    // CreateServices() has run.
    auto startOver = [&] {
        Relaunch();
        CreateServices();
    };
    // The fixture's own services were created before UseStoreFile(), so the test begins with a
    // fresh set.
    startOver();
    AudioContainerExtensions::SetVolume(Groups().MusicGroup(), 0.3f);
    AudioContainerExtensions::SetMute(Groups().MusicGroup(), true);
    AudioContainerExtensions::SetVolume(Groups().DefaultGroup(), 0.6f);
    MasterLayer().SetVolume(0.5f);

    startOver();
    EXPECT_FLOAT_EQ(Groups().MusicGroup()->Settings().Volume(), 0.3f);
    EXPECT_TRUE(Groups().MusicGroup()->Settings().Mute());
    EXPECT_FALSE(Groups().DefaultGroup()->Settings().Mute());
    EXPECT_FLOAT_EQ(Groups().DefaultGroup()->Settings().Volume(), 0.6f);
    EXPECT_FLOAT_EQ(MasterLayer().Volume(), 0.5f);
    IAudioStream* theme = AudioStream::Play(Clip(5.0), {.group = Groups().MusicGroup()});
    EXPECT_TRUE(theme->Source()->Mute()) << "music streams start muted";
    // The music group's 0.3 times the master's 0.5. Mute is a separate flag and does not turn the
    // volume into 0.
    EXPECT_FLOAT_EQ(theme->Source()->Volume(), 0.15f);
    IAudioStream* effect = AudioStream::Play(Clip(5.0));
    // The default group's 0.6 times the master's 0.5.
    EXPECT_FLOAT_EQ(effect->Source()->Volume(), 0.3f);

}

TEST_F(AudioSettingsManagerTest, OddStoredValuesFallBack) {
    // The odd values must be in the store before the services start and read it. They cover an
    // integer other than 0 and 1, a float that is not a number, and a text under a key that is
    // read as a float.
    Relaunch();
    R().Prefs().SetInt(Keys::IsMasterMutedKey, 2);
    R().Prefs().SetFloat(Keys::MasterVolumeKey, std::numeric_limits<float>::quiet_NaN());
    R().Prefs().SetString(Keys::MusicVolumeKey, "loud");
    CreateServices();
    EXPECT_FALSE(MasterLayer().Mute()) << "only a stored 1 reads true";
    EXPECT_FLOAT_EQ(MasterLayer().Volume(), 1.0f);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning,
                             "AudioSettingsManager.MasterVolume holds a value that is not a number; using 1"));
    EXPECT_FLOAT_EQ(Groups().MusicGroup()->Settings().Volume(), 1.0f);
}

// Uses no fixture, because AudioFixture would create the services that have to be missing here.
// The log capture comes before the runtime so that it is in place for the messages.
TEST(AudioServicesTest, HotInstancesAndDuplicates) {
    Engine::LogCapture log;
    Engine::Runtime runtime;
    // A stream played before boot brings up every service it needs.
    IAudioStream* s = AudioStream::Play(Engine::SoundClip::FromFloat("c", std::vector<float>(100, 0.0f), 1, 1000));
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Info, "AudioStreamManager wasn't created. Creating hot instance."));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Info, "AudioSettingsManager wasn't created. Creating hot instance."));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Info, "AudioGroupManager wasn't created. Creating hot instance."));
    EXPECT_EQ(AudioGroupManager::FindInstance()->GetObject().Name(), "AudioGroupManager_HOT_INSTANCE");
    EXPECT_EQ(s->Group(), AudioGroupManager::Instance()->DefaultGroup());

    // The boot sequence's own services come second and are removed.
    auto* dup = runtime.CreateObject("AudioSettingsManager")->AddComponent<AudioSettingsManager>();
    EXPECT_FALSE(dup->IsAlive());
    EXPECT_EQ(AudioSettingsManager::FindInstance()->GetObject().Name(), "AudioSettingsManager_HOT_INSTANCE");
}
