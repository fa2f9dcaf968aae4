/*
 * Keeps three mute flags and three volumes in step with the preference store. ApplySettings()
 * pushes the stored values into the live layers and hooks a handler onto each layer's event. From
 * then on a change travels from layer to event to handler to setter to store, so code that changes
 * a layer has nothing to save. The public setters reach only the store and leave the live layer as
 * it is.
 */
#include "appcore/audio/AudioSettingsManager.h"

#include <cmath>

#include "appcore/audio/AudioContainerExtensions.h"
#include "appcore/audio/AudioGroupManager.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"

namespace AppCore {

// An absent key reads 0 and so false; a stored 2 is false as well, since only 1 counts as set.
bool AudioSettingsManager::ReadFlag(const char* key) const { return GetRuntime().Prefs().GetInt(key, 0) == 1; }

void AudioSettingsManager::WriteFlag(const char* key, bool value) { GetRuntime().Prefs().SetInt(key, value ? 1 : 0); }

// Finite values pass unclamped, so a stored 3 comes back as 3. A fallback to 1 is not written
// back: the warning returns at each read until a new volume is stored.
float AudioSettingsManager::ReadVolume(const char* key) const {
    const float volume = GetRuntime().Prefs().GetFloat(key, 1.0f);
    if (std::isfinite(volume)) return volume;
    // A damaged store must not turn every sound into noise or silence for good.
    Engine::Log::Warning(std::string(key) + " holds a value that is not a number; using 1");
    return 1.0f;
}

void AudioSettingsManager::WriteVolume(const char* key, float value) { GetRuntime().Prefs().SetFloat(key, value); }

bool AudioSettingsManager::IsMasterMuted() const { return ReadFlag(IsMasterMutedKey); }
void AudioSettingsManager::SetIsMasterMuted(bool muted) { WriteFlag(IsMasterMutedKey, muted); }
float AudioSettingsManager::MasterVolume() const { return ReadVolume(MasterVolumeKey); }
void AudioSettingsManager::SetMasterVolume(float volume) { WriteVolume(MasterVolumeKey, volume); }
bool AudioSettingsManager::IsMusicMuted() const { return ReadFlag(IsMusicMutedKey); }
void AudioSettingsManager::SetIsMusicMuted(bool muted) { WriteFlag(IsMusicMutedKey, muted); }
float AudioSettingsManager::MusicVolume() const { return ReadVolume(MusicVolumeKey); }
void AudioSettingsManager::SetMusicVolume(float volume) { WriteVolume(MusicVolumeKey, volume); }
bool AudioSettingsManager::IsDefaultMuted() const { return ReadFlag(IsDefaultMutedKey); }
void AudioSettingsManager::SetIsDefaultMuted(bool muted) { WriteFlag(IsDefaultMutedKey, muted); }
float AudioSettingsManager::DefaultVolume() const { return ReadVolume(DefaultVolumeKey); }
void AudioSettingsManager::SetDefaultVolume(float volume) { WriteVolume(DefaultVolumeKey, volume); }

void AudioSettingsManager::OnMasterMuteChanged(bool mute) { SetIsMasterMuted(mute); }
// A volume fade raises its event at every step, so fading the master layer writes the store at
// every step and leaves the end value there.
void AudioSettingsManager::OnMasterVolumeChanged(float volume) { SetMasterVolume(volume); }
void AudioSettingsManager::OnMusicMuteChanged(bool mute) { SetIsMusicMuted(mute); }
void AudioSettingsManager::OnMusicVolumeChanged(float volume) { SetMusicVolume(volume); }
void AudioSettingsManager::OnDefaultMuteChanged(bool muted) { SetIsDefaultMuted(muted); }
void AudioSettingsManager::OnDefaultVolumeChanged(float volume) { SetDefaultVolume(volume); }

void AudioSettingsManager::ApplySettings() {
    // Each value is applied before its handler is added, so applying writes nothing back.
    _settings.SetMute(IsMasterMuted());
    _settings.OnMute.Add(this, &AudioSettingsManager::OnMasterMuteChanged);
    // SetVolume() raises its event even for an equal value; with the handler already added, the
    // fallback 1 for a damaged entry would overwrite that entry here.
    _settings.SetVolume(MasterVolume());
    _settings.OnVolumeChanged.Add(this, &AudioSettingsManager::OnMasterVolumeChanged);

    // Without a group manager only the master layer is restored and tracked; its handlers are
    // already in place.
    IAudioGroupManager* groups = AudioGroupManager::Instance();
    if (!groups) return;

    IAudioGroup* music = groups->MusicGroup();
    AudioContainerExtensions::SetMute(music, IsMusicMuted());
    if (music) music->Settings().OnMute.Add(this, &AudioSettingsManager::OnMusicMuteChanged);
    AudioContainerExtensions::SetVolume(music, MusicVolume());
    if (music) music->Settings().OnVolumeChanged.Add(this, &AudioSettingsManager::OnMusicVolumeChanged);

    IAudioGroup* sound = groups->DefaultGroup();
    AudioContainerExtensions::SetMute(sound, IsDefaultMuted());
    if (sound) sound->Settings().OnMute.Add(this, &AudioSettingsManager::OnDefaultMuteChanged);
    AudioContainerExtensions::SetVolume(sound, DefaultVolume());
    if (sound) sound->Settings().OnVolumeChanged.Add(this, &AudioSettingsManager::OnDefaultVolumeChanged);
}

}  // namespace AppCore
