#pragma once
#include <string>

#include "appcore/scenes/LoadSceneState.h"
#include "engine/Event.h"

namespace AppCore {

/// One scene change, as its caller sees it: progress, state, and the switch that lets a held
/// load replace the current scene. Shared by the scene manager and its callers.
class ISceneTransition {
public:
    virtual ~ISceneTransition() = default;

    /// The scene being loaded.
    virtual const std::string& SceneName() const = 0;
    /// Loaded in the background over several frames (true) or in one call (false).
    virtual bool Async() const = 0;
    /// The caller allows activation itself.
    virtual bool IsManuallyActivated() const = 0;
    /// Whether the loaded scene may replace the current one.
    virtual bool IsActivationAllowed() const = 0;
    /// Load progress as the platform reports it, 0 to 1.
    virtual float LoadPercent() const = 0;
    virtual LoadSceneState State() const = 0;
    /// True once State is no longer OnGoing.
    virtual bool IsComplete() const = 0;
    /// Lets the loaded scene replace the current one; a background load picks it up at its
    /// next frame step.
    virtual void AllowActivation() = 0;

    /// Raised with the new state on every state change.
    Engine::Event<LoadSceneState> OnStateChanged;
};

}  // namespace AppCore
