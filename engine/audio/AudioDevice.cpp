#include "engine/audio/AudioDevice.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/audio/OpenAlOutput.h"
#include "engine/audio/SoundPlayer.h"

namespace Engine {
namespace {
// Our world has +z forward with x right (left-handed); OpenAL's is right-handed.
glm::vec3 ToOutputSpace(const glm::vec3& v) { return {v.x, v.y, -v.z}; }
}  // namespace

AudioDevice::AudioDevice() : _headless(!Runtime::HasCurrent() || Runtime::Current().IsHeadless()) {}

AudioDevice::~AudioDevice() {
    for (SoundPlayer* player : _players) {
        player->_registered = false;
        player->_voice = 0;
    }
    _players.clear();
    _output.reset();
}

void AudioDevice::Open() {
    if (_opened) return;
    _opened = true;
    if (_headless) return;
    std::string why;
    _output = OpenAlOutput::Open(_deviceName, why);
    if (_output) Log::Info("Audio output: " + _output->DeviceName());
    else Log::Info("No audio device (" + why + "); sound is off");
}

bool AudioDevice::HasOutput() {
    Open();
    return _output != nullptr;
}

void AudioDevice::SetListener(const glm::vec3& position, const glm::quat& rotation) {
    if (!HasOutput()) return;
    _output->SetListener(ToOutputSpace(position), ToOutputSpace(rotation * glm::vec3(0, 0, 1)),
                         ToOutputSpace(rotation * glm::vec3(0, 1, 0)));
}

void AudioDevice::Register(SoundPlayer& player) {
    if (player._registered) return;
    player._registered = true;
    _players.push_back(&player);
}

void AudioDevice::Unregister(SoundPlayer& player) {
    if (!player._registered) return;
    player._registered = false;
    std::erase(_players, &player);
    if (_output && player._voice) _output->DeleteVoice(player._voice);
    player._voice = 0;
}

unsigned AudioDevice::VoiceFor(SoundPlayer& player) {
    if (!HasOutput()) return 0;
    if (!player._voice) {
        player._voice = _output->CreateVoice();
        if (!player._voice && !_voiceShortageLogged) {
            _voiceShortageLogged = true;
            Log::Warning("Audio output has no free voice; some sounds are silent");
        }
        if (player._voice) PushSettings(player);
    }
    return player._voice;
}

void AudioDevice::PushSettings(SoundPlayer& player) {
    if (!_output || !player._voice) return;
    OpenAlOutput::VoiceSettings s;
    s.gain = player._mute ? 0.0f : player._volume;
    s.pitch = player._pitch;
    s.loop = player._loop;
    s.placed = player._spatialBlend > 0.0f;
    s.position = ToOutputSpace(player.GetTransform().Position());
    s.minDistance = player._minDistance;
    s.maxDistance = player._maxDistance;
    _output->Apply(player._voice, s);
}

void AudioDevice::Started(SoundPlayer& player) {
    Register(player);
    if (const unsigned voice = VoiceFor(player)) _output->Play(voice, *player._clip, player._time);
}

void AudioDevice::Stopped(SoundPlayer& player) {
    if (_output && player._voice) _output->Stop(player._voice);
}

void AudioDevice::PausedChanged(SoundPlayer& player) {
    if (_output && player._voice) _output->SetPaused(player._voice, player._paused);
}

void AudioDevice::SettingsChanged(SoundPlayer& player) { PushSettings(player); }

void AudioDevice::Seeked(SoundPlayer& player) {
    if (_output && player._voice && player._playing) _output->Seek(player._voice, player._time);
}

void AudioDevice::Update(float /*dt*/, float unscaledDt) {
    // Sound runs on real time: pausing the game clock (time scale 0) does not hold it.
    for (size_t i = 0; i < _players.size(); ++i) {
        SoundPlayer& player = *_players[i];
        player.Advance(unscaledDt);
        if (_output && player._voice && player._playing && player._spatialBlend > 0.0f) PushSettings(player);
    }
}

}  // namespace Engine
