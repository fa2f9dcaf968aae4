#pragma once
#include <string_view>

#include "appcore/audio/AudioSettingsLayer.h"
#include "appcore/audio/IAudioSettingsManager.h"
#include "appcore/settings/Service.h"

namespace AppCore {

/// The persisted audio settings service. Owns the master layer, which every stream obeys, and
/// keeps the mute flag and volume of the master layer, the music group and the default group
/// in the preference store: the stored values are applied at creation and every later change
/// of one of them, from whatever source, is stored at once. Pitch and pause are never stored.
class AudioSettingsManager final
    : public Service<AudioSettingsManager, IAudioSettingsManager, DuplicatePolicy::DestroyOnly> {
public:
    static constexpr std::string_view ServiceName = "AudioSettingsManager";

    /// Preference keys.
    static constexpr const char* IsMasterMutedKey = "AudioSettingsManager.IsMasterMuted";
    static constexpr const char* MasterVolumeKey = "AudioSettingsManager.MasterVolume";
    static constexpr const char* IsMusicMutedKey = "AudioSettingsManager.IsMusicMuted";
    static constexpr const char* MusicVolumeKey = "AudioSettingsManager.MusicVolume";
    static constexpr const char* IsDefaultMutedKey = "AudioSettingsManager.IsDefaultMuted";
    static constexpr const char* DefaultVolumeKey = "AudioSettingsManager.DefaultVolume";

    /// The master layer; lives as long as this service.
    IAudioSettingsLayer& Settings() override { return _settings; }

    // Stored settings, read from and written to the preference store on every call. A flag
    // reads true only for a stored 1; a volume reads 1 when absent.
    bool IsMasterMuted() const;
    void SetIsMasterMuted(bool muted);
    float MasterVolume() const;
    void SetMasterVolume(float volume);
    bool IsMusicMuted() const;
    void SetIsMusicMuted(bool muted);
    float MusicVolume() const;
    void SetMusicVolume(float volume);
    bool IsDefaultMuted() const;
    void SetIsDefaultMuted(bool muted);
    float DefaultVolume() const;
    void SetDefaultVolume(float volume);

    /// Applies the stored values to the master layer and the two standard groups, then starts
    /// storing their changes. Run once by the creation step.
    void ApplySettings();

    // Change handlers, each storing what it receives.
    void OnMasterMuteChanged(bool mute);
    void OnMasterVolumeChanged(float volume);
    void OnMusicMuteChanged(bool mute);
    void OnMusicVolumeChanged(float volume);
    void OnDefaultMuteChanged(bool muted);
    void OnDefaultVolumeChanged(float volume);

protected:
    void OnServiceCreate() override { ApplySettings(); }

private:
    bool ReadFlag(const char* key) const;
    void WriteFlag(const char* key, bool value);
    float ReadVolume(const char* key) const;
    void WriteVolume(const char* key, float value);

    AudioSettingsLayer _settings;
};

}  // namespace AppCore
