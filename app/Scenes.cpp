#include "app/Scenes.h"

#include "appcore/audio/SFXManager.h"
#include "appcore/settings/Initializer.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"

// "Boot" holds only the Initializer, which creates the services and hands over to the first
// scene named in AppCoreSettings ("Game" by default).
void RegisterScenes(Engine::Runtime& runtime) {
    runtime.RegisterScene("Boot", [](Engine::Scene& scene) {
        scene.GetRuntime().CreateObject("Initializer")->AddComponent<AppCore::Initializer>();
    });
    // The rest of the game's content joins this scene as it is written.
    runtime.RegisterScene("Game", [](Engine::Scene& scene) {
        scene.GetRuntime().CreateObject("SFXManager")->AddComponent<Game::SFXManager>()->UseBuiltInClips();
    });
}
