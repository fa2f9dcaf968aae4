#include "app/content/ContentSounds.h"

#include <cmath>
#include <vector>

#include "engine/audio/SoundClip.h"

namespace Content {
namespace {

constexpr float kTwoPi = 6.2831853f;

std::vector<float> Silence(float seconds) {
    return std::vector<float>(static_cast<size_t>(seconds * ContentSounds::SampleRate), 0.0f);
}

// A short fade in and out at both ends, so no clip starts or stops with a click of its own.
void Soften(std::vector<float>& s) {
    const size_t ramp = std::min<size_t>(s.size() / 4, 66);  // 3 ms
    for (size_t i = 0; i < ramp; ++i) {
        const float g = static_cast<float>(i) / static_cast<float>(ramp);
        s[i] *= g;
        s[s.size() - 1 - i] *= g;
    }
}

// A bell-like note: a sine with a quieter octave, struck and decaying.
void AddNote(std::vector<float>& s, float start, float frequency, float decay, float gain) {
    const size_t first = static_cast<size_t>(start * ContentSounds::SampleRate);
    for (size_t i = first; i < s.size(); ++i) {
        const float t = static_cast<float>(i - first) / ContentSounds::SampleRate;
        const float env = std::exp(-t / decay) * std::min(1.0f, t * 400.0f);
        s[i] += gain * env * (std::sin(kTwoPi * frequency * t) + 0.3f * std::sin(kTwoPi * 2.0f * frequency * t));
    }
}

}  // namespace

std::shared_ptr<Engine::SoundClip> ContentSounds::SoftClick() {
    std::vector<float> s = Silence(0.045f);
    std::uint32_t noise = 12345u;
    float low = 0.0f;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / SampleRate;
        noise = noise * 1664525u + 1013904223u;
        const float white = static_cast<float>(noise >> 9) / static_cast<float>(1u << 23) - 1.0f;
        low += 0.25f * (white - low);  // a little filtered noise for the tap of it
        const float env = std::exp(-t / 0.009f);
        s[i] = env * (0.28f * std::sin(kTwoPi * 1400.0f * t) + 0.12f * low);
    }
    Soften(s);
    return Engine::SoundClip::FromFloat("SoftClick", std::move(s), 1, SampleRate);
}

std::shared_ptr<Engine::SoundClip> ContentSounds::MergeChime() {
    std::vector<float> s = Silence(0.42f);
    AddNote(s, 0.0f, 987.77f, 0.09f, 0.17f);   // B5
    AddNote(s, 0.09f, 1318.5f, 0.14f, 0.19f);  // E6
    Soften(s);
    return Engine::SoundClip::FromFloat("MergeChime", std::move(s), 1, SampleRate);
}

std::shared_ptr<Engine::SoundClip> ContentSounds::LowThud() {
    std::vector<float> s = Silence(0.32f);
    std::uint32_t noise = 777u;
    float low = 0.0f, phase = 0.0f;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / SampleRate;
        // A body blow: the pitch sinks from 110 Hz to 45 Hz as it fades.
        const float frequency = 45.0f + 65.0f * std::exp(-t / 0.05f);
        phase += kTwoPi * frequency / SampleRate;
        noise = noise * 1664525u + 1013904223u;
        const float white = static_cast<float>(noise >> 9) / static_cast<float>(1u << 23) - 1.0f;
        low += 0.06f * (white - low);
        const float env = std::exp(-t / 0.08f) * std::min(1.0f, t * 300.0f);
        s[i] = env * (0.36f * std::sin(phase) + 0.3f * low);
    }
    Soften(s);
    return Engine::SoundClip::FromFloat("LowThud", std::move(s), 1, SampleRate);
}

}  // namespace Content
