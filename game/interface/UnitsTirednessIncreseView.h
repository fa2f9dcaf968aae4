#pragma once
#include "engine/Component.h"
#include "engine/EngineObject.h"
#include "game/climbers/ClimbUser.h"

namespace Engine {
class Text;
}

namespace Game {

/// Debug figures of the tiredness: the current rate and the safe distance, three lines.
/// Built in code: a Text on its object or below it (found on creation unless set).
class UnitsTirednessIncreseView : public Engine::Component, public ClimbUser {
public:
    // Authoring only.
    void SetTextDisplay(Engine::Text* text);

protected:
    void OnCreate() override;
    void Update() override;

private:
    Engine::Ref<Engine::Text> _textDisplay;
};

}  // namespace Game
