#pragma once
#include <string>

#include "engine/EngineObject.h"
#include "game/interface/UIFollowObject.h"

namespace Engine {
class Text;
}

namespace Game {

/// The level label floating above a climber. Owned by its climber, which destroys it.
/// Built in code: a UnitLevelView on an interface element with a Text on it or below it
/// (found on creation unless SetLevelDisplay named one).
class UnitLevelView : public UIFollowObject {
public:
    /// Shows "Lvl <level>".
    void UpdateLevelText(int level);
    /// The label's text as last written.
    const std::string& Text() const { return _text; }

    // Authoring only.
    void SetLevelDisplay(Engine::Text* display);

protected:
    void OnCreate() override;

private:
    Engine::Ref<Engine::Text> _levelDisplay;
    std::string _text;
};

}  // namespace Game
