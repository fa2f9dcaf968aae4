#pragma once
#include <string>

#include "appcore/scenes/SceneLoadingCondition.h"
#include "engine/EngineObject.h"

namespace AppCore {

/// Which scene follows the boot scene, and how it is loaded.
struct SceneManagementSettings {
    /// Preload the first scene while the application initializer runs, activate it afterwards.
    bool loadFirstSceneAsync = true;
    /// When set, names the first scene. Owned by Resources.
    Engine::Ref<SceneLoadingCondition> firstSceneLoadCondition;
    /// The first scene when no condition is set.
    std::string firstScene = "Game";
};

}  // namespace AppCore
