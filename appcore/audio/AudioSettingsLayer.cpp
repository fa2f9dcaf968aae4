/*
 * Holds volume, pitch, mute and pause, and raises an event with the new value after storing it.
 * Volume and pitch can also be faded, with at most one fade kept for each; a direct set or a new
 * fade stops the one before.
 */
#include "appcore/audio/AudioSettingsLayer.h"

namespace AppCore {

AudioSettingsLayer::~AudioSettingsLayer() {
    // The fades' steps write into this layer.
    StopVolumeTween();
    StopPitchTween();
}

void AudioSettingsLayer::SetVolume(float volume) {
    // A fade left running would overwrite the value set here at its next step.
    StopVolumeTween();
    _volume = volume;
    OnVolumeChanged.Raise(volume);
}

void AudioSettingsLayer::SetPitch(float pitch) {
    StopPitchTween();
    _pitch = pitch;
    OnPitchChanged.Raise(pitch);
}

void AudioSettingsLayer::SetMute(bool mute) {
    // Raises on a real change only, unlike volume and pitch, which raise even for an equal value.
    if (mute == _mute) return;
    _mute = mute;
    OnMute.Raise(mute);
}

void AudioSettingsLayer::SetPause(bool pause) {
    if (pause == _pause) return;
    _pause = pause;
    OnPause.Raise(pause);
}

Engine::Tween AudioSettingsLayer::TweenVolume(float endValue, float duration) {
    StopVolumeTween();
    _volumeTweener = Engine::Tween::To(
        {}, [this] { return _volume; },
        [this](float value) {
            // Written directly, since SetVolume would stop the very fade that is running this
            // step.
            _volume = value;
            OnVolumeChanged.Raise(value);
        },
        endValue, duration);
    return _volumeTweener;
}

Engine::Tween AudioSettingsLayer::TweenPitch(float endValue, float duration) {
    StopPitchTween();
    _pitchTweener = Engine::Tween::To(
        {}, [this] { return _pitch; },
        [this](float value) {
            _pitch = value;
            OnPitchChanged.Raise(value);
        },
        endValue, duration);
    return _pitchTweener;
}

void AudioSettingsLayer::StopVolumeTween() {
    _volumeTweener.Kill(false);
    _volumeTweener.Reset();
}

void AudioSettingsLayer::StopPitchTween() {
    _pitchTweener.Kill(false);
    _pitchTweener.Reset();
}

void AudioSettingsLayer::Reset() {
    StopVolumeTween();
    StopPitchTween();
    // From volume 0.4, muted and not paused, this raises volume 1, pitch 1 and mute false, but no
    // pause event.
    SetVolume(1.0f);
    SetPitch(1.0f);
    SetMute(false);
    SetPause(false);
}

}  // namespace AppCore
