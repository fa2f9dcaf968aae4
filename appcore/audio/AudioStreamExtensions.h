#pragma once
#include <functional>
#include <optional>
#include <string>

#include "appcore/audio/IAudioStream.h"
#include "appcore/audio/OverrideAudioSettingsFlag.h"

namespace AppCore {

/// Operations on a stream kept from AudioStream::Play. A missing stream (nullptr, or one that
/// has been destroyed) changes nothing and logs the warning "Stream not found.".
class AudioStreamExtensions {
public:
    /// Writes the stream's ID; returns the stream.
    static IAudioStream* SetID(IAudioStream* stream, std::optional<std::string> id);
    /// Appends a completion action; returns the stream.
    static IAudioStream* SetOnComplete(IAudioStream* stream, std::function<void()> action);
    /// Writes the override flags (and applies them); returns the stream.
    static IAudioStream* SetOverrideGroupFlags(IAudioStream* stream, OverrideAudioSettingsFlag flags);
    /// Stops the stream, which runs its completion actions.
    static void Stop(IAudioStream* stream);
};

}  // namespace AppCore
