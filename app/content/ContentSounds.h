#pragma once
#include <memory>
#include <vector>

namespace Engine {
class SoundClip;
}

namespace Content {

/// The game's sounds and music, synthesized here (mono, 22050 Hz): quiet, never harsh. Each
/// call makes a new clip with the same samples (nothing random leaks out of or into the game).
///
/// Loudness: every clip is mastered to kClipLufs (BS.1770 K-weighted, over the whole clip; the
/// music over its loop) with peaks at or below kPeakDbfs. A stereo mixer spreads a centred mono
/// voice over both speakers about 4.5 dB down each, so a clip played at volume 1 is heard at
/// about kHeardLufs. The fall thud is the exception: the game plays it at a quarter volume, and
/// a thud cannot be made 12 dB denser, so it is mastered as loud as its peaks allow.
class ContentSounds {
public:
    static constexpr int SampleRate = 22050;
    /// LUFS every clip is mastered to.
    static constexpr double kClipLufs = -14.5;
    /// LUFS a clip at volume 1 is heard at through a stereo mix.
    static constexpr double kHeardLufs = -16.0;
    /// Highest sample peak of a clip (dB relative to full scale).
    static constexpr double kPeakDbfs = -1.0;
    /// Level looks with music of their own (the look of level n is n mod 5).
    static constexpr int kMusicLooks = 5;

    /// A soft, short click for buttons (about 45 ms).
    static std::shared_ptr<Engine::SoundClip> SoftClick();
    /// A bright two-note chime for a merge (about 420 ms).
    static std::shared_ptr<Engine::SoundClip> MergeChime();
    /// A low thud for a fall (about 300 ms); the game varies its pitch per fall.
    static std::shared_ptr<Engine::SoundClip> LowThud();

    /// A short wooden tock for a tap on the rock (about 70 ms); played at varying pitches.
    static std::shared_ptr<Engine::SoundClip> TapTock();
    /// A small bright coin for money earned on a hold (about 160 ms).
    static std::shared_ptr<Engine::SoundClip> CoinPing();
    /// A soft falling two-note warning: the climber at the back is nearly spent (about 0.55 s).
    static std::shared_ptr<Engine::SoundClip> TiredWarning();
    /// The summit: a rising arpeggio into a held major chord (about 2.4 s).
    static std::shared_ptr<Engine::SoundClip> WinStinger();
    /// Out of breath: three falling notes, the last held (about 1.7 s).
    static std::shared_ptr<Engine::SoundClip> LoseStinger();
    /// A purchase: a coin rattle and two quick rising bells (about 0.4 s).
    static std::shared_ptr<Engine::SoundClip> Purchase();
    /// A purchase the balance does not allow: two low, muted knocks (about 0.3 s).
    static std::shared_ptr<Engine::SoundClip> PurchaseRefused();

    /// The calm music loop of a level look, made at once (MusicComposer makes it a slice a
    /// frame); see MusicComposer.
    static std::shared_ptr<Engine::SoundClip> Music(int look, int variant = 0);
    /// Its length in seconds (without making it).
    static double MusicLoopSeconds(int look, int variant = 0);

    /// Brings mono samples (SampleRate) to `lufs`, measured over all of them (as a loop when
    /// `loop`: across its seam), keeping peaks at or below kPeakDbfs by a gentle saturation.
    static void Master(std::vector<float>& samples, double lufs, bool loop);
};

}  // namespace Content
