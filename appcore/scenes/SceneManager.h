#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "appcore/scenes/ISceneManager.h"
#include "appcore/settings/Service.h"
#include "engine/Routine.h"

namespace AppCore {

/// The scene-changing service. Background loads run as a routine on the manager's own
/// (persistent) scene object, so they survive the change they make.
class SceneManager final : public Service<SceneManager, ISceneManager> {
public:
    static constexpr std::string_view ServiceName = "SceneManager";

    /// One scene change; created by ChangeScene, shared with its caller.
    class SceneTransition final : public ISceneTransition {
    public:
        SceneTransition(std::string sceneName, bool async, bool manualActivation);

        const std::string& SceneName() const override { return _sceneName; }
        bool Async() const override { return _async; }
        bool IsManuallyActivated() const override { return _isManuallyActivated; }
        bool IsActivationAllowed() const override { return _isActivationAllowed; }
        float LoadPercent() const override { return _loadPercent; }
        LoadSceneState State() const override { return _state; }
        bool IsComplete() const override { return _state != LoadSceneState::OnGoing; }
        void AllowActivation() override { _isActivationAllowed = true; }

        void SetLoadPercent(float percent) { _loadPercent = percent; }
        /// Stores the state, then raises OnStateChanged with it.
        void SetState(LoadSceneState state);

    private:
        std::string _sceneName;
        bool _async;
        bool _isManuallyActivated;
        bool _isActivationAllowed;
        float _loadPercent = 0.0f;
        LoadSceneState _state = LoadSceneState::OnGoing;
    };

    std::string CurrentScene() const override;
    std::shared_ptr<ISceneTransition> OnGoingSceneTransition() const override { return _onGoingSceneTransition; }
    std::shared_ptr<ISceneTransition> ChangeScene(const std::string& sceneName, bool async,
                                                  bool manualActivation) override;

private:
    Engine::Routine LoadSceneRoutine(std::shared_ptr<SceneTransition> transition);

    std::shared_ptr<SceneTransition> _onGoingSceneTransition;
};

}  // namespace AppCore
