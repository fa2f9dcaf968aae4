#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/EngineObject.h"
#include "engine/audio/AudioOutput.h"

struct ALCdevice_struct;
struct ALCcontext_struct;

namespace Engine {

class SoundClip;

/// One opened OpenAL device and context: voices (sources) and the clip data uploaded to it.
/// Owned by AudioDevice; everything runs on the game thread.
class OpenAlOutput : public AudioOutput {
public:
    /// Opens deviceName (empty = default). Returns nullptr and sets why when that fails.
    static std::unique_ptr<OpenAlOutput> Open(const std::string& deviceName, std::string& why);
    ~OpenAlOutput() override;
    OpenAlOutput(const OpenAlOutput&) = delete;
    OpenAlOutput& operator=(const OpenAlOutput&) = delete;

    const std::string& DeviceName() const { return _name; }
    /// Smallest reference distance a placed voice is given (OpenAL takes no negative one, and
    /// the browser's panner is silent at 0).
    static constexpr float kMinReferenceDistance = 1e-3f;

    unsigned CreateVoice() override;
    void DeleteVoice(unsigned voice) override;
    void Play(unsigned voice, const SoundClip& clip, double offset) override;
    void Stop(unsigned voice) override;
    void SetPaused(unsigned voice, bool paused) override;
    bool IsSounding(unsigned voice) override;
    void Seek(unsigned voice, double offset) override;
    void Apply(unsigned voice, const VoiceSettings& settings) override;
    void SetListener(const glm::vec3& position, const glm::vec3& forward, const glm::vec3& up) override;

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
    // Buffers of gone clips that a voice still played when they were due to be freed.
    std::vector<unsigned> _orphanBuffers;
    bool _errorLogged = false;
};

}  // namespace Engine
