#pragma once
#include "appcore/audio/IAudioSettingsLayer.h"
#include "engine/tween/Tween.h"

namespace AppCore {

/// The unit of audio control: volume, pitch, mute and pause with change events, and fades of
/// volume and pitch. Owned by its owner (a stream, a group, the master settings); a fade still
/// running when the layer dies is killed with it.
class AudioSettingsLayer final : public IAudioSettingsLayer {
public:
    AudioSettingsLayer() = default;
    ~AudioSettingsLayer() override;
    AudioSettingsLayer(const AudioSettingsLayer&) = delete;
    AudioSettingsLayer& operator=(const AudioSettingsLayer&) = delete;

    float Volume() const override { return _volume; }
    /// Stops the volume fade (not completed), stores the value, raises OnVolumeChanged (always).
    void SetVolume(float volume);
    float Pitch() const override { return _pitch; }
    /// Stops the pitch fade (not completed), stores the value, raises OnPitchChanged (always).
    void SetPitch(float pitch);
    bool Mute() const override { return _mute; }
    /// Stores and raises OnMute only when the flag changes.
    void SetMute(bool mute);
    bool Pause() const override { return _pause; }
    /// Stores and raises OnPause only when the flag changes.
    void SetPause(bool pause);

    /// Fades the volume from where it is to endValue over duration seconds, raising
    /// OnVolumeChanged at every step; replaces a running volume fade. Returns the fade's handle.
    Engine::Tween TweenVolume(float endValue, float duration);
    /// The same for the pitch.
    Engine::Tween TweenPitch(float endValue, float duration);
    /// Stops the volume fade where it stands; raises nothing.
    void StopVolumeTween();
    void StopPitchTween();

    /// Back to volume 1, pitch 1, not muted, not paused; stops both fades. Raises
    /// OnVolumeChanged(1), OnPitchChanged(1), then OnMute(false) / OnPause(false) when they change.
    void Reset();

private:
    float _volume = 1.0f;
    float _pitch = 1.0f;
    bool _mute = false;
    bool _pause = false;
    Engine::Tween _volumeTweener;
    Engine::Tween _pitchTweener;
};

}  // namespace AppCore
