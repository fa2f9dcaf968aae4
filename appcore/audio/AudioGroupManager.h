#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "appcore/audio/AudioGroup.h"
#include "appcore/audio/IAudioGroupManager.h"
#include "appcore/settings/Service.h"

namespace AppCore {

/// The audio group service: holds every group, makes a group the first time its name is asked
/// for, and knows the default and music groups. Lives from boot until the application quits.
class AudioGroupManager final : public Service<AudioGroupManager, IAudioGroupManager> {
public:
    static constexpr std::string_view ServiceName = "AudioGroupManager";

    /// Names of the standard groups.
    struct Constants {
        static constexpr std::string_view DefaultGroupID = "Default";
        static constexpr std::string_view MusicGroupID = "Music";
    };

    IAudioGroup* DefaultGroup() const override { return _defaultGroup; }
    IAudioGroup* MusicGroup() const override { return _musicGroup; }
    IAudioGroup* GetGroup(const std::optional<std::string>& id) override;

    /// Writes the pause flag of the default group's layer (the music group keeps playing).
    void OnPause(bool pause);

    IAudioStream* GetStream(const std::optional<std::string>& id) const override;
    IAudioStream* GetStreamByClip(const std::shared_ptr<Engine::SoundClip>& clip) const override;
    IAudioStream* GetStreamByClip(const std::optional<std::string>& clipName) const override;
    StreamList GetStreams(const std::optional<std::string>& id) const override;
    StreamList GetStreamsByClip(const std::shared_ptr<Engine::SoundClip>& clip) const override;
    StreamList GetStreamsByClip(const std::optional<std::string>& clipName) const override;

protected:
    void OnServiceCreate() override { Init(); }
    void OnServiceDestroy() override;

private:
    /// Resolves the music group, then the default group.
    void Init();

    std::vector<std::unique_ptr<AudioGroup>> _groups;
    IAudioGroup* _defaultGroup = nullptr;
    IAudioGroup* _musicGroup = nullptr;
};

}  // namespace AppCore
