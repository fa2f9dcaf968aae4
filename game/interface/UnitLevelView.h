#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/EngineObject.h"

namespace Game {

/// The level label floating above a climber. Owned by its climber, which destroys it.
class UnitLevelView : public Engine::Component {
public:
    /// Anchors the label to a point above the climber.
    void Init(Engine::Transform* target);
    /// Shows "Lvl <level>".
    void UpdateLevelText(int level);
    const std::string& Text() const { return _text; }
    /// nullptr when none (or destroyed).
    Engine::Transform* Target() const;

private:
    Engine::Ref<Engine::SceneObject> _target;
    std::string _text;
};

}  // namespace Game
