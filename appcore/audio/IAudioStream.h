#pragma once
#include <memory>
#include <optional>
#include <string>

#include "appcore/audio/IAudioSettingsContainer.h"
#include "appcore/audio/OverrideAudioSettingsFlag.h"
#include "engine/audio/SoundClip.h"
#include "engine/audio/SoundPlayer.h"

namespace AppCore {

class IAudioGroup;

/// The read-only view of a playing sound (implemented by AudioStream).
class IAudioStream : public IAudioSettingsContainer {
public:
    /// The caller's identifier; none until given.
    virtual const std::optional<std::string>& ID() const = 0;
    /// The sound player's loop flag.
    virtual bool Loop() const = 0;
    /// The sound player's clip (may be empty).
    virtual const std::shared_ptr<Engine::SoundClip>& Clip() const = 0;
    /// The sound player this stream drives; nullptr once it is gone. Not owned.
    virtual Engine::SoundPlayer* Source() const = 0;
    /// The group the stream belongs to, or nullptr. Not owned.
    virtual IAudioGroup* Group() const = 0;
    /// Which settings of the group the stream leaves out.
    virtual OverrideAudioSettingsFlag OverrideGroupFlags() const = 0;
};

}  // namespace AppCore
