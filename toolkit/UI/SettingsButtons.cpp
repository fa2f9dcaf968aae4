#include "toolkit/UI/SettingsButtons.h"

#include "appcore/audio/AudioStream.h"
#include "appcore/scenes/SceneManager.h"
#include "appcore/vibration/VibroManager.h"
#include "engine/PreferenceStore.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"

namespace QuickPrototyping::UI {
namespace {

template <class T>
void Listen(const Engine::Ref<Engine::Button>& button, T* self) {
    if (Engine::Button* b = button.Get()) b->OnClick.Add(self, &T::OnClick);
}

template <class T>
void StopListening(const Engine::Ref<Engine::Button>& button, T* self) {
    if (Engine::Button* b = button.Get()) b->OnClick.Remove(self, &T::OnClick);
}

}  // namespace

void PlayClickSound(const std::shared_ptr<Engine::SoundClip>& clip, float volume, float pitch) {
    AppCore::AudioStream::PlayOptions options;
    options.volume = volume;
    options.pitch = pitch;
    AppCore::AudioStream::Play(clip, options);
}

void OpenURLButton::OnCreate() { _button = GetComponent<Engine::Button>(); }
void OpenURLButton::OnEnable() { Listen(_button, this); }
void OpenURLButton::OnDisable() { StopListening(_button, this); }
// The facade refuses anything but http(s) and never goes through a shell.
void OpenURLButton::OnClick() { GetRuntime().App().OpenURL(_url); }

void QuitButton::OnCreate() { _button = GetComponent<Engine::Button>(); }
void QuitButton::OnEnable() { Listen(_button, this); }
void QuitButton::OnDisable() { StopListening(_button, this); }
void QuitButton::OnClick() {
    // Written out now: the frame loop ends after this step and the runtime closes the store.
    GetRuntime().Prefs().Flush();
    GetRuntime().App().Quit();
}

void SfxButton::OnCreate() { _button = GetComponent<Engine::Button>(); }
void SfxButton::OnEnable() { Listen(_button, this); }
void SfxButton::OnDisable() { StopListening(_button, this); }
void SfxButton::OnClick() { PlayClickSound(_audioClip, _volume, _pitch); }

void SwitchSceneButton::OnCreate() { _button = GetComponent<Engine::Button>(); }
void SwitchSceneButton::OnEnable() { Listen(_button, this); }
void SwitchSceneButton::OnDisable() { StopListening(_button, this); }
void SwitchSceneButton::OnClick() { ChangeScene(_sceneName, _async); }
std::shared_ptr<AppCore::ISceneTransition> SwitchSceneButton::ChangeScene(const std::string& sceneName, bool async) {
    return AppCore::SceneManager::Instance()->ChangeScene(sceneName, async, false);
}

void VibroButton::OnCreate() { _button = GetComponent<Engine::Button>(); }
void VibroButton::OnEnable() { Listen(_button, this); }
void VibroButton::OnDisable() { StopListening(_button, this); }
void VibroButton::OnClick() { AppCore::VibroManager::Instance()->Call(_vibroType); }

}  // namespace QuickPrototyping::UI
