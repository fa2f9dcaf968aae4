/*
 * Runs one scene change at a time and reports it through a shared transition object. ChangeScene
 * stores the transition in _onGoingSceneTransition, which acts as the lock, then loads at once or
 * starts LoadSceneRoutine, which carries progress out and the activation permission in once per
 * frame. The running transition gets its final state before the lock is cleared, so a ChangeScene
 * called from its OnStateChanged listener is still refused.
 */
#include "appcore/scenes/SceneManager.h"

#include <exception>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"

namespace AppCore {

SceneManager::SceneTransition::SceneTransition(std::string sceneName, bool async, bool manualActivation)
    : _sceneName(std::move(sceneName)),
      _async(async),
      _isManuallyActivated(manualActivation),
      _isActivationAllowed(!manualActivation) {}

void SceneManager::SceneTransition::SetState(LoadSceneState state) {
    _state = state;
    OnStateChanged.Raise(state);
}

std::string SceneManager::CurrentScene() const { return GetRuntime().ActiveScene().Name(); }

std::shared_ptr<ISceneTransition> SceneManager::ChangeScene(const std::string& sceneName, bool async,
                                                            bool manualActivation) {
    auto transition = std::make_shared<SceneTransition>(sceneName, async, manualActivation);
    if (_onGoingSceneTransition) {
        // The state is set before the caller receives the object, so the caller must read State;
        // no later event reports the refusal.
        transition->SetState(LoadSceneState::Error);
        Engine::Log::Error("Failed to start scene transition. Another transition is in progress.");
        return transition;
    }
    _onGoingSceneTransition = transition;
    // Listeners can subscribe to OnStateChanged here in time even for a direct load, which reaches
    // its final state before ChangeScene returns.
    OnSceneTransitionStarted.Raise(transition);

    if (async) {
        // An inactive manager cannot run the load; fail the transition rather than block the next.
        if (!StartRoutine(LoadSceneRoutine(transition)) && _onGoingSceneTransition == transition) {
            Engine::Log::Error("Scene '" + sceneName + "' couldn't be loaded: the scene manager is inactive");
            transition->SetState(LoadSceneState::Error);
            _onGoingSceneTransition.reset();
        }
        return transition;
    }
    try {
        GetRuntime().LoadScene(sceneName);
        transition->SetState(LoadSceneState::Activated);
    } catch (const std::exception& e) {
        Engine::Log::Error(e.what());
        transition->SetState(LoadSceneState::Error);
    }
    _onGoingSceneTransition.reset();
    return transition;
}

// The transition is taken by value so that the suspended routine shares ownership of it across
// frames.
Engine::Routine SceneManager::LoadSceneRoutine(std::shared_ptr<SceneTransition> transition) {
    std::shared_ptr<Engine::SceneLoad> load;
    try {
        load = GetRuntime().LoadSceneAsync(transition->SceneName());
    } catch (const std::exception& e) {
        Engine::Log::Error(e.what());
        transition->SetState(LoadSceneState::Error);
        _onGoingSceneTransition.reset();
        co_return;
    }
    load->SetAllowActivation(transition->IsActivationAllowed());
    while (true) {
        transition->SetLoadPercent(load->Progress());
        // AllowActivation only sets a flag on the transition, so it is passed on again in each
        // round.
        load->SetAllowActivation(transition->IsActivationAllowed());
        co_await Engine::NextFrame{};
        if (load->IsDone()) {
            // The last reading was taken before the wait and may be below 1, so the final value is
            // set before listeners hear Activated.
            transition->SetLoadPercent(1.0f);
            transition->SetState(LoadSceneState::Activated);
            _onGoingSceneTransition.reset();
            co_return;
        }
    }
}

}  // namespace AppCore
