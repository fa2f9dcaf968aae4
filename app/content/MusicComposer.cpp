#include "app/content/MusicComposer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "app/content/ContentSounds.h"
#include "engine/audio/SoundClip.h"

namespace Content {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kRate = ContentSounds::SampleRate;
constexpr int kBeatsPerLoop = 16;
constexpr int kBeatsPerBar = 4;

double Midi(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

struct MusicLook {
    const char* name;
    double root;  // MIDI note of the key
    bool minor;
    double bpm;
    std::array<int, 4> chords;  // scale degrees, one chord a bar
    double brightness;          // 0 dull to 1 airy: the pad's upper harmonics and the bells' octave
    double bellDensity;         // share of eighths that ring a bell
    std::uint32_t seed;
};

// Alpine morning, desert canyon, glacier, volcanic dusk, night summit.
constexpr std::array<MusicLook, ContentSounds::kMusicLooks> kLooks = {{
    {"MusicAlpine", 55, false, 72, {0, 4, 5, 3}, 0.6, 0.45, 11u},  // G major: I V vi IV
    {"MusicCanyon", 50, true, 66, {0, 6, 5, 6}, 0.35, 0.35, 23u},  // D minor: i VII VI VII
    {"MusicGlacier", 57, false, 62, {0, 2, 3, 4}, 0.9, 0.4, 37u},  // A major: I iii IV V
    {"MusicVolcano", 48, true, 64, {0, 5, 2, 6}, 0.3, 0.3, 41u},   // C minor: i VI III VII
    {"MusicNight", 53, false, 60, {0, 5, 3, 4}, 0.5, 0.25, 53u},   // F major: I vi IV V
}};

// The changed forms of a look (the later rounds through the five: golden hour, weather, night):
// the same tune moved to another key and pace, with other bells.
struct Variation {
    double transpose;  // semitones
    double tempo;      // factor on the look's tempo
    const char* suffix;
};
constexpr std::array<Variation, MusicComposer::kVariants> kVariations = {{
    {0.0, 1.0, ""}, {2.0, 0.94, "Gold"}, {-2.0, 1.06, "Storm"}, {3.0, 0.9, "Stars"}}};

int WrapVariant(int variant) {
    const int n = MusicComposer::kVariants;
    return ((variant % n) + n) % n;
}

/// The look as this variant plays it.
MusicLook Varied(int look, int variant) {
    MusicLook l = kLooks[static_cast<size_t>(look)];
    const Variation& v = kVariations[static_cast<size_t>(variant)];
    l.root += v.transpose;
    l.bpm *= v.tempo;
    l.seed += 1000u * static_cast<std::uint32_t>(variant);
    return l;
}

int Wrap(int look) {
    const int n = ContentSounds::kMusicLooks;
    return ((look % n) + n) % n;
}

// Semitones above the key of a scale step (any step: octaves wrap).
double Step(const MusicLook& look, int step) {
    static constexpr std::array<int, 7> kMajor = {0, 2, 4, 5, 7, 9, 11};
    static constexpr std::array<int, 7> kMinor = {0, 2, 3, 5, 7, 8, 10};
    const auto& scale = look.minor ? kMinor : kMajor;
    const int octave = step >= 0 ? step / 7 : -((-step + 6) / 7);
    return 12.0 * octave + scale[static_cast<size_t>(step - octave * 7)];
}

/// The tune's own random walk, so composing never moves the game's random sequence.
class Dice {
public:
    explicit Dice(std::uint32_t seed) : _state(seed) {}
    int Below(int n) {
        _state = _state * 1664525u + 1013904223u;
        return static_cast<int>((_state >> 16) % static_cast<std::uint32_t>(n));
    }

private:
    std::uint32_t _state;
};

MusicComposer::Note MakeNote(double start, double frequency, double attack, double hold, double release, double decay,
                             double gain, std::initializer_list<std::pair<double, double>> partials) {
    MusicComposer::Note n{start, frequency, attack, hold, release, decay, gain, 0, {}, {}};
    for (const auto& [ratio, level] : partials) {
        if (n.partials == 4) break;
        n.ratio[n.partials] = ratio;
        n.level[n.partials] = level;
        ++n.partials;
    }
    return n;
}

std::vector<MusicComposer::Note> Score(const MusicLook& look) {
    std::vector<MusicComposer::Note> score;
    const double beat = 60.0 / look.bpm;
    const double bar = beat * kBeatsPerBar;
    const double bright = look.brightness;
    for (int b = 0; b < kBeatsPerLoop / kBeatsPerBar; ++b) {
        const int degree = look.chords[static_cast<size_t>(b)];
        const double at = b * bar;
        const double drop = degree > 3 ? 12.0 : 0.0;  // keeps every chord in one register
        // Pad: the chord's four notes (a seventh), slowly in and out, each a pair of slightly
        // detuned sines so it breathes.
        for (int k = 0; k < 4; ++k)
            score.push_back(MakeNote(at, Midi(look.root + 12.0 + Step(look, degree + 2 * k) - drop), 1.1, bar, 1.6, 0.0,
                                     0.05, {{1.0, 1.0}, {1.0035, 0.7}, {2.0, 0.25 * bright}, {3.0, 0.08 * bright}}));
        // Bass: the root, an octave and more below the pad, fading through the bar.
        score.push_back(MakeNote(at, Midi(look.root - 12.0 + Step(look, degree) - drop), 0.08, bar, 0.6, bar * 1.2, 0.16,
                                 {{1.0, 1.0}, {2.0, 0.3}, {3.0, 0.06}}));
    }
    // Bells: a slow walk over the key's pentatonic notes on eighths, some left out, on a chord
    // note at the start of every bar.
    static constexpr std::array<int, 5> kMajorPenta = {0, 1, 2, 4, 5};
    static constexpr std::array<int, 5> kMinorPenta = {0, 2, 3, 4, 6};
    const auto& penta = look.minor ? kMinorPenta : kMajorPenta;
    Dice dice(look.seed);
    int position = 5;  // index into two octaves of the pentatonic scale
    for (int e = 0; e < kBeatsPerLoop * 2; ++e) {
        const bool barStart = e % (kBeatsPerBar * 2) == 0;
        if (!barStart && dice.Below(100) >= static_cast<int>(look.bellDensity * 100.0)) continue;
        position = std::clamp(position + dice.Below(5) - 2, 0, 9);
        int step = (position / 5) * 7 + penta[static_cast<size_t>(position % 5)];
        if (barStart) step = look.chords[static_cast<size_t>(e / (kBeatsPerBar * 2))] + 7 * (position / 5);
        const double note = look.root + 24.0 + Step(look, step) + (bright > 0.8 ? 12.0 : 0.0);
        const double velocity = barStart ? 1.0 : 0.55 + 0.05 * dice.Below(8);
        score.push_back(MakeNote(e * beat / 2.0, Midi(note), 0.004, 0.0, 1.4, 0.0, 0.1 * velocity,
                                 {{1.0, 1.0}, {2.0, 0.22}, {3.0, 0.06 * bright}}));
    }
    return score;
}

}  // namespace

MusicComposer::MusicComposer(int look, int variant) : _look(Wrap(look)), _variant(WrapVariant(variant)) {
    _score = Score(Varied(_look, _variant));
    _loop.assign(static_cast<size_t>(std::lround(LoopSeconds(_look, _variant) * kRate)), 0.0f);
}

MusicComposer::~MusicComposer() = default;

double MusicComposer::LoopSeconds(int look, int variant) {
    return kBeatsPerLoop * 60.0 / Varied(Wrap(look), WrapVariant(variant)).bpm;
}

std::string MusicComposer::Name(int look, int variant) {
    return std::string(kLooks[static_cast<size_t>(Wrap(look))].name) + kVariations[static_cast<size_t>(WrapVariant(variant))].suffix;
}

bool MusicComposer::Compose(int notes) {
    if (_done) return true;
    if (_next < _score.size()) {
        for (int i = 0; i < notes && _next < _score.size(); ++i) Write(_score[_next++]);
        // Mastering is a slice of its own, so no frame pays for both.
        return false;
    }
    ContentSounds::Master(_loop, ContentSounds::kClipLufs, true);
    _clip = Engine::SoundClip::FromFloat(Name(_look, _variant), std::move(_loop), 1,
                                         ContentSounds::SampleRate);
    _loop = {};
    _envelope = {};
    _done = true;
    return true;
}

std::shared_ptr<Engine::SoundClip> MusicComposer::TakeClip() { return std::move(_clip); }

// Adds one note into the loop: its partials under an envelope that rises over `attack`, holds
// to `hold` (decaying by `decay` when set) and dies away over `release`; samples past the
// loop's end wrap round to its start, so the loop has no seam. Oscillators are rotating
// phasors, all partials side by side in one pass.
void MusicComposer::Write(const Note& note) {
    const size_t n = _loop.size();
    if (n == 0) return;
    const size_t first = static_cast<size_t>(note.start * kRate) % n;
    const size_t count = static_cast<size_t>((note.hold + note.release) * kRate);
    const size_t attackEnd = static_cast<size_t>(note.attack * kRate);
    const size_t holdEnd = static_cast<size_t>(note.hold * kRate);
    _envelope.resize(count);
    const double decayStep = note.decay > 0.0 ? std::exp(-1.0 / (note.decay * kRate)) : 1.0;
    const double releaseStep = std::exp(-5.0 / (note.release * kRate));  // about -43 dB by the end
    double level = 1.0, tail = 1.0;
    for (size_t i = 0; i < count; ++i) {
        double a = 1.0;
        if (i < attackEnd) {
            const double x = static_cast<double>(i) / static_cast<double>(attackEnd);
            a = x * x * (3.0 - 2.0 * x);
        }
        if (i >= holdEnd) tail *= releaseStep;
        // The very end fades to nothing, so the last sample is silent.
        const double edge = std::min(1.0, static_cast<double>(count - i) / (0.01 * kRate));
        _envelope[i] = static_cast<float>(note.gain * a * level * tail * edge);
        level *= decayStep;
    }
    constexpr size_t kMax = 4;
    std::array<double, kMax> c{}, sn{}, re{}, im{};
    std::array<float, kMax> g{};
    size_t used = 0;
    for (int p = 0; p < note.partials; ++p) {
        const double w = kTwoPi * note.frequency * note.ratio[p] / kRate;
        if (w >= std::numbers::pi) continue;  // above what the rate can carry
        c[used] = std::cos(w);
        sn[used] = std::sin(w);
        re[used] = 1.0;
        g[used] = static_cast<float>(note.level[p]);
        ++used;
    }
    // In blocks that do not cross the loop's end, so the inner loop is plain.
    for (size_t done = 0; done < count;) {
        const size_t at = (first + done) % n;
        const size_t block = std::min({count - done, n - at, size_t{1024}});
        float* out = _loop.data() + at;
        const float* e = _envelope.data() + done;
        for (size_t i = 0; i < block; ++i) {
            float v = 0.0f;
            for (size_t k = 0; k < kMax; ++k) {
                v += g[k] * static_cast<float>(im[k]);
                const double r = re[k] * c[k] - im[k] * sn[k];
                im[k] = re[k] * sn[k] + im[k] * c[k];
                re[k] = r;
            }
            out[i] += v * e[i];
        }
        for (size_t k = 0; k < used; ++k) {  // keep the phasors on the unit circle
            const double m = 1.0 / std::sqrt(re[k] * re[k] + im[k] * im[k]);
            re[k] *= m;
            im[k] *= m;
        }
        done += block;
    }
}

}  // namespace Content
