#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/Runtime.h"

namespace Engine {

class SoundPlayer;
class AudioOutput;

/// The runtime's audio output: keeps the clock of every SoundPlayer and, on desktop, renders
/// them through OpenAL. Reach it with Runtime::GetModule<AudioDevice>(); owned by the runtime.
///
/// The output device is opened on first use. A headless runtime never opens one (simulated
/// device). On desktop, when no device can be opened, one informational line is logged and
/// every player goes on silently, still ending on time.
///
/// Voices: a player holds an output voice only while it sounds. Stopping, losing its object or
/// its clip silences the voice and hands it back at once. A sound that ends by the clock lets
/// go of its voice too, but the voice plays on until the output has mixed its last sample (the
/// output runs a few mix periods behind the game clock), with the settings it had at the end:
/// nothing set on the player afterwards reaches it, and a muted sound stays silent. Such a voice
/// is reused only once it has finished (or after kMaxTail seconds, should the output never say).
/// When the output runs out of voices, a new sound first takes a voice that is playing out its
/// end, then the voice of the quietest playing sound (the oldest of equally quiet ones); that
/// sound goes on by the clock, unheard.
class AudioDevice : public RuntimeModule {
public:
    ModulePhase Phase() const override { return ModulePhase::Audio; }
    /// Longest a finished voice may play out its end (seconds of real time).
    static constexpr double kMaxTail = 0.5;
    AudioDevice();
    ~AudioDevice() override;

    /// Output device to open (an OpenAL device name); empty = the system default. Only takes
    /// effect before the device is first used.
    void SetDeviceName(std::string name) { _deviceName = std::move(name); }
    /// Opens the output on first call; true when sound reaches an output.
    bool HasOutput();
    /// Sends sound to output from now on in place of the device's own (a simulated output in
    /// tests, or none). Voices held so far are let go on the old output.
    void UseOutput(std::unique_ptr<AudioOutput> output);
    /// True once the device has decided between real output and silence.
    bool IsOpened() const { return _opened; }
    /// Where placed sounds are heard from (world position, orientation).
    void SetListener(const glm::vec3& position, const glm::quat& rotation);
    /// Players that have played at least once and are not destroyed.
    std::size_t PlayerCount() const { return _players.size(); }
    /// Players holding an output voice now.
    std::size_t VoicesInUse() const;
    /// Voices of finished sounds still playing out their end on the output.
    std::size_t VoicesPlayingOut() const { return _tails.size(); }

    /// Advances every playing player by the frame's real time (seconds).
    void Update(float dt, float unscaledDt) override;

private:
    friend class SoundPlayer;

    // Called by SoundPlayer when its state changes.
    void Register(SoundPlayer& player);
    void Unregister(SoundPlayer& player);
    void Started(SoundPlayer& player);
    void Stopped(SoundPlayer& player);
    void PausedChanged(SoundPlayer& player);
    void SettingsChanged(SoundPlayer& player);
    void Seeked(SoundPlayer& player);

    void Open();
    /// The player's voice on the output, taken on demand (a free one, a new one, or the
    /// quietest other player's); 0 when there is none.
    unsigned VoiceFor(SoundPlayer& player);
    /// Silences the player's voice and keeps it for the next sound.
    void ReleaseVoice(SoundPlayer& player);
    /// Takes the voice of the quietest (then oldest) other player; 0 when no one has one.
    unsigned StealVoice(const SoundPlayer& thief);
    void DropAllVoices();
    /// The player's sound ended by the clock: its voice plays out its end on its own.
    void LetVoicePlayOut(SoundPlayer& player);
    /// Hands back the voices whose end the output has played.
    void CollectTails(double unscaledDt);
    void PushSettings(SoundPlayer& player);

    std::vector<SoundPlayer*> _players;
    std::unique_ptr<AudioOutput> _output;
    std::vector<unsigned> _freeVoices;
    struct Tail {
        unsigned voice;
        double age;  // seconds of real time since the sound ended by the clock
    };
    // Oldest first.
    std::vector<Tail> _tails;
    std::uint64_t _voiceClock = 0;
    std::string _deviceName;
    bool _headless = true;
    bool _opened = false;
    bool _voiceShortageLogged = false;
    bool _voiceStealingLogged = false;
};

}  // namespace Engine
