#pragma once

namespace Engine {
class Runtime;
}

/// Registers every scene of the game with the runtime; the boot scene comes first.
void RegisterScenes(Engine::Runtime& runtime);
