#pragma once
#include "engine/Component.h"
#include "engine/Routine.h"

namespace AppCore {

/// The boot scene's entry. On its first frame it fixes the frame rate at 60, creates the seven
/// application services in order (JsonManager, SceneManager, VibroManager, InputController,
/// AudioGroupManager, AudioSettingsManager, AudioStreamManager), reads AppCoreSettings,
/// optionally waits for the application initializer, and changes to the first scene.
class Initializer : public Engine::Component {
public:
    void Start() override;

private:
    Engine::Routine Boot();
};

}  // namespace AppCore
