/*
 * Keeps toggles in step with settings held by the audio and haptics services, and adds sound,
 * pulse and sprite effects to toggles. For mute and haptics the service holds the truth: a click
 * writes the inverse of the stored value, and UpdateToggle copies the stored value back to the
 * control on enable, on start and on a change event. Those subscriptions last from OnEnable to
 * OnDisable. The sprite swap instead follows its toggle's own value event.
 */
#include "toolkit/UI/SettingsToggles.h"

#include "appcore/audio/AudioContainerExtensions.h"
#include "engine/SceneObject.h"
#include "toolkit/UI/SettingsButtons.h"

namespace QuickPrototyping::UI {

// Audio group mute -------------------------------------------------------------------------

AppCore::IAudioGroup* AudioGroupMuteToggle::Group() const { return GroupOf(*AppCore::AudioGroupManager::Instance()); }

AppCore::IAudioGroup* MusicToggle::GroupOf(AppCore::IAudioGroupManager& groups) const { return groups.MusicGroup(); }

AppCore::IAudioGroup* SoundToggle::GroupOf(AppCore::IAudioGroupManager& groups) const {
    return groups.DefaultGroup();
}

void AudioGroupMuteToggle::OnCreate() { _toggle = GetComponent<Engine::Toggle>(); }

void AudioGroupMuteToggle::OnEnable() {
    if (AppCore::IAudioGroup* group = Group()) {
        group->Settings().OnMute.Add(this, &AudioGroupMuteToggle::OnMuteChanged);
        // Set only after a subscription was made, so OnDisable has nothing to undo when there was
        // no group.
        _listenedTo = AppCore::AudioGroupManager::FindInstance();
    }
    // Picks up changes made while disabled, when no event reached this component.
    UpdateToggle();
}

void AudioGroupMuteToggle::Start() { UpdateToggle(); }

void AudioGroupMuteToggle::OnDisable() {
    // Goes through the remembered service instead of Group(), which would call Instance() again
    // during teardown; a service that is gone is skipped.
    if (AppCore::AudioGroupManager* groups = _listenedTo.Get())
        if (AppCore::IAudioGroup* group = GroupOf(*groups))
            group->Settings().OnMute.Remove(this, &AudioGroupMuteToggle::OnMuteChanged);
    _listenedTo.Reset();
}

void AudioGroupMuteToggle::OnMuteChanged(bool) { UpdateToggle(); }

void AudioGroupMuteToggle::UpdateToggle() {
    Engine::Toggle* toggle = _toggle.Get();
    AppCore::IAudioGroup* group = Group();
    // The control shows the opposite of the flag: a mute flag of true turns it off, false turns it
    // on.
    if (toggle && group) toggle->SetIsOn(!group->Settings().Mute());
}

void AudioGroupMuteToggle::OnPointerClick() {
    if (!AcceptsClick(_toggle.Get())) return;
    // The new value comes from the stored flag, not from the toggle, which has already flipped
    // itself by now.
    if (AppCore::IAudioGroup* group = Group())
        AppCore::AudioContainerExtensions::SetMute(group, !group->Settings().Mute());
}

// Haptics switch ---------------------------------------------------------------------------

void VibrationToggle::OnCreate() { _toggle = GetComponent<Engine::Toggle>(); }

void VibrationToggle::OnEnable() {
    AppCore::VibroManager::Instance()->OnEnabled.Add(this, &VibrationToggle::OnVibroEnabled);
    _listenedTo = AppCore::VibroManager::FindInstance();
    UpdateToggle();
}

void VibrationToggle::Start() { UpdateToggle(); }

void VibrationToggle::OnDisable() {
    // Looks only at the service recorded on enable, so disabling never calls Instance().
    if (AppCore::VibroManager* vibro = _listenedTo.Get()) vibro->OnEnabled.Remove(this, &VibrationToggle::OnVibroEnabled);
    _listenedTo.Reset();
}

void VibrationToggle::OnVibroEnabled(bool) { UpdateToggle(); }

void VibrationToggle::UpdateToggle() {
    if (Engine::Toggle* toggle = _toggle.Get()) toggle->SetIsOn(AppCore::VibroManager::Instance()->Enabled());
}

void VibrationToggle::OnPointerClick() {
    if (!AcceptsClick(_toggle.Get())) return;
    AppCore::IVibroManager* vibro = AppCore::VibroManager::Instance();
    vibro->SetEnabled(!vibro->Enabled());
}

// Sound and pulse on a click ----------------------------------------------------------------

void SfxToggle::OnCreate() { _toggle = GetComponent<Engine::Toggle>(); }

void SfxToggle::OnPointerClick() {
    if (AcceptsClick(_toggle.Get())) _sound.Play();
}

void VibroToggle::OnCreate() { _toggle = GetComponent<Engine::Toggle>(); }

void VibroToggle::OnPointerClick() {
    if (AcceptsClick(_toggle.Get())) AppCore::VibroManager::Instance()->Call(_vibroType);
}

// Sprite swap ----------------------------------------------------------------------------------

void ImageToggle::OnCreate() {
    _toggle = GetComponent<Engine::Toggle>();
    if (!_targetImage) _targetImage = GetComponent<Engine::Image>();
}

void ImageToggle::Start() { UpdateSprite(); }

void ImageToggle::OnEnable() {
    if (Engine::Toggle* toggle = _toggle.Get()) toggle->OnValueChanged.Add(this, &ImageToggle::OnValueChanged);
    // The value event is not heard while disabled, so the sprite is refreshed once after
    // subscribing.
    UpdateSprite();
}

void ImageToggle::OnDisable() {
    if (Engine::Toggle* toggle = _toggle.Get()) toggle->OnValueChanged.Remove(this, &ImageToggle::OnValueChanged);
}

void ImageToggle::OnValueChanged(bool) { UpdateSprite(); }

void ImageToggle::UpdateSprite() {
    Engine::Image* image = _targetImage.Get();
    Engine::Toggle* toggle = _toggle.Get();
    if (image && toggle) image->SetSprite(toggle->IsOn() ? _onSprite : _offSprite);
}

}  // namespace QuickPrototyping::UI
