#pragma once
#include "engine/Component.h"
#include "game/level/LevelContextUser.h"

namespace Game {

/// A marker 2 units above the best height of a lost attempt at this level; hidden when there
/// is none. Placed once on the first frame; moves its own object (local height).
class HighScoreView : public Engine::Component, public LevelContextUser {
protected:
    void Start() override;
};

}  // namespace Game
