#pragma once
#include <string>

namespace Engine {

/// Implemented by a component on an Animator's object to receive the events its clips fire.
/// Mix it into the component: `class FlagEvents : public Component, public AnimationEventReceiver`.
class AnimationEventReceiver {
public:
    virtual ~AnimationEventReceiver() = default;
    /// Called once for each clip event passed, with the event's name; return true when this
    /// receiver knows the name. An event that no receiver or listener takes logs a warning.
    virtual bool OnAnimationEvent(const std::string& name) = 0;
};

}  // namespace Engine
