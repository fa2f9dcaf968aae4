#pragma once
#include "engine/Component.h"

namespace Game {

/// Marks a hold on the rock: a limb whose trigger meets the collider on this object may take
/// it. The object needs a trigger collider with the hold filter (see ClimberPhysics.h).
class IkTarget : public Engine::Component {};

}  // namespace Game
