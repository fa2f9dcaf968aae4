#include "app/Scenes.h"

#include "app/content/GameContent.h"
#include "appcore/settings/Initializer.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"

// "Boot" holds only the Initializer, which creates the services and hands over to the first
// scene named in AppCoreSettings ("Game" by default).
void RegisterScenes(Engine::Runtime& runtime) {
    runtime.RegisterScene("Boot", [](Engine::Scene& scene) {
        scene.GetRuntime().CreateObject("Initializer")->AddComponent<AppCore::Initializer>();
    });
    Content::RegisterGameContent(runtime);
    runtime.RegisterScene("Game", [](Engine::Scene& scene) { Content::BuildGameScene(scene); });
}
