#pragma once
#include <memory>
#include <utility>
#include <string>

#include "appcore/scenes/ISceneTransition.h"
#include "appcore/vibration/VibroType.h"
#include "engine/Component.h"
#include "engine/EngineObject.h"
#include "engine/audio/SoundClip.h"
#include "engine/ui/Button.h"
#include "toolkit/UI/AnimationTriggers.h"

namespace QuickPrototyping::UI {

/// Plays a clip once on a pooled stream (a missing clip plays nothing).
void PlayClickSound(const std::shared_ptr<Engine::SoundClip>& clip, float volume, float pitch);

// Every button below takes the Button of its own object on creation and listens to its clicks
// while enabled.

/// Opens a web page (http or https only) with the device's handler.
class OpenURLButton : public Engine::Component {
public:
    /// The game's own page unless a scene sets another.
    static constexpr const char* DefaultUrl = "https://ropeteam.example/";
    const std::string& Url() const { return _url; }
    void SetUrl(std::string url) { _url = std::move(url); }

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnClick();

private:
    Engine::Ref<Engine::Button> _button;
    std::string _url = DefaultUrl;
};

/// Quits the game; the preference store is written out first, so nothing is lost.
class QuitButton : public Engine::Component {
public:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnClick();

private:
    Engine::Ref<Engine::Button> _button;
};

/// Plays a sound on a pooled stream.
class SfxButton : public Engine::Component {
public:
    void SetClip(std::shared_ptr<Engine::SoundClip> clip, float volume = 1.0f, float pitch = 1.0f) {
        _audioClip = std::move(clip);
        _volume = volume;
        _pitch = pitch;
    }

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnClick();

private:
    Engine::Ref<Engine::Button> _button;
    std::shared_ptr<Engine::SoundClip> _audioClip;
    float _volume = 1.0f;
    float _pitch = 1.0f;
};

/// Changes the scene through the scene manager (in the background by default).
class SwitchSceneButton : public BaseAnimationTrigger {
public:
    void SetScene(std::string sceneName, bool async = true) {
        _sceneName = std::move(sceneName);
        _async = async;
    }

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnClick();

protected:
    virtual std::shared_ptr<AppCore::ISceneTransition> ChangeScene(const std::string& sceneName, bool async);

private:
    Engine::Ref<Engine::Button> _button;
    std::string _sceneName;
    bool _async = true;
};

/// Gives one haptic pulse.
class VibroButton : public BaseAnimationTrigger {
public:
    void SetVibroType(AppCore::VibroType type) { _vibroType = type; }

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnClick();

private:
    Engine::Ref<Engine::Button> _button;
    AppCore::VibroType _vibroType = AppCore::VibroType::ImpactMedium;
};

}  // namespace QuickPrototyping::UI
