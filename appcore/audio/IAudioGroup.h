#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "appcore/audio/IAudioSettingsContainer.h"
#include "appcore/audio/IAudioStream.h"
#include "engine/audio/SoundClip.h"

namespace AppCore {

/// The read-only view of a named set of streams (implemented by AudioGroup). Lookups walk the
/// streams in the order they joined; the streams returned are not owned and are transient.
class IAudioGroup : public IAudioSettingsContainer {
public:
    using StreamList = std::vector<IAudioStream*>;

    virtual const std::string& ID() const = 0;
    /// First stream whose ID equals id (case-sensitive); nullptr when none or id is missing.
    virtual IAudioStream* GetStream(const std::optional<std::string>& id) const = 0;
    /// First stream playing this very clip; nullptr when none or clip is empty.
    virtual IAudioStream* GetStreamByClip(const std::shared_ptr<Engine::SoundClip>& clip) const = 0;
    /// First stream with a clip of this name; nullptr when none or clipName is missing.
    virtual IAudioStream* GetStreamByClip(const std::optional<std::string>& clipName) const = 0;
    /// Every stream whose ID equals id (possibly none); no list at all when id is missing.
    virtual std::optional<StreamList> GetStreams(const std::optional<std::string>& id) const = 0;
    /// Every stream playing this clip; no list when clip is empty.
    virtual std::optional<StreamList> GetStreamsByClip(const std::shared_ptr<Engine::SoundClip>& clip) const = 0;
    /// Every stream with a clip of this name; no list when clipName is missing.
    virtual std::optional<StreamList> GetStreamsByClip(const std::optional<std::string>& clipName) const = 0;
};

}  // namespace AppCore
