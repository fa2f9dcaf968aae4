#include "appcore/audio/GameSounds.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace Game {
namespace {
constexpr double kTwoPi = 2.0 * std::numbers::pi;

/// Noise of its own, so making a sound never moves the game's random sequence.
class Noise {
public:
    float Next() {
        _state = _state * 1664525u + 1013904223u;
        return static_cast<float>(_state >> 8) / static_cast<float>(1u << 23) - 1.0f;
    }

private:
    std::uint32_t _state = 0x2545F491u;
};

std::vector<float> Samples(double seconds) {
    return std::vector<float>(static_cast<size_t>(seconds * GameSounds::SampleRate), 0.0f);
}

/// Short linear fade-in, so the clip never starts with a jump that clicks on its own.
float Attack(double t, double seconds) { return t < seconds ? static_cast<float>(t / seconds) : 1.0f; }
}  // namespace

std::shared_ptr<Engine::SoundClip> GameSounds::ButtonClick() {
    std::vector<float> s = Samples(0.06);
    Noise noise;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / SampleRate;
        const double body = std::sin(kTwoPi * 1800.0 * t) * std::exp(-t / 0.010);
        const double snap = noise.Next() * std::exp(-t / 0.002);
        s[i] = Attack(t, 0.0005) * static_cast<float>(0.6 * body + 0.35 * snap);
    }
    return Engine::SoundClip::FromFloat("ButtonClick", std::move(s), 1, SampleRate);
}

std::shared_ptr<Engine::SoundClip> GameSounds::MergeButtonClick() {
    std::vector<float> s = Samples(0.09);
    Noise noise;
    double phaseA = 0.0, phaseB = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / SampleRate;
        // Sweeping up a little makes it sound like a reward rather than a plain press.
        const double f = 2600.0 + 900.0 * (t / 0.09);
        phaseA += kTwoPi * f / SampleRate;
        phaseB += kTwoPi * 1.5 * f / SampleRate;
        const double body = (0.45 * std::sin(phaseA) + 0.25 * std::sin(phaseB)) * std::exp(-t / 0.022);
        const double snap = noise.Next() * std::exp(-t / 0.0015);
        s[i] = Attack(t, 0.0005) * static_cast<float>(body + 0.25 * snap);
    }
    return Engine::SoundClip::FromFloat("MergeButtonClick", std::move(s), 1, SampleRate);
}

std::shared_ptr<Engine::SoundClip> GameSounds::FallClip() {
    std::vector<float> s = Samples(0.35);
    Noise noise;
    double phase = 0.0;
    float rumble = 0.0f;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / SampleRate;
        const double f = 45.0 + 40.0 * std::exp(-t / 0.06);
        phase += kTwoPi * f / SampleRate;
        // One-pole low-pass: only the dull part of the noise is left.
        rumble += 0.04f * (noise.Next() - rumble);
        const double body = std::sin(phase) * std::exp(-t / 0.09);
        const double dirt = rumble * 3.0 * std::exp(-t / 0.05);
        s[i] = Attack(t, 0.002) * static_cast<float>(0.8 * body + 0.3 * dirt);
    }
    return Engine::SoundClip::FromFloat("FallClip", std::move(s), 1, SampleRate);
}

}  // namespace Game
