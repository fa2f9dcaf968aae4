#pragma once
#include <memory>

#include "engine/audio/SoundClip.h"

/// One-call playback of a sound clip for game code.
class AudioClipExtensions {
public:
    /// Plays clip once on a pooled 2D stream in the default group (AudioStream::Play with only a
    /// volume and a pitch); the stream goes back to its pool when the clip ends. An empty clip
    /// plays nothing.
    static void Play(const std::shared_ptr<Engine::SoundClip>& clip, float volume = 1.0f, float pitch = 1.0f);
};
