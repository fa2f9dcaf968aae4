#pragma once
#include <glm/glm.hpp>

namespace Engine {

class SoundClip;

/// Where AudioDevice sends sound: a set of voices, each playing one clip with its own settings.
/// OpenAlOutput is the real one; tests hand the device a simulated one to see what a device
/// would be told. Voice handles are never 0; everything runs on the game thread.
class AudioOutput {
public:
    /// What a voice plays with; distances in world units.
    struct VoiceSettings {
        float gain = 1.0f;
        float pitch = 1.0f;
        bool loop = false;
        bool placed = false;
        glm::vec3 position{0.0f};
        float minDistance = 1.0f;
        float maxDistance = 500.0f;
    };

    virtual ~AudioOutput() = default;

    /// A new voice; 0 when the output has no more.
    virtual unsigned CreateVoice() = 0;
    virtual void DeleteVoice(unsigned voice) = 0;
    /// Plays clip on voice from offset seconds.
    virtual void Play(unsigned voice, const SoundClip& clip, double offset) = 0;
    /// Silences the voice at once and lets go of its clip.
    virtual void Stop(unsigned voice) = 0;
    virtual void SetPaused(unsigned voice, bool paused) = 0;
    /// Whether the voice is still playing out its clip (false once the output has played the
    /// clip's last sample, or when the output cannot tell).
    virtual bool IsSounding(unsigned /*voice*/) { return false; }
    virtual void Seek(unsigned voice, double offset) = 0;
    virtual void Apply(unsigned voice, const VoiceSettings& settings) = 0;
    virtual void SetListener(const glm::vec3& position, const glm::vec3& forward, const glm::vec3& up) = 0;
};

}  // namespace Engine
