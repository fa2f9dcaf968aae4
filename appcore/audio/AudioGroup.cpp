/*
 * Passes changes of the group's settings layer on to the member streams and answers searches over
 * those members. The constructor ties the layer's four events to the relay methods, which call the
 * matching handler on the streams through Relay. Searches walk the list in join order, with First
 * for a single stream and All for a list.
 */
#include "appcore/audio/AudioGroup.h"

#include <algorithm>

#include "appcore/audio/AudioStream.h"

namespace AppCore {
namespace {
// A stream without an ID matches no search, not even one for an empty string.
bool HasId(const IAudioStream* s, const std::string& id) { return s->ID() && *s->ID() == id; }
// Compares identity, so two clips with equal names stay distinct. Callers turn away a null clip
// first, because it would match the streams that have no clip.
bool HasClip(const IAudioStream* s, const Engine::SoundClip* clip) { return s->Clip().get() == clip; }
bool HasClipName(const IAudioStream* s, const std::string& name) { return s->Clip() && s->Clip()->Name() == name; }

// By index: a member may leave (or another join) while the change is passed on.
template <class Arg>
void Relay(const IAudioGroup::StreamList& streams, void (AudioStream::*handler)(Arg), Arg value) {
    // The size is read again on each pass, so the index stays in range when the list shrinks, and
    // a stream appended by a handler is reached too. Entries that are not an AudioStream are
    // passed over.
    for (size_t i = 0; i < streams.size(); ++i)
        if (auto* s = dynamic_cast<AudioStream*>(streams[i])) (s->*handler)(value);
}

template <class Match>
IAudioStream* First(const IAudioGroup::StreamList& streams, Match match) {
    auto it = std::find_if(streams.begin(), streams.end(), match);
    return it == streams.end() ? nullptr : *it;
}
template <class Match>
IAudioGroup::StreamList All(const IAudioGroup::StreamList& streams, Match match) {
    IAudioGroup::StreamList out;
    std::copy_if(streams.begin(), streams.end(), std::back_inserter(out), match);
    return out;
}
}  // namespace

AudioGroup::AudioGroup(std::string id) : _id(std::move(id)) {
    // The layer is this group's own and dies with it.
    _settings.OnMute.AddUnowned(this, &AudioGroup::RelayMute);
    _settings.OnPause.AddUnowned(this, &AudioGroup::RelayPause);
    _settings.OnVolumeChanged.AddUnowned(this, &AudioGroup::RelayVolume);
    _settings.OnPitchChanged.AddUnowned(this, &AudioGroup::RelayPitch);
}

void AudioGroup::RelayMute(bool mute) { Relay(_streams, &AudioStream::OnMute, mute); }
void AudioGroup::RelayPause(bool pause) { Relay(_streams, &AudioStream::OnPause, pause); }
void AudioGroup::RelayVolume(float volume) { Relay(_streams, &AudioStream::OnVolumeChanged, volume); }
void AudioGroup::RelayPitch(float pitch) { Relay(_streams, &AudioStream::OnPitchChanged, pitch); }

void AudioGroup::Add(IAudioStream* stream) { _streams.push_back(stream); }

bool AudioGroup::Remove(IAudioStream* stream) {
    // Later members move up, which keeps the join order: removing A from {A, B, A} leaves {B, A}.
    auto it = std::find(_streams.begin(), _streams.end(), stream);
    if (it == _streams.end()) return false;
    _streams.erase(it);
    return true;
}

IAudioStream* AudioGroup::GetStream(const std::optional<std::string>& id) const {
    if (!id) return nullptr;
    return First(_streams, [&](const IAudioStream* s) { return HasId(s, *id); });
}

IAudioStream* AudioGroup::GetStreamByClip(const std::shared_ptr<Engine::SoundClip>& clip) const {
    if (!clip) return nullptr;
    return First(_streams, [&](const IAudioStream* s) { return HasClip(s, clip.get()); });
}

// Clips may share a name; the stream that joined first is the one returned.
IAudioStream* AudioGroup::GetStreamByClip(const std::optional<std::string>& clipName) const {
    if (!clipName) return nullptr;
    return First(_streams, [&](const IAudioStream* s) { return HasClipName(s, *clipName); });
}

std::optional<IAudioGroup::StreamList> AudioGroup::GetStreams(const std::optional<std::string>& id) const {
    // No ID gives nullopt, while an ID that no member carries gives an empty list, so a caller can
    // tell the two apart.
    if (!id) return std::nullopt;
    return All(_streams, [&](const IAudioStream* s) { return HasId(s, *id); });
}

std::optional<IAudioGroup::StreamList> AudioGroup::GetStreamsByClip(
    const std::shared_ptr<Engine::SoundClip>& clip) const {
    if (!clip) return std::nullopt;
    return All(_streams, [&](const IAudioStream* s) { return HasClip(s, clip.get()); });
}

std::optional<IAudioGroup::StreamList> AudioGroup::GetStreamsByClip(const std::optional<std::string>& clipName) const {
    if (!clipName) return std::nullopt;
    return All(_streams, [&](const IAudioStream* s) { return HasClipName(s, *clipName); });
}

}  // namespace AppCore
