#pragma once
#include "appcore/audio/IAudioSettingsLayer.h"

namespace AppCore {

/// Anything that owns an audio settings layer: streams, groups and the master settings.
class IAudioSettingsContainer {
public:
    virtual ~IAudioSettingsContainer() = default;
    /// The owner's layer; lives as long as the owner.
    virtual IAudioSettingsLayer& Settings() = 0;
};

}  // namespace AppCore
