/*
 * Boots the application in a routine: it creates the services, waits for the optional application
 * initializer and brings in the first scene. With preloading, the scene loads alongside the
 * initializer and is held until AllowActivation; otherwise its load starts after the initializer
 * is done.
 */
#include "appcore/settings/Initializer.h"

#include <memory>
#include <string>

#include "appcore/audio/AudioGroupManager.h"
#include "appcore/audio/AudioSettingsManager.h"
#include "appcore/audio/AudioStreamManager.h"
#include "appcore/input/InputController.h"
#include "appcore/json/JsonManager.h"
#include "appcore/scenes/SceneManager.h"
#include "appcore/settings/AppCoreSettings.h"
#include "appcore/vibration/VibroManager.h"
#include "engine/Log.h"
#include "engine/Runtime.h"

namespace AppCore {
namespace {
constexpr int kTargetFrameRate = 60;

template <class TService>
void CreateService(Engine::Runtime& runtime) {
    runtime.CreateObject(std::string(TService::ServiceName))->AddComponent<TService>();
}
}  // namespace

void Initializer::Start() { StartRoutine(Boot()); }

Engine::Routine Initializer::Boot() {
    Engine::Runtime& runtime = GetRuntime();
    runtime.GetTime().SetTargetFrameRate(kTargetFrameRate);

    // The order matters: the audio settings need the groups, and no stream may exist before the
    // settings are applied.
    CreateService<JsonManager>(runtime);
    CreateService<SceneManager>(runtime);
    CreateService<VibroManager>(runtime);
    CreateService<InputController>(runtime);
    CreateService<AudioGroupManager>(runtime);
    CreateService<AudioSettingsManager>(runtime);
    CreateService<AudioStreamManager>(runtime);

    // Read only after the services exist. The name, flag and initializer reference used later are
    // copied into locals, so nothing after the wait reads the settings asset, which may be
    // replaced meanwhile.
    const AppCoreSettings& settings = *AppCoreSettings::Instance();
    const SceneManagementSettings& scenes = settings.sceneManagement;
    // A load condition takes precedence over firstScene, which is then ignored.
    const std::string sceneName =
        scenes.firstSceneLoadCondition ? scenes.firstSceneLoadCondition->GetSceneName() : scenes.firstScene;

    const bool preload = scenes.loadFirstSceneAsync;
    std::shared_ptr<ISceneTransition> transition;
    if (preload) transition = SceneManager::Instance()->ChangeScene(sceneName, true, true);

    Engine::Ref<ServiceInitializer> appInitializer = settings.initialization.appInitializer;
    if (ServiceInitializer* initializer = appInitializer.Get()) {
        initializer->StartLoad(*this);
        while (true) {
            // The wait comes before the first check, so an initializer that finishes at once still
            // costs one frame.
            co_await Engine::NextFrame{};
            // The asset can be destroyed between frames, so the pointer is fetched anew each time
            // instead of being kept across the wait.
            initializer = appInitializer.Get();
            if (!initializer) {
                Engine::Log::Warning("The application initializer was unloaded before it finished; booting on");
                break;
            }
            if (initializer->IsLoaded()) break;
        }
    }

    // Both branches load in the background; loadFirstSceneAsync only decides whether loading
    // begins before or after the initializer's wait. The second call needs no AllowActivation
    // because it passes false for manual activation.
    if (preload) transition->AllowActivation();
    else SceneManager::Instance()->ChangeScene(sceneName, true, false);
}

}  // namespace AppCore
