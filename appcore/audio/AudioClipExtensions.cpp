/*
 * Hands the clip to AudioStream::Play, naming only volume and pitch so the other options keep
 * their defaults.
 */
#include "appcore/audio/AudioClipExtensions.h"

#include "appcore/audio/AudioStream.h"

void AudioClipExtensions::Play(const std::shared_ptr<Engine::SoundClip>& clip, float volume, float pitch) {
    AppCore::AudioStream::Play(clip, {.volume = volume, .pitch = pitch});
}
