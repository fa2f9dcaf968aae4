#include "app/Scenes.h"

#include "engine/Runtime.h"

// The boot scene hands over to "Game"; both are filled in by the boot and game content.
void RegisterScenes(Engine::Runtime& runtime) {
    runtime.RegisterScene("Boot", [](Engine::Scene&) {});
    runtime.RegisterScene("Game", [](Engine::Scene&) {});
}
