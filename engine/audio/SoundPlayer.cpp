/*
 * Holds the playback state of one sound and reports changes to the AudioDevice. The player's own
 * clock, moved by Advance, decides when a clip ends or wraps. Each method updates the fields
 * before calling the device, which is handed the player itself and so finds the new state.
 */
#include "engine/audio/SoundPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/Runtime.h"
#include "engine/audio/AudioDevice.h"

namespace Engine {
namespace {
// Frame times add up in float steps; this keeps a 1 s clip from missing its end by a rounding.
constexpr double kEndTolerance = 1e-6;
}  // namespace

SoundPlayer::~SoundPlayer() {
    if (_registered)
        if (AudioDevice* device = Device()) device->Unregister(*this);
}

// Looked up on each call, so callers test for null.
AudioDevice* SoundPlayer::Device() const {
    return GetRuntime().FindModule<AudioDevice>();
}

void SoundPlayer::Changed() {
    if (AudioDevice* device = Device()) device->SettingsChanged(*this);
}

void SoundPlayer::SetClip(std::shared_ptr<SoundClip> clip) {
    // Setting the same clip again leaves a running sound alone.
    if (clip == _clip) return;
    Stop();
    _clip = std::move(clip);
}

void SoundPlayer::SetLoop(bool loop) {
    _loop = loop;
    Changed();
}

void SoundPlayer::SetVolume(float volume) {
    _volume = volume;
    Changed();
}

void SoundPlayer::SetPitch(float pitch) {
    _pitch = pitch;
    Changed();
}

void SoundPlayer::SetMute(bool mute) {
    _mute = mute;
    Changed();
}

void SoundPlayer::SetSpatialBlend(float blend) {
    // std::clamp would let NaN through, hence the separate test.
    _spatialBlend = std::isnan(blend) ? 0.0f : std::clamp(blend, 0.0f, 1.0f);
    Changed();
}

void SoundPlayer::SetMinDistance(float distance) {
    _minDistance = distance;
    Changed();
}

void SoundPlayer::SetMaxDistance(float distance) {
    _maxDistance = distance;
    Changed();
}

void SoundPlayer::SetTime(double seconds) {
    const double length = _clip ? _clip->Length() : 0.0;
    // The end itself is allowed; the next Advance that moves the position then ends or wraps the
    // sound.
    _time = std::isnan(seconds) ? 0.0 : std::clamp(seconds, 0.0, length);
    if (AudioDevice* device = Device()) device->Seeked(*this);
}

void SoundPlayer::Play() {
    _time = 0.0;
    _paused = false;
    _playing = _clip && _clip->Length() > 0.0 && IsAlive() && GetObject().ActiveInHierarchy();
    if (!_playing) {
        // _playing has already been overwritten, so the device is told even if no earlier sound
        // was running.
        if (AudioDevice* device = Device()) device->Stopped(*this);
        return;
    }
    GetRuntime().GetModule<AudioDevice>().Started(*this);
}

void SoundPlayer::Stop() {
    // Remembered before the reset so that a repeated Stop does not notify the device again.
    const bool was = _playing;
    _playing = false;
    _paused = false;
    _time = 0.0;
    if (was)
        if (AudioDevice* device = Device()) device->Stopped(*this);
}

void SoundPlayer::Pause() {
    if (!_playing || _paused) return;
    _paused = true;
    if (AudioDevice* device = Device()) device->PausedChanged(*this);
}

void SoundPlayer::UnPause() {
    if (!_playing || !_paused) return;
    _paused = false;
    if (AudioDevice* device = Device()) device->PausedChanged(*this);
}

void SoundPlayer::Advance(double seconds) {
    if (!_playing || _paused || _pitch <= 0.0f || !(seconds > 0.0)) return;
    const double length = _clip ? _clip->Length() : 0.0;
    _time += seconds * _pitch;
    if (_time + kEndTolerance < length) return;
    if (_loop && length > 0.0) {
        // Keeps the overshoot so the loop stays in time: a 1 s clip at 0.9 s, moved on 0.1 s at
        // pitch 2, reaches 1.1 and continues at 0.1.
        _time = std::fmod(_time, length);
        // A remainder within the tolerance of the end, such as 0.9999995 of 1 s, counts as the
        // start.
        if (_time + kEndTolerance >= length) _time = 0.0;
        return;
    }
    // The output voice ends by itself at the same moment.
    _playing = false;
    _time = 0.0;
}

void SoundPlayer::OnDisable() { Stop(); }

void SoundPlayer::OnDestroy() {
    Stop();
    if (AudioDevice* device = Device()) device->Unregister(*this);
}

}  // namespace Engine
