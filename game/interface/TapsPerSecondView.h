#pragma once
#include "engine/Component.h"
#include "engine/EngineObject.h"

namespace Engine {
class Text;
}

namespace Game {

/// Taps per second over windows of at least one second: "TPS: 2.00". Built in code: a Text on
/// its object or below it (found on creation unless set).
class TapsPerSecondView : public Engine::Component {
public:
    /// Control binding of the player's tap: counts one tap.
    void AddTap() { taps += 1.0f; }

    // Authoring only.
    void SetTextDisplay(Engine::Text* text);

    /// Taps in the current window.
    float taps = 0.0f;
    /// Seconds in the current window.
    float timePassed = 0.0f;

protected:
    void OnCreate() override;
    void Update() override;

private:
    Engine::Ref<Engine::Text> _textDisplay;
};

}  // namespace Game
