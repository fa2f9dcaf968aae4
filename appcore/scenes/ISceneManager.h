#pragma once
#include <memory>
#include <string>

#include "appcore/scenes/ISceneTransition.h"
#include "engine/Event.h"

namespace AppCore {

/// The scene-changing service. At most one transition runs at a time.
class ISceneManager {
public:
    virtual ~ISceneManager() = default;

    /// Name of the active scene (during a background load, still the old one).
    virtual std::string CurrentScene() const = 0;
    /// The running transition, or nullptr.
    virtual std::shared_ptr<ISceneTransition> OnGoingSceneTransition() const = 0;
    /// Raised when a transition is accepted, before its load starts.
    Engine::Event<std::shared_ptr<ISceneTransition>> OnSceneTransitionStarted;

    /// Starts a change to `sceneName`, in the background (`async`) or at once; with
    /// `manualActivation` the loaded scene waits for AllowActivation(). A request while another
    /// transition runs is refused: the returned transition is already in Error.
    virtual std::shared_ptr<ISceneTransition> ChangeScene(const std::string& sceneName, bool async,
                                                          bool manualActivation) = 0;
};

}  // namespace AppCore
