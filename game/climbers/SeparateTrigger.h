#pragma once
#include <functional>

#include "engine/Component.h"

namespace Engine {
class Collider;
}

namespace Game {

/// Hands the contacts of the trigger collider on its object to plain callbacks (a limb
/// listens to the trigger on its hand). An empty callback is skipped.
class SeparateTrigger : public Engine::Component {
public:
    std::function<void(Engine::Collider&)> TriggerEnter;
    std::function<void(Engine::Collider&)> TriggerExit;

protected:
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;
};

}  // namespace Game
