#pragma once
#include "engine/Event.h"

namespace AppCore {

/// The read-only view of an audio settings layer that its owner hands out: the four values and
/// their change events. Writing and fading belong to AudioSettingsLayer.
class IAudioSettingsLayer {
public:
    virtual ~IAudioSettingsLayer() = default;

    /// Volume factor (no range enforced).
    virtual float Volume() const = 0;
    /// Pitch factor (no range enforced).
    virtual float Pitch() const = 0;
    virtual bool Mute() const = 0;
    virtual bool Pause() const = 0;

    /// Raised with the new volume on every write and every fade step.
    Engine::Event<float> OnVolumeChanged;
    /// Raised with the new pitch on every write and every fade step.
    Engine::Event<float> OnPitchChanged;
    /// Raised with the new flag when the mute flag changes.
    Engine::Event<bool> OnMute;
    /// Raised with the new flag when the pause flag changes.
    Engine::Event<bool> OnPause;
};

}  // namespace AppCore
