#pragma once
#include <string>
#include <vector>

#include "appcore/audio/AudioSettingsLayer.h"
#include "appcore/audio/IAudioGroup.h"

namespace AppCore {

/// A named set of streams with a settings layer of its own: every member stream hears the
/// layer's changes, passed on by the group to its members (joining and leaving a group then
/// costs no subscription). Lists its streams without owning them; owned by AudioGroupManager.
class AudioGroup final : public IAudioGroup {
public:
    explicit AudioGroup(std::string id);

    const std::string& ID() const override { return _id; }
    IAudioSettingsLayer& Settings() override { return _settings; }
    /// The member streams in join order; transient view.
    const StreamList& Streams() const { return _streams; }

    /// Appends the stream (no check for one already listed). Called by a stream joining.
    void Add(IAudioStream* stream);
    /// Removes the first occurrence; true when one was removed. Called by a stream leaving.
    bool Remove(IAudioStream* stream);

    IAudioStream* GetStream(const std::optional<std::string>& id) const override;
    IAudioStream* GetStreamByClip(const std::shared_ptr<Engine::SoundClip>& clip) const override;
    IAudioStream* GetStreamByClip(const std::optional<std::string>& clipName) const override;
    std::optional<StreamList> GetStreams(const std::optional<std::string>& id) const override;
    std::optional<StreamList> GetStreamsByClip(const std::shared_ptr<Engine::SoundClip>& clip) const override;
    std::optional<StreamList> GetStreamsByClip(const std::optional<std::string>& clipName) const override;

private:
    void RelayMute(bool mute);
    void RelayPause(bool pause);
    void RelayVolume(float volume);
    void RelayPitch(float pitch);

    std::string _id;
    StreamList _streams;
    AudioSettingsLayer _settings;
};

}  // namespace AppCore
