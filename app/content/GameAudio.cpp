/*
 * Plays one-shot effects and keeps one looping music track. The effect clips are made once, on
 * creation. A music request only sets up a composer; Update advances it a slice per frame, and the
 * finished clip then cross-fades with the old track, which plays on until that moment. Win and
 * lose stingers lower the music until a real-time deadline, which Update checks to bring it back.
 */
#include "app/content/GameAudio.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "app/content/ContentSounds.h"
#include "app/content/MusicComposer.h"
#include "appcore/audio/AudioGroupManager.h"
#include "appcore/audio/AudioSettingsLayer.h"
#include "appcore/audio/AudioStream.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/audio/SoundClip.h"
#include "engine/tween/Tween.h"

namespace Content {
namespace {
AppCore::AudioSettingsLayer* OwnLayer(AppCore::AudioStream* stream) {
    // Null for a missing stream or another settings type; Fade then does nothing and never runs
    // `done`.
    return stream ? dynamic_cast<AppCore::AudioSettingsLayer*>(&stream->Settings()) : nullptr;
}

// A fade of a stream's own volume on real time: pausing the game must not hold the music.
void Fade(AppCore::AudioStream* stream, float to, float seconds, std::function<void()> done = {}) {
    AppCore::AudioSettingsLayer* layer = OwnLayer(stream);
    if (!layer) return;
    Engine::Tween t = layer->TweenVolume(to, seconds);
    t.SetUpdate(Engine::UpdateType::Normal, true).SetEase(Engine::Ease::Linear);
    if (done) t.OnComplete(std::move(done));
}
}  // namespace

GameAudio::GameAudio() = default;
GameAudio::~GameAudio() = default;

GameAudio& GameAudio::Ensure(Engine::Runtime& runtime) {
    if (GameAudio* live = Instance()) return *live;
    return *runtime.CreateObject("GameAudio")->AddComponent<GameAudio>();
}

void GameAudio::OnCreate() {
    // A second instance removes its own object and returns before making any clips, so the first
    // stays in charge.
    if (GameAudio* live = _instance.Get(); live && live != this) {
        GetRuntime().Destroy(&GetObject());
        return;
    }
    _instance = this;
    GetObject().MarkPersistent();
    _tap = ContentSounds::TapTock();
    _coin = ContentSounds::CoinPing();
    _tired = ContentSounds::TiredWarning();
    _win = ContentSounds::WinStinger();
    _lose = ContentSounds::LoseStinger();
    _purchase = ContentSounds::Purchase();
    _refused = ContentSounds::PurchaseRefused();
}

std::uint32_t GameAudio::NextRandom() {
    _random = _random * 1664525u + 1013904223u;
    // The low bits of such a generator repeat after short cycles, and callers take small
    // remainders, so they are dropped.
    return _random >> 8;
}

void GameAudio::Play(const std::shared_ptr<Engine::SoundClip>& clip, float pitch) {
    if (!clip) return;
    AppCore::AudioStream::Play(clip, {.volume = 1.0f, .pitch = pitch});
}

void GameAudio::PlayTap(float speedMultiplier) {
    // Five steps of a pentatonic scale: any order of them sounds like a tune, never a drone.
    static constexpr std::array<float, 5> kSteps = {1.0f, 1.125f, 1.25f, 1.5f, 1.6667f};
    int step = static_cast<int>(NextRandom() % kSteps.size());
    // A repeat moves on by 1 to 4 places, never back onto itself: step 3 with remainder 2 gives 6
    // % 5 = 1.
    if (step == _lastTapStep) step = (step + 1 + static_cast<int>(NextRandom() % (kSteps.size() - 1))) % 5;
    _lastTapStep = step;
    // Clamping would let NaN through, so non-finite speeds count as 0. Speed 0.5 on step 1.5 gives
    // 1.5 * 0.975 = 1.4625.
    const float speed = std::isfinite(speedMultiplier) ? std::clamp(speedMultiplier, 0.0f, 1.0f) : 0.0f;
    _lastTapPitch = kSteps[static_cast<size_t>(step)] * (0.9f + 0.15f * speed);
    Play(_tap, _lastTapPitch);
}

void GameAudio::PlayCoin() {
    const double now = GetRuntime().GetTime().RealTime();
    // Coins that come too soon are dropped, not queued, and leave the time of the last one
    // unchanged.
    if (now - _lastCoin < kCoinInterval) return;
    _lastCoin = now;
    static constexpr std::array<float, 3> kPitches = {1.0f, 1.0595f, 1.1225f};
    Play(_coin, kPitches[NextRandom() % kPitches.size()]);
}

void GameAudio::PlayTiredWarning() { Play(_tired); }

void GameAudio::PlayWin() {
    Play(_win);
    // Ducks for the stinger's length; with no clip the deadline is now, so the next Update lifts
    // it.
    Duck(_win ? _win->Length() : 0.0);
}

void GameAudio::PlayLose() {
    Play(_lose);
    Duck(_lose ? _lose->Length() : 0.0);
}

void GameAudio::PlayPurchase() { Play(_purchase); }
void GameAudio::PlayRefusedPurchase() { Play(_refused); }

AppCore::AudioStream* GameAudio::MusicStream() const {
    AppCore::AudioStream* s = _musicStream.Get();
    // A pooled stream that someone stopped may be playing another sound by now.
    if (!s || !_music || s->Clip() != _music || s->ID() != std::optional<std::string>(kMusicID)) return nullptr;
    return s;
}

void GameAudio::SetMusicLook(int look, int variant) {
    const int n = ContentSounds::kMusicLooks, v = MusicComposer::kVariants;
    // The second remainder wraps negatives into range: -1 with five looks gives 4.
    look = ((look % n) + n) % n;
    variant = ((variant % v) + v) % v;
    // Asking again for the current choice neither restarts the track nor the composing.
    if (look == _look && variant == _variant) return;
    _look = look;
    _variant = variant;
    // Replaces an unfinished composer, so only the latest request gets to play.
    _composer = std::make_unique<MusicComposer>(look, variant);
}

void GameAudio::SetMusicForLevel(int level) {
    const int safe = std::max(level, 0);  // a stored level below 0 plays as the first
    const int n = ContentSounds::kMusicLooks;
    // With five looks, level 12 gives look 2, variant 2.
    SetMusicLook(safe % n, safe / n);
}

void GameAudio::StartMusic(std::shared_ptr<Engine::SoundClip> clip) {
    if (AppCore::AudioStream* old = MusicStream()) {
        Engine::Ref<AppCore::AudioStream> ref(old);
        std::shared_ptr<Engine::SoundClip> oldClip = _music;
        // The fade ends later, when the stream may be gone or reused; it is stopped only if it
        // still holds the old clip.
        Fade(old, 0.0f, kMusicFadeOut, [ref, oldClip] {
            if (AppCore::AudioStream* s = ref.Get(); s && s->Clip() == oldClip) s->Stop();
        });
    }
    // Set only after the old stream is looked up, because MusicStream matches against this clip.
    _music = std::move(clip);
    AppCore::IAudioStream* stream = AppCore::AudioStream::Play(
        _music, {.volume = 0.0f, .group = AppCore::AudioGroupManager::Instance()->MusicGroup(), .id = std::string(kMusicID),
                 .loop = true});
    _musicStream = dynamic_cast<AppCore::AudioStream*>(stream);
    // A track that starts during a duck rises only to the ducked level; Update raises it later.
    Fade(_musicStream.Get(), _unduckAt >= 0.0 ? kDuckLevel : 1.0f, kMusicFadeIn);
}

void GameAudio::Duck(double seconds) {
    // A newer duck replaces the deadline instead of adding to it.
    _unduckAt = GetRuntime().GetTime().RealTime() + seconds;
    Fade(MusicStream(), kDuckLevel, kDuckFade);
}

void GameAudio::Update() {
    if (_composer && _composer->Compose(kNotesPerFrame)) {
        std::shared_ptr<Engine::SoundClip> clip = _composer->TakeClip();
        _composer.reset();
        StartMusic(std::move(clip));
    }
    if (_unduckAt >= 0.0 && GetRuntime().GetTime().RealTime() >= _unduckAt) {
        // A negative value means no duck is pending, so the fade back starts just once.
        _unduckAt = -1.0;
        Fade(MusicStream(), 1.0f, kUnduckFade);
    }
}

}  // namespace Content
