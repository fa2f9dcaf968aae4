#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/Runtime.h"

namespace Engine {

class SoundPlayer;
class OpenAlOutput;

/// The runtime's audio output: keeps the clock of every SoundPlayer and, on desktop, renders
/// them through OpenAL. Reach it with Runtime::GetModule<AudioDevice>(); owned by the runtime.
///
/// The output device is opened on first use. A headless runtime never opens one (simulated
/// device). On desktop, when no device can be opened, one informational line is logged and
/// every player goes on silently, still ending on time.
class AudioDevice : public RuntimeModule {
public:
    ModulePhase Phase() const override { return ModulePhase::Audio; }
    AudioDevice();
    ~AudioDevice() override;

    /// Output device to open (an OpenAL device name); empty = the system default. Only takes
    /// effect before the device is first used.
    void SetDeviceName(std::string name) { _deviceName = std::move(name); }
    /// Opens the output on first call; true when sound reaches a real device.
    bool HasOutput();
    /// True once the device has decided between real output and silence.
    bool IsOpened() const { return _opened; }
    /// Where placed sounds are heard from (world position, orientation).
    void SetListener(const glm::vec3& position, const glm::quat& rotation);
    /// Players that have played at least once and are not destroyed.
    std::size_t PlayerCount() const { return _players.size(); }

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
    /// The player's voice on the real output, made on demand; 0 when there is none.
    unsigned VoiceFor(SoundPlayer& player);
    void PushSettings(SoundPlayer& player);

    std::vector<SoundPlayer*> _players;
    std::unique_ptr<OpenAlOutput> _output;
    std::string _deviceName;
    bool _headless = true;
    bool _opened = false;
    bool _voiceShortageLogged = false;
};

}  // namespace Engine
