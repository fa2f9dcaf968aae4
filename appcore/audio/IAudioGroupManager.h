#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "appcore/audio/IAudioGroup.h"

namespace AppCore {

/// The audio group service: the standard groups, groups by name and stream lookups over all
/// groups (music group first, then the default group, then the rest in creation order).
class IAudioGroupManager {
public:
    using StreamList = IAudioGroup::StreamList;
    virtual ~IAudioGroupManager() = default;

    /// The group every stream joins when played without one. Owned by the service.
    virtual IAudioGroup* DefaultGroup() const = 0;
    /// The music group. Owned by the service.
    virtual IAudioGroup* MusicGroup() const = 0;
    /// The group of this name, created on first request; nullptr when id is missing.
    virtual IAudioGroup* GetGroup(const std::optional<std::string>& id) = 0;

    virtual IAudioStream* GetStream(const std::optional<std::string>& id) const = 0;
    virtual IAudioStream* GetStreamByClip(const std::shared_ptr<Engine::SoundClip>& clip) const = 0;
    virtual IAudioStream* GetStreamByClip(const std::optional<std::string>& clipName) const = 0;
    /// Matches of every group in group order; empty (never missing) when there are none.
    virtual StreamList GetStreams(const std::optional<std::string>& id) const = 0;
    virtual StreamList GetStreamsByClip(const std::shared_ptr<Engine::SoundClip>& clip) const = 0;
    virtual StreamList GetStreamsByClip(const std::optional<std::string>& clipName) const = 0;
};

}  // namespace AppCore
