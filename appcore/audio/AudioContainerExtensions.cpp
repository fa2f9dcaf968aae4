#include "appcore/audio/AudioContainerExtensions.h"

#include "engine/EngineObject.h"
#include "engine/Log.h"

namespace AppCore {

AudioSettingsLayer* AudioContainerExtensions::LayerOf(IAudioSettingsContainer* container) {
    const auto* object = dynamic_cast<const Engine::EngineObject*>(container);
    if (!container || (object && !object->IsAlive())) {
        Engine::Log::Warning("Container not found.");
        return nullptr;
    }
    // Every container of the framework owns a concrete layer.
    return dynamic_cast<AudioSettingsLayer*>(&container->Settings());
}

}  // namespace AppCore
