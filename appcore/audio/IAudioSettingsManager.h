#pragma once
#include "appcore/audio/IAudioSettingsContainer.h"

namespace AppCore {

/// The persisted audio settings service; its layer is the master layer that every stream obeys.
class IAudioSettingsManager : public IAudioSettingsContainer {};

}  // namespace AppCore
