#pragma once
#include "engine/Component.h"
#include "engine/EngineObject.h"
#include "game/level/LevelContextUser.h"

namespace Engine {
class Text;
}

namespace Game {

/// "Level <n>" of the level being played (the first reads Level 1), written on the first frame.
/// Built in code: a Text on its object or below it (found on creation unless set).
class LevelNumberView : public Engine::Component, public LevelContextUser {
public:
    // Authoring only.
    void SetLevelNubmerDisplay(Engine::Text* text);

protected:
    void OnCreate() override;
    void Start() override;

private:
    Engine::Ref<Engine::Text> _levelNubmerDisplay;
};

}  // namespace Game
