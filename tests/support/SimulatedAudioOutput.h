#pragma once
#include <map>
#include <memory>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioOutput.h"

/// An audio output with a fixed number of voices that remembers what each voice was told, so a
/// test sees what a sound card would hear. Hand it to the device with Install(); the device owns
/// it, the test keeps the returned pointer for the runtime's life.
class SimulatedAudioOutput : public Engine::AudioOutput {
public:
    struct Voice {
        const Engine::SoundClip* clip = nullptr;  // what it plays; nullptr when silent
        bool paused = false;
        VoiceSettings settings;
        int applied = 0;  // settings pushed to it, ever
    };

    static SimulatedAudioOutput* Install(Engine::AudioDevice& device, unsigned maxVoices) {
        auto output = std::make_unique<SimulatedAudioOutput>(maxVoices);
        SimulatedAudioOutput* raw = output.get();
        device.UseOutput(std::move(output));
        return raw;
    }

    explicit SimulatedAudioOutput(unsigned maxVoices) : _maxVoices(maxVoices) {}

    std::map<unsigned, Voice> voices;
    unsigned created = 0;

    /// The voice playing clip, or nullptr.
    const Voice* Playing(const Engine::SoundClip& clip) const {
        for (const auto& [id, v] : voices)
            if (v.clip == &clip) return &v;
        return nullptr;
    }
    int Sounding() const {
        int n = 0;
        for (const auto& [id, v] : voices) n += v.clip && !v.paused ? 1 : 0;
        return n;
    }

    unsigned CreateVoice() override {
        if (voices.size() >= _maxVoices) return 0;
        voices[++created];
        return created;
    }
    void DeleteVoice(unsigned voice) override { voices.erase(voice); }
    void Play(unsigned voice, const Engine::SoundClip& clip, double) override {
        voices.at(voice).clip = &clip;
        voices.at(voice).paused = false;
    }
    void Stop(unsigned voice) override { voices.at(voice).clip = nullptr; }
    void SetPaused(unsigned voice, bool paused) override { voices.at(voice).paused = paused; }
    void Seek(unsigned, double) override {}
    void Apply(unsigned voice, const VoiceSettings& settings) override {
        voices.at(voice).settings = settings;
        ++voices.at(voice).applied;
    }
    void SetListener(const glm::vec3&, const glm::vec3&, const glm::vec3&) override {}

private:
    unsigned _maxVoices;
};
