#include <gtest/gtest.h>

#include <set>
#include <string>

#include "GameSceneFixture.h"
#include "app/Scenes.h"
#include "app/content/ContentSounds.h"
#include "app/content/GameAudio.h"
#include "app/content/GameSoundEvents.h"
#include "app/content/MusicComposer.h"
#include "appcore/audio/AudioContainerExtensions.h"
#include "appcore/audio/AudioGroupManager.h"
#include "appcore/audio/AudioStream.h"
#include "engine/PreferenceStore.h"
#include "engine/audio/SoundClip.h"
#include "engine/audio/SoundPlayer.h"
#include "engine/ui/RectTransform.h"
#include "game/climbers/Unit.h"
#include "game/climbers/UnitTiredness.h"
#include "game/climbers/UnitsMergeController.h"
#include "game/climbers/UnitsMovementController.h"
#include "game/interface/BuyClimberButton.h"
#include "game/interface/TapControl.h"
#include "game/flow/LevelManager.h"
#include "toolkit/UI/SettingsToggles.h"
#include "toolkit/UI/SimpleSettingsButton.h"

using Content::GameAudio;

namespace {
AppCore::IAudioGroup& Effects() { return *AppCore::AudioGroupManager::Instance()->DefaultGroup(); }
AppCore::IAudioGroup& MusicGroup() { return *AppCore::AudioGroupManager::Instance()->MusicGroup(); }

// A finger on an interface element: pressed and released over its middle.
void PressObject(Engine::Runtime& runtime, Engine::SceneObject& o) {
    const auto corners = Engine::RectTransform::On(o).WorldCorners();
    runtime.GetInput().PressPointer((glm::vec2(corners[0]) + glm::vec2(corners[2])) * 0.5f);
    runtime.StepFrames(1);
    runtime.GetInput().ReleasePointer();
    runtime.StepFrames(1);
}
template <class T>
void Press(Engine::Runtime& runtime) {
    auto* c = runtime.FindComponent<T>();
    ASSERT_NE(c, nullptr);
    PressObject(runtime, c->GetObject());
}

/// Counts the sounds of a clip that start: streams playing it now that were not the frame before.
class Starts {
public:
    explicit Starts(std::shared_ptr<Engine::SoundClip> clip) : _clip(std::move(clip)) {}
    void Look() {
        std::set<AppCore::IAudioStream*> now;
        if (auto streams = Effects().GetStreamsByClip(_clip))
            for (AppCore::IAudioStream* s : *streams) {
                now.insert(s);
                count += _before.count(s) ? 0 : 1;
            }
        _before = std::move(now);
    }
    int count = 0;

private:
    std::shared_ptr<Engine::SoundClip> _clip;
    std::set<AppCore::IAudioStream*> _before;
};

size_t Playing(const std::shared_ptr<Engine::SoundClip>& clip) {
    const auto streams = Effects().GetStreamsByClip(clip);
    return streams ? streams->size() : 0;
}
}  // namespace

// The game scene with its sounds, headless: the simulated device plays every stream by the clock.
class GameAudioTest : public GameSceneFixture {
protected:
    void SetUp() override {
        R().Prefs().SetInt("tutorial_compliete", 1);
        GameSceneFixture::SetUp();
    }
    GameAudio& Audio() { return *GameAudio::Instance(); }
    /// Frames until the music of the current look plays (composed a slice a frame).
    int FramesUntilMusic(int limit = 120) {
        int n = 0;
        while ((Audio().Composing() || !Audio().MusicStream()) && n < limit) {
            Frames(1);
            ++n;
        }
        return n;
    }
};

