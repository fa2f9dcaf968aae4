#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <string>

#include "engine/EngineObject.h"

struct ALCdevice_struct;
struct ALCcontext_struct;

namespace Engine {

class SoundClip;

/// One opened OpenAL device and context: voices (sources) and the clip data uploaded to it.
/// Owned by AudioDevice; everything runs on the game thread.
class OpenAlOutput {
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

    /// Opens deviceName (empty = default). Returns nullptr and sets why when that fails.
    static std::unique_ptr<OpenAlOutput> Open(const std::string& deviceName, std::string& why);
    ~OpenAlOutput();
    OpenAlOutput(const OpenAlOutput&) = delete;
    OpenAlOutput& operator=(const OpenAlOutput&) = delete;

    const std::string& DeviceName() const { return _name; }

    /// A new voice; 0 when the device has no more.
    unsigned CreateVoice();
    void DeleteVoice(unsigned voice);
    /// Plays clip on voice from offset seconds.
    void Play(unsigned voice, const SoundClip& clip, double offset);
    void Stop(unsigned voice);
    void SetPaused(unsigned voice, bool paused);
    void Seek(unsigned voice, double offset);
    void Apply(unsigned voice, const VoiceSettings& settings);
    void SetListener(const glm::vec3& position, const glm::vec3& forward, const glm::vec3& up);

private:
    OpenAlOutput() = default;
    /// The buffer holding clip's samples, uploaded on first use; 0 on failure.
    unsigned BufferFor(const SoundClip& clip);
    /// Frees buffers of clips that no longer exist and are no longer attached to a voice.
    void PurgeBuffers();
    /// Logs the first OpenAL error of a kind (what = the operation); true when there was one.
    bool CheckError(const char* what);

    ALCdevice_struct* _device = nullptr;
    ALCcontext_struct* _context = nullptr;
    std::string _name;
    struct Buffer {
        ObjectId clip;
        unsigned id;
    };
    std::map<const SoundClip*, Buffer> _buffers;
    bool _errorLogged = false;
};

}  // namespace Engine
