#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine {
class SoundClip;
}

namespace Content {

/// Writes the calm music loop of a level look (0 to 4; other values wrap): 16 beats of pad,
/// bass and bells in the look's own key, mode and tempo, seamless from its end to its start
/// (every note that rings past the end goes on at the start). Each look has kVariants forms
/// for the rounds of levels through the five looks: the tune in another key and pace. A loop is 13 to 16 s, 1.2 to
/// 1.4 MB of samples at 22050 Hz, and about 10 ms of work in all, so it is written a few notes
/// at a time (Compose), a slice a frame, and never stalls one. Deterministic: the look's own
/// seed, nothing from the game's random numbers.
class MusicComposer {
public:
    /// Forms of each look's music (variant 0 is the first round's; other values wrap).
    static constexpr int kVariants = 4;

    explicit MusicComposer(int look, int variant = 0);
    ~MusicComposer();
    MusicComposer(const MusicComposer&) = delete;
    MusicComposer& operator=(const MusicComposer&) = delete;

    /// Loop length of a look's variant in seconds.
    static double LoopSeconds(int look, int variant = 0);
    /// The clip name of a look's variant ("MusicAlpine", "MusicAlpineGold" ...).
    static std::string Name(int look, int variant = 0);
    /// The look and variant the track is for (0 to 4, 0 to kVariants - 1).
    int Look() const { return _look; }
    int Variant() const { return _variant; }

    /// Writes up to `notes` more notes; the call after the last note brings the loop to the
    /// common loudness (ContentSounds::kClipLufs). True once the track is complete.
    bool Compose(int notes);
    bool Done() const { return _done; }
    /// The finished loop (once Done; nullptr before, or when taken already).
    std::shared_ptr<Engine::SoundClip> TakeClip();

    /// One note of the score: start (seconds), frequency (Hz), envelope (seconds), gain, and up
    /// to four partials (frequency ratio, gain).
    struct Note {
        double start, frequency, attack, hold, release, decay, gain;
        int partials;
        double ratio[4], level[4];
    };

private:
    void Write(const Note& note);

    int _look;
    int _variant;
    std::vector<Note> _score;
    std::size_t _next = 0;
    std::vector<float> _loop;
    std::vector<float> _envelope;  // scratch, reused from note to note
    std::shared_ptr<Engine::SoundClip> _clip;
    bool _done = false;
};

}  // namespace Content
