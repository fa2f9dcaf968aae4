#pragma once
#include "engine/Component.h"

namespace Game {

/// Marks the parent of a chunk's holds; nothing reads it at run time.
class IkTargetsController : public Engine::Component {};

}  // namespace Game
