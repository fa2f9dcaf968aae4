#include "app/content/ContentSounds.h"

#include "app/content/MusicComposer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "engine/audio/Loudness.h"
#include "engine/audio/SoundClip.h"

namespace Content {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kRate = ContentSounds::SampleRate;

std::vector<float> Silence(double seconds) { return std::vector<float>(static_cast<size_t>(seconds * kRate), 0.0f); }

double Midi(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

/// Noise of its own, so making a sound never moves the game's random sequence.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : _state(seed) {}
    float Next() {
        _state = _state * 1664525u + 1013904223u;
        return static_cast<float>(_state >> 9) / static_cast<float>(1u << 22) - 1.0f;
    }
    /// 0 <= value < n.
    int Below(int n) {
        _state = _state * 1664525u + 1013904223u;
        return static_cast<int>((_state >> 16) % static_cast<std::uint32_t>(n));
    }

private:
    std::uint32_t _state;
};

// A short fade in and out at both ends, so no clip starts or stops with a click of its own.
void Soften(std::vector<float>& s, double seconds = 0.003) {
    const size_t ramp = std::min<size_t>(s.size() / 4, static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < ramp; ++i) {
        const float g = static_cast<float>(i) / static_cast<float>(ramp);
        s[i] *= g;
        s[s.size() - 1 - i] *= g;
    }
}

// Brings the clip to the common loudness. Where the gain would push peaks past the ceiling, a
// gentle tanh saturation rounds them off and the loudness is made up again; a few passes
// settle. A clip that cannot get there (the thud) ends at the ceiling instead.
void MasterSamples(std::vector<float>& s, double lufs, bool loop) {
    const float ceiling = static_cast<float>(std::pow(10.0, ContentSounds::kPeakDbfs / 20.0)) * 0.995f;
    for (int pass = 0; pass < 6; ++pass) {
        const double now = loop ? Engine::Loudness::LoopLufs(s, ContentSounds::SampleRate)
                                : Engine::Loudness::Lufs(s, ContentSounds::SampleRate);
        if (!std::isfinite(now)) return;
        // Loudness scales with the gain exactly: one measure is enough unless peaks are cut.
        const float gain = static_cast<float>(std::pow(10.0, (lufs - now) / 20.0));
        for (float& v : s) v *= gain;
        if (Engine::Loudness::Peak(s) <= ceiling) return;
        for (float& v : s) v = ceiling * std::tanh(v / ceiling);
    }
    const float peak = Engine::Loudness::Peak(s);
    if (peak > ceiling)
        for (float& v : s) v *= ceiling / peak;
}

}  // namespace

void ContentSounds::Master(std::vector<float>& samples, double lufs, bool loop) { MasterSamples(samples, lufs, loop); }

namespace {

std::shared_ptr<Engine::SoundClip> Finish(const char* name, std::vector<float> s, double lufs = ContentSounds::kClipLufs) {
    Soften(s);
    MasterSamples(s, lufs, false);
    return Engine::SoundClip::FromFloat(name, std::move(s), 1, ContentSounds::SampleRate);
}

// A bell-like note: a sine with a quieter octave, struck and decaying.
void AddNote(std::vector<float>& s, double start, double frequency, double decay, double gain) {
    const size_t first = static_cast<size_t>(start * kRate);
    for (size_t i = first; i < s.size(); ++i) {
        const double t = static_cast<double>(i - first) / kRate;
        const double env = std::exp(-t / decay) * std::min(1.0, t * 400.0);
        s[i] += static_cast<float>(gain * env *
                                   (std::sin(kTwoPi * frequency * t) + 0.3 * std::sin(kTwoPi * 2.0 * frequency * t)));
    }
}

// A soft, slightly hollow tone (odd harmonics, falling away fast) held for `length` seconds
// with short fades: the voice of the warning and the lose stinger.
void AddSoftTone(std::vector<float>& s, double start, double frequency, double length, double gain,
                 double vibrato = 0.0) {
    const size_t first = static_cast<size_t>(start * kRate);
    const size_t count = static_cast<size_t>(length * kRate);
    double phase = 0.0;
    for (size_t i = 0; i < count && first + i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double f = frequency * (1.0 + vibrato * std::sin(kTwoPi * 5.0 * t) * std::min(1.0, t * 2.0));
        phase += kTwoPi * f / kRate;
        const double attack = std::min(1.0, t / 0.02);
        // Long notes die away over a third of their length, short ones still end softly.
        const double release = std::min(1.0, (length - t) / std::clamp(length / 3.0, 0.08, 0.5));
        const double env = attack * std::max(0.0, release) * std::exp(-t / (length * 1.5));
        const double wave = std::sin(phase) + 0.22 * std::sin(3.0 * phase) + 0.06 * std::sin(5.0 * phase);
        s[first + i] += static_cast<float>(gain * env * wave);
    }
}

}  // namespace

