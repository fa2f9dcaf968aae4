#pragma once
#include "engine/Component.h"

namespace Game {

/// Layout tool: shifts every child but the last one up by _offset.
class ChangeChildsLocalPos : public Engine::Component {
public:
    void ApplyOffset();
    void SetOffset(float offset) { _offset = offset; }

private:
    float _offset = 0.0f;
};

}  // namespace Game