// The look's loop plays in the music group, looping, composed over a few frames and faded
// in; the music toggle (the music group's mute) silences it; a restart on the same level keeps
// it playing where it was; the next level's look brings its own loop, the old one fades out.
TEST_F(GameAudioTest, EachLookHasItsLoopInTheMusicGroup) {
    ASSERT_NE(GameAudio::Instance(), nullptr);
    const int frames = FramesUntilMusic();
    EXPECT_GT(frames, 3) << "composed a slice a frame, not in one";
    EXPECT_LT(frames, 60);
    AppCore::AudioStream* music = Audio().MusicStream();
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(MusicGroup().GetStream(std::string(GameAudio::kMusicID)), music);
    EXPECT_EQ(music->Clip()->Name(), Content::ContentSounds::Music(0)->Name());
    EXPECT_TRUE(music->Loop());
    Seconds(Content::ContentSounds::MusicLoopSeconds(0) + 1.0);
    EXPECT_TRUE(music->Source()->IsPlaying()) << "it loops";
    EXPECT_NEAR(music->CombinedVolume(), 1.0f, 1e-4f) << "faded in";

    // The music toggle of the settings panel.
    Press<QuickPrototyping::UI::SimpleSettingsButton>(R());
    Seconds(1.0);
    Press<QuickPrototyping::UI::MusicToggle>(R());
    EXPECT_TRUE(music->Source()->Mute()) << "the music toggle switches the music";
    EXPECT_EQ(R().Prefs().GetInt("AudioSettingsManager.IsMusicMuted", 0), 1);
    Press<QuickPrototyping::UI::MusicToggle>(R());
    EXPECT_FALSE(music->Source()->Mute());
    EXPECT_EQ(R().Prefs().GetInt("AudioSettingsManager.IsMusicMuted", 1), 0);

    const double at = music->Source()->Time();
    R().LoadScene("Game");
    Frames(3);
    EXPECT_EQ(Audio().MusicStream(), music) << "a restart keeps the music";
    EXPECT_GT(music->Source()->Time(), at) << "and it plays on";

    Level().PrefsContainer().SetLevel(6);
    R().LoadScene("Game");
    Frames(2);
    // Level 7 (stored as 6): the second look in its second form, as the scenery shows it.
    EXPECT_EQ(Audio().MusicLook(), 1);
    EXPECT_EQ(Audio().MusicVariant(), 1);
    FramesUntilMusic();
    AppCore::AudioStream* next = Audio().MusicStream();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, music);
    EXPECT_EQ(next->Clip()->Name(), Content::MusicComposer::Name(1, 1));
    Seconds(GameAudio::kMusicFadeOut + 0.5);
    EXPECT_FALSE(music->Source()->IsPlaying()) << "the old look's loop has faded out and stopped";
    const auto loops = MusicGroup().GetStreams(std::string(GameAudio::kMusicID));
    ASSERT_TRUE(loops);
    EXPECT_EQ(loops->size(), 1u);
}

// Taps on the rock while climbing each play the tock, at pitches that keep changing; the same
// presses before the climb are silent.
TEST_F(GameAudioTest, TapsOnTheRockPlayAVaryingTock) {
    R().GetInput().PressPointer({540.0f, 900.0f});
    Frames(1);
    R().GetInput().ReleasePointer();
    Frames(1);
    EXPECT_EQ(Playing(Audio().TapClip()), 0u) << "no tap before the climb";
    Level().Play();
    std::set<float> pitches;
    float last = 0.0f;
    for (int i = 0; i < 24; ++i) {
        R().GetInput().PressPointer({540.0f, 900.0f});
        Frames(1);
        EXPECT_EQ(Playing(Audio().TapClip()), 1u) << "tap " << i;
        const float pitch = Audio().LastTapPitch();
        EXPECT_NE(pitch, last) << "the same note twice running drones";
        last = pitch;
        pitches.insert(pitch);
        R().GetInput().ReleasePointer();
        Frames(7);  // about 7 taps a second: each tock has ended before the next
    }
    EXPECT_GE(pitches.size(), 4u);
    // A tap of the autoplayer or a replay goes to the tap control directly: heard the same.
    Frames(10);
    ASSERT_EQ(Playing(Audio().TapClip()), 0u);
    R().FindComponent<Game::TapControl>()->Tap();
    EXPECT_EQ(Playing(Audio().TapClip()), 1u);
}