std::shared_ptr<Engine::SoundClip> ContentSounds::SoftClick() {
    std::vector<float> s = Silence(0.045);
    Noise noise(12345u);
    float low = 0.0f;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        low += 0.25f * (noise.Next() - low);  // a little filtered noise for the tap of it
        const double env = std::exp(-t / 0.009);
        s[i] = static_cast<float>(env * (0.28 * std::sin(kTwoPi * 1400.0 * t) + 0.12 * low));
    }
    return Finish("SoftClick", std::move(s));
}

std::shared_ptr<Engine::SoundClip> ContentSounds::MergeChime() {
    std::vector<float> s = Silence(0.42);
    AddNote(s, 0.0, 987.77, 0.09, 0.17);   // B5
    AddNote(s, 0.09, 1318.5, 0.14, 0.19);  // E6
    return Finish("MergeChime", std::move(s));
}

std::shared_ptr<Engine::SoundClip> ContentSounds::LowThud() {
    std::vector<float> s = Silence(0.3);
    Noise noise(777u);
    float low = 0.0f;
    double phase = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // A body blow: the pitch sinks from 110 Hz to 50 Hz as it fades.
        const double frequency = 50.0 + 60.0 * std::exp(-t / 0.05);
        phase += kTwoPi * frequency / kRate;
        low += 0.06f * (noise.Next() - low);
        const double env = std::exp(-t / 0.11) * std::min(1.0, t * 300.0);
        s[i] = static_cast<float>(env * (0.8 * std::sin(phase) + 0.5 * low));
    }
    // Played at a quarter volume by the game: as dense as it can be without buzzing.
    return Finish("LowThud", std::move(s), -7.0);
}

std::shared_ptr<Engine::SoundClip> ContentSounds::TapTock() {
    std::vector<float> s = Silence(0.07);
    Noise noise(4242u);
    float band = 0.0f, prev = 0.0f;
    double phase = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // A knock on wood: a short drop in pitch into the body's tone, and a breath of grit.
        const double f = 620.0 * (1.0 + 0.45 * std::exp(-t / 0.006));
        phase += kTwoPi * f / kRate;
        const float n = noise.Next();
        band += 0.35f * ((n - prev) - band);  // the noise's middle, neither hiss nor rumble
        prev = n;
        const double env = std::exp(-t / 0.016) * std::min(1.0, t / 0.001);
        s[i] = static_cast<float>(env * (0.5 * std::sin(phase) + 0.18 * std::sin(2.0 * phase) +
                                         0.25 * band * std::exp(-t / 0.004)));
    }
    return Finish("TapTock", std::move(s));
}

std::shared_ptr<Engine::SoundClip> ContentSounds::CoinPing() {
    std::vector<float> s = Silence(0.16);
    AddNote(s, 0.0, 1567.98, 0.035, 0.2);   // G6
    AddNote(s, 0.035, 2093.0, 0.05, 0.22);  // C7
    return Finish("CoinPing", std::move(s));
}

