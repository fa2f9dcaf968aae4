#pragma once
#include <cstdint>
#include <memory>

#include "engine/Component.h"
#include "engine/EngineObject.h"
#include "engine/StaticReset.h"

namespace Engine {
class Runtime;
class SoundClip;
}  // namespace Engine

namespace AppCore {
class AudioStream;
}

namespace Content {

class MusicComposer;

/// The game's music and the effects beyond the three of SFXManager: one holder that survives
/// scene changes (made by Ensure on the first scene, like the audio services), so the music
/// plays on across restarts and the clips are made once. Effects go through pooled streams of
/// the default group, the music through one looping stream of the music group: the sound and
/// music toggles and the master settings rule them as they rule every stream.
///
/// Music: one calm loop per level look, composed a few notes a frame when the look changes
/// (MusicComposer), then faded in over the last one. Fades and ducking act on the music
/// stream's own layer in real time, never on the group's, whose volume is the player's stored
/// setting. Random choices (tap pitches) come from a sequence of its own, never the game's.
class GameAudio : public Engine::Component {
public:
    /// The live holder, or nullptr. Transient, do not store.
    static GameAudio* Instance() { return _instance.Get(); }
    /// The live holder, made on a scene object of its own ("GameAudio", kept across scene
    /// changes) when there is none.
    static GameAudio& Ensure(Engine::Runtime& runtime);

    /// Stream id of the music loop (in the music group).
    static constexpr const char* kMusicID = "Music";
    /// Shortest time between two coin sounds (seconds of real time): a climbing team takes
    /// several holds a second and must not chatter.
    static constexpr double kCoinInterval = 0.15;
    /// Music level under a stinger (a factor of its own volume) and its fades (seconds).
    static constexpr float kDuckLevel = 0.3f;
    static constexpr float kDuckFade = 0.25f;
    static constexpr float kUnduckFade = 1.5f;
    static constexpr float kMusicFadeIn = 2.0f;
    static constexpr float kMusicFadeOut = 1.5f;
    /// Notes composed per frame while a new look's music is being written (about 0.5 ms each).
    static constexpr int kNotesPerFrame = 2;

    /// A tap on the rock: the tock at one of five pentatonic pitches, never the same twice
    /// running, a little higher the faster the team goes (speed multiplier 0..1).
    void PlayTap(float speedMultiplier);
    /// Money from a hold; skipped when the last coin was under kCoinInterval ago.
    void PlayCoin();
    /// The climber at the back has turned red.
    void PlayTiredWarning();
    /// The summit reached; the music ducks under it.
    void PlayWin();
    /// Every climber spent; the music ducks under it.
    void PlayLose();
    void PlayPurchase();
    void PlayRefusedPurchase();

    /// Plays the music of this level look (0..4, wrapped) in this form (0..3, wrapped) from
    /// now on; the same again changes nothing. The first frames compose it; then it fades in
    /// over the old one.
    void SetMusicLook(int look, int variant = 0);
    /// The music of a saved level: its look (level mod 5) in the form of its round through
    /// the five looks, as the scenery does.
    void SetMusicForLevel(int level);
    /// The look and form asked for last; -1 before any.
    int MusicLook() const { return _look; }
    int MusicVariant() const { return _variant; }
    /// The music loop playing now, or nullptr (none yet, still composing).
    AppCore::AudioStream* MusicStream() const;
    /// Whether a new look's music is still being composed.
    bool Composing() const { return _composer != nullptr; }
    /// The pitch the last tap was played at (for tests and tools).
    float LastTapPitch() const { return _lastTapPitch; }

    /// The clips (transient views, do not store past the holder's life).
    const std::shared_ptr<Engine::SoundClip>& TapClip() const { return _tap; }
    const std::shared_ptr<Engine::SoundClip>& CoinClip() const { return _coin; }
    const std::shared_ptr<Engine::SoundClip>& TiredClip() const { return _tired; }
    const std::shared_ptr<Engine::SoundClip>& WinClip() const { return _win; }
    const std::shared_ptr<Engine::SoundClip>& LoseClip() const { return _lose; }
    const std::shared_ptr<Engine::SoundClip>& PurchaseClip() const { return _purchase; }
    const std::shared_ptr<Engine::SoundClip>& RefusedClip() const { return _refused; }

    GameAudio();
    ~GameAudio() override;

protected:
    void OnCreate() override;
    void Update() override;

private:
    void Play(const std::shared_ptr<Engine::SoundClip>& clip, float pitch = 1.0f);
    void StartMusic(std::shared_ptr<Engine::SoundClip> clip);
    /// Ducks the music for `seconds` (the stinger's length), then brings it back.
    void Duck(double seconds);
    std::uint32_t NextRandom();

    static inline Engine::Ref<GameAudio> _instance;
    static inline Engine::StaticReset _resetInstance{_instance};

    std::shared_ptr<Engine::SoundClip> _tap, _coin, _tired, _win, _lose, _purchase, _refused;
    std::unique_ptr<MusicComposer> _composer;
    std::shared_ptr<Engine::SoundClip> _music;
    Engine::Ref<AppCore::AudioStream> _musicStream;
    int _look = -1;
    int _variant = -1;
    double _lastCoin = -1e9;
    double _unduckAt = -1.0;  // real time at which the music comes back; < 0 when not ducked
    int _lastTapStep = -1;
    float _lastTapPitch = 1.0f;
    std::uint32_t _random = 0x9E3779B9u;
};

}  // namespace Content
