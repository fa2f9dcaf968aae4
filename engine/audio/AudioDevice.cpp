/*
 * Shares the output's voices among the sound players and advances the players' clocks whether or
 * not there is an output. Started() lists a player and gets it a voice, Update() advances it each
 * frame, and a voice whose sound has ended moves to _tails until CollectTails() frees it. A voice
 * number belongs to one holder at a time, either a player, _tails or _freeVoices, and 0 stands for
 * no voice.
 */
#include "engine/audio/AudioDevice.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/audio/AudioOutput.h"
#include "engine/audio/OpenAlOutput.h"
#include "engine/audio/SoundPlayer.h"

namespace Engine {
namespace {
// Our world has +z forward with x right (left-handed); OpenAL's is right-handed.
glm::vec3 ToOutputSpace(const glm::vec3& v) { return {v.x, v.y, -v.z}; }
}  // namespace

// Having no current runtime counts as headless, so Open() then looks for no device.
AudioDevice::AudioDevice() : _headless(!Runtime::HasCurrent() || Runtime::Current().IsHeadless()) {}

AudioDevice::~AudioDevice() {
    // Needs the output still alive, so it comes before the reset.
    DropAllVoices();
    for (SoundPlayer* player : _players) player->_registered = false;
    _players.clear();
    _output.reset();
}

void AudioDevice::DropAllVoices() {
    // Voice numbers mean something only to the output that made them, so all three holders are
    // emptied, even when there is no output to delete them on.
    for (SoundPlayer* player : _players) {
        if (_output && player->_voice) _output->DeleteVoice(player->_voice);
        player->_voice = 0;
    }
    if (_output) {
        for (unsigned voice : _freeVoices) _output->DeleteVoice(voice);
        for (const Tail& tail : _tails) _output->DeleteVoice(tail.voice);
    }
    _freeVoices.clear();
    _tails.clear();
}

void AudioDevice::UseOutput(std::unique_ptr<AudioOutput> output) {
    DropAllVoices();
    _output = std::move(output);
    // Keeps Open() from replacing this output later, also when it is null.
    _opened = true;
    _voiceShortageLogged = false;
    _voiceStealingLogged = false;
}

std::size_t AudioDevice::VoicesInUse() const {
    return static_cast<std::size_t>(
        std::count_if(_players.begin(), _players.end(), [](const SoundPlayer* p) { return p->_voice != 0; }));
}

void AudioDevice::Open() {
    if (_opened) return;
    // Set before the attempt, so a failed open is not repeated at every HasOutput() call.
    _opened = true;
    if (_headless) return;
    std::string why;
    std::unique_ptr<OpenAlOutput> output = OpenAlOutput::Open(_deviceName, why);
    if (output) Log::Info("Audio output: " + output->DeviceName());
    else Log::Info("No audio device (" + why + "); sound is off");
    _output = std::move(output);
}

bool AudioDevice::HasOutput() {
    Open();
    return _output != nullptr;
}

void AudioDevice::SetListener(const glm::vec3& position, const glm::quat& rotation) {
    if (!HasOutput()) return;
    // Without rotation, forward (0, 0, 1) is sent as (0, 0, -1) and up stays (0, 1, 0).
    _output->SetListener(ToOutputSpace(position), ToOutputSpace(rotation * glm::vec3(0, 0, 1)),
                         ToOutputSpace(rotation * glm::vec3(0, 1, 0)));
}

void AudioDevice::Register(SoundPlayer& player) {
    // The list holds bare pointers, so a player must be unregistered before it is destroyed. The
    // flag keeps a second start from listing it twice, which would advance its clock twice a
    // frame.
    if (player._registered) return;
    player._registered = true;
    _players.push_back(&player);
}

void AudioDevice::Unregister(SoundPlayer& player) {
    if (!player._registered) return;
    player._registered = false;
    ReleaseVoice(player);
    std::erase(_players, &player);
}

void AudioDevice::ReleaseVoice(SoundPlayer& player) {
    if (!player._voice) return;
    if (_output) {
        _output->Stop(player._voice);
        _freeVoices.push_back(player._voice);
    }
    player._voice = 0;
}

void AudioDevice::LetVoicePlayOut(SoundPlayer& player) {
    if (!player._voice) return;
    // Silent anyway: no need to wait for it.
    if (!_output || player._mute || !(player._volume > 0.0f)) {
        ReleaseVoice(player);
        return;
    }
    // Appending keeps the list oldest first, the order VoiceFor() relies on when it cuts one
    // short.
    _tails.push_back(Tail{player._voice, 0.0});
    player._voice = 0;
}

void AudioDevice::CollectTails(double unscaledDt) {
    if (!_output) return;
    std::erase_if(_tails, [&](Tail& tail) {
        tail.age += unscaledDt > 0.0 ? unscaledDt : 0.0;
        // The age limit wins over a voice that still reports sounding: at 0.125 s a frame, the
        // fourth call reaches 0.5 and takes it back.
        if (tail.age < kMaxTail && _output->IsSounding(tail.voice)) return false;
        _output->Stop(tail.voice);
        _freeVoices.push_back(tail.voice);
        return true;
    });
}

unsigned AudioDevice::StealVoice(const SoundPlayer& thief) {
    SoundPlayer* victim = nullptr;
    float victimGain = 0.0f;
    for (SoundPlayer* p : _players) {
        if (p == &thief || !p->_voice) continue;
        const float gain = p->_mute ? 0.0f : std::max(0.0f, p->_volume);
        // For gains 0.5, 0.2 and 0.2 with _voiceSince 1, 7 and 4, the third player is chosen: it
        // ties with the second but got its voice earlier.
        if (!victim || gain < victimGain || (gain == victimGain && p->_voiceSince < victim->_voiceSince)) {
            victim = p;
            victimGain = gain;
        }
    }
    if (!victim) return 0;
    const unsigned voice = victim->_voice;
    _output->Stop(voice);
    // Only the voice is taken; _playing stays as it was, so Update() goes on advancing the victim.
    // The voice goes straight to the caller and not through _freeVoices.
    victim->_voice = 0;
    return voice;
}

unsigned AudioDevice::VoiceFor(SoundPlayer& player) {
    if (!HasOutput()) return 0;
    if (player._voice) return player._voice;
    unsigned voice = 0;
    if (!_freeVoices.empty()) {
        voice = _freeVoices.back();
        _freeVoices.pop_back();
    }
    // A result of 0 means the output can make no more, which opens the way to the two fallbacks
    // below.
    if (!voice) voice = _output->CreateVoice();
    if (!voice && !_tails.empty()) {
        // Cut the oldest end short rather than a sound that is still going.
        voice = _tails.front().voice;
        _tails.erase(_tails.begin());
        _output->Stop(voice);
    }
    if (!voice) {
        voice = StealVoice(player);
        if (voice && !_voiceStealingLogged) {
            _voiceStealingLogged = true;
            Log::Warning("Audio output is out of voices; the quietest sounds give theirs up");
        }
    }
    if (!voice) {
        if (!_voiceShortageLogged) {
            _voiceShortageLogged = true;
            Log::Warning("Audio output has no free voice; some sounds are silent");
        }
        return 0;
    }
    player._voice = voice;
    player._voiceSince = ++_voiceClock;
    // Needs _voice to be set already, or it would return at once. A reused voice may still carry
    // its former player's settings, so they are replaced before Play().
    PushSettings(player);
    return voice;
}

void AudioDevice::PushSettings(SoundPlayer& player) {
    if (!_output || !player._voice) return;
    AudioOutput::VoiceSettings s;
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
    // Listed even if no voice is found, so the clock of a silent sound still runs.
    Register(player);
    if (const unsigned voice = VoiceFor(player)) _output->Play(voice, *player._clip, player._time);
}

void AudioDevice::Stopped(SoundPlayer& player) { ReleaseVoice(player); }

void AudioDevice::PausedChanged(SoundPlayer& player) {
    if (_output && player._voice) _output->SetPaused(player._voice, player._paused);
}

void AudioDevice::SettingsChanged(SoundPlayer& player) { PushSettings(player); }

void AudioDevice::Seeked(SoundPlayer& player) {
    // A player that is not playing needs no seek here, as Started() passes its _time to Play().
    if (_output && player._voice && player._playing) _output->Seek(player._voice, player._time);
}

void AudioDevice::Update(float /*dt*/, float unscaledDt) {
    // Sound runs on real time: pausing the game clock (time scale 0) does not hold it.
    for (size_t i = 0; i < _players.size(); ++i) {
        // Indexing with the size read afresh each round would still work if the list grew during
        // Advance(), where an iterator could become invalid.
        SoundPlayer& player = *_players[i];
        player.Advance(unscaledDt);
        // Without a voice only the clock matters. Of the players with one, those with a spatial
        // blend have their settings sent again each frame, because the position is read from the
        // transform.
        if (!player._voice) continue;
        // Ended by the clock: the output is still a few mix periods behind, so the voice plays
        // its end on its own, detached now, before anyone resets the player.
        if (!player._playing) LetVoicePlayOut(player);
        else if (player._spatialBlend > 0.0f) PushSettings(player);
    }
    // Runs after the loop, so a voice let go in this frame is already aged and checked once here.
    CollectTails(unscaledDt);
}

}  // namespace Engine
