#pragma once
#include <functional>

#include "appcore/audio/AudioSettingsLayer.h"
#include "appcore/audio/IAudioSettingsContainer.h"
#include "engine/tween/Tween.h"

namespace AppCore {

/// Fluent operations on the layer of any audio settings container (a stream, a group, the
/// master settings). Each returns the container it was given, so calls chain. A missing
/// container (nullptr, or a destroyed component) changes nothing and logs the warning
/// "Container not found.".
class AudioContainerExtensions {
public:
    /// Called once with a new fade's handle, to set its easing, delay or callbacks.
    using TweenerAction = std::function<void(Engine::Tween)>;

    template <class T> static T* SetVolume(T* container, float volume) {
        if (AudioSettingsLayer* layer = LayerOf(container)) layer->SetVolume(volume);
        return container;
    }
    template <class T> static T* SetPitch(T* container, float pitch) {
        if (AudioSettingsLayer* layer = LayerOf(container)) layer->SetPitch(pitch);
        return container;
    }
    template <class T> static T* SetMute(T* container, bool mute) {
        if (AudioSettingsLayer* layer = LayerOf(container)) layer->SetMute(mute);
        return container;
    }
    template <class T> static T* SetPause(T* container, bool pause) {
        if (AudioSettingsLayer* layer = LayerOf(container)) layer->SetPause(pause);
        return container;
    }
    /// Fades the volume to `volume` over `duration` seconds.
    template <class T>
    static T* TweenVolume(T* container, float volume, float duration, const TweenerAction& tweenerAction = {}) {
        if (AudioSettingsLayer* layer = LayerOf(container)) {
            Engine::Tween tween = layer->TweenVolume(volume, duration);
            if (tweenerAction) tweenerAction(tween);
        }
        return container;
    }
    template <class T> static T* StopVolumeTween(T* container) {
        if (AudioSettingsLayer* layer = LayerOf(container)) layer->StopVolumeTween();
        return container;
    }
    /// Fades the pitch to `pitch` over `duration` seconds.
    template <class T>
    static T* TweenPitch(T* container, float pitch, float duration, const TweenerAction& tweenerAction = {}) {
        if (AudioSettingsLayer* layer = LayerOf(container)) {
            Engine::Tween tween = layer->TweenPitch(pitch, duration);
            if (tweenerAction) tweenerAction(tween);
        }
        return container;
    }
    template <class T> static T* StopPitchTween(T* container) {
        if (AudioSettingsLayer* layer = LayerOf(container)) layer->StopPitchTween();
        return container;
    }

private:
    /// The writable layer of a live container; logs and returns nullptr for a missing one.
    static AudioSettingsLayer* LayerOf(IAudioSettingsContainer* container);
};

}  // namespace AppCore
