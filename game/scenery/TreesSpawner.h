#pragma once
#include "engine/Component.h"

namespace Game {

/// Marks where the designers lay out trees; no behaviour.
class TreesSpawner : public Engine::Component {};

}  // namespace Game
