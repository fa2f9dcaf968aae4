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

/// A clip with its volume and pitch, played once on a pooled stream.
struct ClickSound {
    std::shared_ptr<Engine::SoundClip> clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    /// A missing clip plays nothing (the pooled stream goes straight back).
    void Play() const;
};

/// A component on a button: takes the Button of its own object on creation and hears its
/// clicks while enabled. `Base` is Engine::Component or BaseAnimationTrigger.
template <class Base>
class ButtonBehaviour : public Base {
public:
    void OnCreate() override { _button = this->template GetComponent<Engine::Button>(); }
    void OnEnable() override {
        if (Engine::Button* b = _button.Get()) b->OnClick.Add(this, &ButtonBehaviour::OnClick);
    }
    void OnDisable() override {
        if (Engine::Button* b = _button.Get()) b->OnClick.Remove(this, &ButtonBehaviour::OnClick);
    }
    virtual void OnClick() = 0;

protected:
    Engine::Ref<Engine::Button> _button;
};

/// Opens a web page (http or https only) with the device's handler.
class OpenURLButton : public ButtonBehaviour<Engine::Component> {
public:
    /// The game's own page unless a scene sets another.
    static constexpr const char* DefaultUrl = "https://ropeteam.example/";
    const std::string& Url() const { return _url; }
    void SetUrl(std::string url) { _url = std::move(url); }

    void OnClick() override;

private:
    std::string _url = DefaultUrl;
};

/// Quits the game; the preference store is written out first, so nothing is lost.
class QuitButton : public ButtonBehaviour<Engine::Component> {
public:
    void OnClick() override;
};

/// Plays a sound on a pooled stream.
class SfxButton : public ButtonBehaviour<Engine::Component> {
public:
    void SetClip(std::shared_ptr<Engine::SoundClip> clip, float volume = 1.0f, float pitch = 1.0f) {
        _sound = {std::move(clip), volume, pitch};
    }

    void OnClick() override;

private:
    ClickSound _sound;
};

/// Changes the scene through the scene manager (in the background by default).
class SwitchSceneButton : public ButtonBehaviour<BaseAnimationTrigger> {
public:
    void SetScene(std::string sceneName, bool async = true) {
        _sceneName = std::move(sceneName);
        _async = async;
    }

    void OnClick() override;

protected:
    virtual std::shared_ptr<AppCore::ISceneTransition> ChangeScene(const std::string& sceneName, bool async);

private:
    std::string _sceneName;
    bool _async = true;
};

/// Gives one haptic pulse.
class VibroButton : public ButtonBehaviour<BaseAnimationTrigger> {
public:
    void SetVibroType(AppCore::VibroType type) { _vibroType = type; }

    void OnClick() override;

private:
    AppCore::VibroType _vibroType = AppCore::VibroType::ImpactMedium;
};

}  // namespace QuickPrototyping::UI
