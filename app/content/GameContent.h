#pragma once

namespace Engine {
class Runtime;
class Scene;
}

namespace Content {

/// Registers everything the game scene is made of with the runtime: materials, the level art,
/// the climbers and the interface templates (in the runtime's template registry). Safe to call
/// once per runtime, before the game scene loads.
void RegisterGameContent(Engine::Runtime& runtime);

/// Builds the authored "Game" scene: level controller, mountain, merge board, climb, camera
/// rig with its three mounts, clouds, ambient particles, wind, sound effects and the interface.
void BuildGameScene(Engine::Scene& scene);

}  // namespace Content
