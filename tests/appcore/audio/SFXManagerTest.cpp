/*
 * Covers the holder of the game's effect clips, the way those clips are played, and the generated
 * clips themselves. The holder is a single instance that outlives scene changes and hands out
 * clips; playing one takes a pooled stream in the default group, so the group's mute and volume
 * apply to it. The clip checks need only a runtime, without the audio services.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "AudioTestSupport.h"
#include "appcore/audio/AudioClipExtensions.h"
#include "appcore/audio/AudioContainerExtensions.h"
#include "appcore/audio/GameSounds.h"
#include "appcore/audio/SFXManager.h"
#include "engine/Random.h"

using namespace AppCore;
using Game::SFXManager;

class SFXManagerTest : public AudioFixture {
protected:
    // The clips are set even when the new holder has just lost to an earlier one. The returned
    // pointer may thus belong to a component that is no longer alive, so ask IsAlive() where a
    // second holder is possible.
    SFXManager* MakeHolder(const char* name) {
        Engine::SceneObject* o = R().CreateObject(name);
        auto* sfx = o->AddComponent<SFXManager>();
        sfx->UseBuiltInClips();
        return sfx;
    }
};

TEST_F(SFXManagerTest, FirstHolderWinsAndSurvivesSceneChanges) {
    // Unlike the audio services, the holder is not created on demand: without one, Instance()
    // returns null.
    EXPECT_EQ(SFXManager::Instance(), nullptr);
    SFXManager* first = MakeHolder("SFX");
    EXPECT_EQ(SFXManager::Instance(), first);
    EXPECT_TRUE(first->GetObject().IsPersistent());
    SFXManager* second = MakeHolder("SFX (2)");
    EXPECT_FALSE(second->IsAlive()) << "a second holder removes its own object";
    EXPECT_EQ(SFXManager::Instance(), first);

    // The instance must be gone at once, with no frame in between, so that the next holder can
    // take its place.
    R().Destroy(&first->GetObject());
    EXPECT_EQ(SFXManager::Instance(), nullptr) << "a destroyed holder counts as absent";
    SFXManager* third = MakeHolder("SFX (3)");
    EXPECT_EQ(SFXManager::Instance(), third);
}

TEST_F(SFXManagerTest, EffectsPlayOnPooledStreamsInTheDefaultGroup) {
    SFXManager* sfx = MakeHolder("SFX");
    // Two climbers falling in one frame: two streams, each with its own pitch.
    const float pitchA = Engine::Random::Range(0.9f, 1.1f);
    const float pitchB = Engine::Random::Range(0.9f, 1.1f);
    AudioClipExtensions::Play(sfx->FallClip(), 0.25f, pitchA);
    AudioClipExtensions::Play(sfx->FallClip(), 0.25f, pitchB);
    AudioClipExtensions::Play(sfx->ButtonClick());

    IAudioGroup* sound = Groups().DefaultGroup();
    // The list is in join order, so falls[0] is the stream played with pitchA.
    auto falls = *sound->GetStreamsByClip(sfx->FallClip());
    ASSERT_EQ(falls.size(), 2u);
    EXPECT_NE(falls[0], falls[1]);
    EXPECT_FLOAT_EQ(falls[0]->Settings().Pitch(), pitchA);
    EXPECT_FLOAT_EQ(falls[1]->Settings().Pitch(), pitchB);
    EXPECT_FLOAT_EQ(falls[0]->Source()->Volume(), 0.25f);
    EXPECT_FALSE(falls[0]->Loop());
    EXPECT_EQ(falls[0]->Source()->SpatialBlend(), 0.0f);
    IAudioStream* click = sound->GetStreamByClip(std::optional<std::string>("ButtonClick"));
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(StreamPool().ActiveCount(), 3u);

    // The lowest pitch, 0.9, stretches a clip to about 1.11 times its length. A clip of 0.5
    // seconds would then last 0.556 seconds, and the wait would be 0.6.
    Seconds(sfx->FallClip()->Length() * 1.1 + 0.05);
    EXPECT_EQ(StreamPool().ActiveCount(), 0u) << "every effect returns to the pool when it ends";

    // Sound toggle off: effects play silently.
    AudioContainerExtensions::SetMute(sound, true);
    AudioClipExtensions::Play(sfx->MergeButtonClick());
    EXPECT_TRUE(sound->GetStreamByClip(sfx->MergeButtonClick())->Source()->Mute());
}

TEST(GameSoundsTest, ClipsAreShortAudibleAndDistinct) {
    Engine::Runtime runtime;
    // maxLength is in seconds and keeps the effects short; the lower limit of 0.02 below is common
    // to all three.
    struct Case {
        std::shared_ptr<Engine::SoundClip> clip;
        const char* name;
        double maxLength;
    };
    const Case cases[] = {{Game::GameSounds::ButtonClick(), "ButtonClick", 0.1},
                          {Game::GameSounds::MergeButtonClick(), "MergeButtonClick", 0.15},
                          {Game::GameSounds::FallClip(), "FallClip", 0.5}};
    for (const Case& c : cases) {
        ASSERT_TRUE(c.clip);
        EXPECT_EQ(c.clip->Name(), c.name);
        EXPECT_GT(c.clip->Length(), 0.02);
        EXPECT_LT(c.clip->Length(), c.maxLength);
        float peak = 0.0f;
        // Takes the absolute value, so negative swings count too. The peak has to be above 0.2 to
        // be heard and must not go beyond 1, the full scale of float samples.
        for (float s : c.clip->Samples()) peak = std::max(peak, std::fabs(s));
        EXPECT_GT(peak, 0.2f) << c.name;
        EXPECT_LE(peak, 1.0f) << c.name << " never clips";
        // A first sample far from zero would be heard as a click.
        EXPECT_LT(std::fabs(c.clip->Samples().front()), 0.01f) << c.name << " starts without a jump";
    }
    // Asks for the clip a second time and compares it sample by sample with the first.
    EXPECT_EQ(Game::GameSounds::FallClip()->Samples(), cases[2].clip->Samples()) << "deterministic";
}