std::shared_ptr<Engine::SoundClip> ContentSounds::TiredWarning() {
    std::vector<float> s = Silence(0.55);
    AddSoftTone(s, 0.0, Midi(64), 0.2, 0.35);   // E4
    AddSoftTone(s, 0.24, Midi(60), 0.3, 0.35);  // C4
    return Finish("TiredWarning", std::move(s));
}

std::shared_ptr<Engine::SoundClip> ContentSounds::WinStinger() {
    std::vector<float> s = Silence(2.4);
    const std::array<double, 4> run = {72, 76, 79, 84};  // C5 E5 G5 C6
    for (size_t i = 0; i < run.size(); ++i) AddNote(s, 0.11 * static_cast<double>(i), Midi(run[i]), 0.35, 0.12);
    // The held chord: soft tones under a last bright bell.
    for (double note : {60.0, 67.0, 72.0, 76.0}) AddSoftTone(s, 0.44, Midi(note), 1.9, 0.07);
    AddNote(s, 0.44, Midi(88), 0.8, 0.08);  // E6
    return Finish("WinStinger", std::move(s));
}

std::shared_ptr<Engine::SoundClip> ContentSounds::LoseStinger() {
    std::vector<float> s = Silence(1.7);
    AddSoftTone(s, 0.0, Midi(67), 0.28, 0.3, 0.004);   // G4
    AddSoftTone(s, 0.3, Midi(63), 0.28, 0.3, 0.004);   // E-flat 4
    AddSoftTone(s, 0.6, Midi(60), 1.05, 0.3, 0.008);   // C4, held with a slow wobble
    AddSoftTone(s, 0.6, Midi(48), 1.05, 0.12);         // C3 below it
    return Finish("LoseStinger", std::move(s));
}

std::shared_ptr<Engine::SoundClip> ContentSounds::Purchase() {
    std::vector<float> s = Silence(0.4);
    Noise noise(99u);
    float prev = 0.0f;
    // Coins: three tiny bright ticks of filtered noise.
    for (double at : {0.0, 0.025, 0.05}) {
        const size_t first = static_cast<size_t>(at * kRate);
        for (size_t i = 0; i < static_cast<size_t>(0.02 * kRate); ++i) {
            const double t = static_cast<double>(i) / kRate;
            const float n = noise.Next();
            s[first + i] += static_cast<float>(0.25 * (n - prev) * std::exp(-t / 0.004));
            prev = n;
        }
    }
    AddNote(s, 0.06, Midi(88), 0.07, 0.16);  // E6
    AddNote(s, 0.13, Midi(93), 0.12, 0.18);  // A6
    return Finish("Purchase", std::move(s));
}

std::shared_ptr<Engine::SoundClip> ContentSounds::PurchaseRefused() {
    std::vector<float> s = Silence(0.3);
    for (const auto& [at, f] : {std::pair{0.0, 196.0}, std::pair{0.13, 165.0}}) {
        const size_t first = static_cast<size_t>(at * kRate);
        double phase = 0.0;
        for (size_t i = 0; first + i < s.size() && i < static_cast<size_t>(0.13 * kRate); ++i) {
            const double t = static_cast<double>(i) / kRate;
            phase += kTwoPi * f / kRate;
            const double env = std::exp(-t / 0.035) * std::min(1.0, t / 0.003);
            s[first + i] += static_cast<float>(env * (std::sin(phase) + 0.3 * std::sin(2.0 * phase) +
                                                      0.12 * std::sin(3.0 * phase)));
        }
    }
    return Finish("PurchaseRefused", std::move(s));
}

std::shared_ptr<Engine::SoundClip> ContentSounds::Music(int look, int variant) {
    MusicComposer composer(look, variant);
    while (!composer.Compose(1 << 20)) {
    }
    return composer.TakeClip();
}

double ContentSounds::MusicLoopSeconds(int look, int variant) { return MusicComposer::LoopSeconds(look, variant); }

}  // namespace Content