// Holds pay with a coin sound, no more often than the coin interval; purchases and refused
// purchases have their own sounds; a disabled button gives no click.
TEST_F(GameAudioTest, MoneyAndPurchasesSound) {
    R().Prefs().SetInt("Money", 100000);
    R().LoadScene("Game");
    Frames(2);
    Press<Game::BuyClimberButton>(R());
    EXPECT_EQ(Playing(Audio().PurchaseClip()), 1u);
    EXPECT_EQ(Playing(Audio().RefusedClip()), 0u);
    Seconds(1.0);

    R().Prefs().SetInt("Money", 0);
    R().LoadScene("Game");
    Frames(2);
    Press<Game::BuyClimberButton>(R());
    EXPECT_EQ(Playing(Audio().RefusedClip()), 1u) << "a press on a button the balance keeps disabled";
    EXPECT_EQ(Playing(Audio().PurchaseClip()), 0u);
    EXPECT_EQ(R().Prefs().GetInt("Money", -1), 0);

    Level().Play();
    R().GetInput().SetKeyHeld(Engine::Key::Space, true);
    int paid = 0;
    Starts coins(Audio().CoinClip());
    const int before = Level().MoneyObserver().Money();
    Level().MoneyObserver().OnMoneyAdd.AddUnowned([&](int) { ++paid; });
    for (int i = 0; i < 180; ++i) {
        Frames(1);
        coins.Look();
    }
    R().GetInput().SetKeyHeld(Engine::Key::Space, false);
    EXPECT_GT(Level().MoneyObserver().Money(), before);
    EXPECT_GT(coins.count, 0) << "holds pay with a coin";
    EXPECT_LE(coins.count, paid);
    EXPECT_LE(coins.count, static_cast<int>(3.0 / GameAudio::kCoinInterval) + 1) << "coins chatter";
}

// The warning sounds once when the climber at the back turns red, again only after it rested.
TEST_F(GameAudioTest, TheBackClimberTurningRedWarnsOnce) {
    Level().UnitsMergeController()->TrySpawnUnit(1);
    Level().Play();
    Frames(2);
    const auto& team = Level().UnitsMovementController()->Units();
    ASSERT_EQ(team.size(), 2u);
    Game::UnitTiredness* back = team[1]->Tiredness();
    ASSERT_NE(back, nullptr);
    Starts warnings(Audio().TiredClip());
    auto step = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            warnings.Look();
        }
    };
    back->AddValue(0.5f);
    step(5);
    EXPECT_EQ(warnings.count, 0);
    back->AddValue(0.25f);
    step(5);
    EXPECT_EQ(warnings.count, 1) << "turned red";
    back->AddValue(0.1f);
    step(60);
    EXPECT_EQ(warnings.count, 1) << "once";
    back->RemoveValue(0.5f, false);
    step(2);
    back->AddValue(0.4f);
    step(5);
    EXPECT_EQ(warnings.count, 2) << "red again after a rest";
}

// The win plays its stinger with the music ducked under it, then the music comes back; a loss
// plays the lose stinger.
TEST_F(GameAudioTest, WinAndLoseStingers) {
    FramesUntilMusic();
    AppCore::AudioStream* music = Audio().MusicStream();
    ASSERT_NE(music, nullptr);
    Seconds(GameAudio::kMusicFadeIn + 0.1);
    Level().Play();
    Level().Win();
    Frames(1);
    EXPECT_EQ(Playing(Audio().WinClip()), 1u);
    EXPECT_EQ(Playing(Audio().LoseClip()), 0u);
    Seconds(GameAudio::kDuckFade + 0.1);
    EXPECT_NEAR(music->CombinedVolume(), GameAudio::kDuckLevel, 1e-3f) << "ducked under the stinger";
    Seconds(Audio().WinClip()->Length() + GameAudio::kUnduckFade);
    EXPECT_NEAR(music->CombinedVolume(), 1.0f, 1e-3f) << "back after it";
    EXPECT_FLOAT_EQ(MusicGroup().Settings().Volume(), 1.0f) << "the player's music volume is not touched";
    EXPECT_EQ(R().Prefs().GetFloat("AudioSettingsManager.MusicVolume", 1.0f), 1.0f);

    R().LoadScene("Game");
    Frames(2);
    Level().Play();
    Level().Lose();
    Frames(1);
    EXPECT_EQ(Playing(Audio().LoseClip()), 1u);
    EXPECT_EQ(Playing(Audio().WinClip()), 0u);
}

// With the sound toggle off the effects are silent; the music plays on.
TEST_F(GameAudioTest, TheSoundToggleMutesTheEffectsNotTheMusic) {
    FramesUntilMusic();
    AppCore::AudioContainerExtensions::SetMute(&Effects(), true);
    Level().Play();
    R().GetInput().PressPointer({540.0f, 900.0f});
    Frames(1);
    const auto taps = Effects().GetStreamsByClip(Audio().TapClip());
    ASSERT_TRUE(taps && taps->size() == 1u);
    EXPECT_TRUE(taps->front()->Source()->Mute());
    EXPECT_FALSE(Audio().MusicStream()->Source()->Mute());
}
