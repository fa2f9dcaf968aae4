#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/animation/AnimationEventReceiver.h"

namespace Game {

/// Sits on the climber's Animator object and turns the flag-planting clip's events
/// ("TakeFlag", "SetFlag", "StartFlagAlignment") into plain events.
class UnitsAnimationEventsReceiver : public Engine::Component, public Engine::AnimationEventReceiver {
public:
    Engine::Event<> OnTakeFlag;
    Engine::Event<> OnSetFlag;
    Engine::Event<> OnStartFlagAlignment;

    void TakeFlag();
    void SetFlag();
    void StartFlagAlignment();

    bool OnAnimationEvent(const std::string& name) override;
};

}  // namespace Game
