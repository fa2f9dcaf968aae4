#include "toolkit/UI/SettingsButtons.h"

#include "appcore/audio/AudioStream.h"
#include "appcore/scenes/SceneManager.h"
#include "appcore/vibration/VibroManager.h"
#include "engine/PreferenceStore.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"

namespace QuickPrototyping::UI {

void ClickSound::Play() const {
    AppCore::AudioStream::PlayOptions options;
    options.volume = volume;
    options.pitch = pitch;
    AppCore::AudioStream::Play(clip, options);
}

// The facade refuses anything but http(s) and never goes through a shell.
void OpenURLButton::OnClick() { GetRuntime().App().OpenURL(_url); }

void QuitButton::OnClick() {
    // Written out now: the frame loop ends after this step and the runtime closes the store.
    GetRuntime().Prefs().Flush();
    GetRuntime().App().Quit();
}

void SfxButton::OnClick() { _sound.Play(); }

void SwitchSceneButton::OnClick() { ChangeScene(_sceneName, _async); }
std::shared_ptr<AppCore::ISceneTransition> SwitchSceneButton::ChangeScene(const std::string& sceneName, bool async) {
    return AppCore::SceneManager::Instance()->ChangeScene(sceneName, async, false);
}

void VibroButton::OnClick() { AppCore::VibroManager::Instance()->Call(_vibroType); }

}  // namespace QuickPrototyping::UI
