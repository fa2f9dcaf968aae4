/*
 * Owns the groups in order of creation and widens the stream searches from one group to all of
 * them. GetGroup is the one place that adds a group, and Init uses it to set the two standard
 * groups that OnPause and the accessors rely on. Single lookups stop at the first group with a
 * match, while list lookups go through Gather.
 */
#include "appcore/audio/AudioGroupManager.h"

#include "appcore/audio/AudioContainerExtensions.h"
#include "appcore/audio/AudioStream.h"

namespace AppCore {

void AudioGroupManager::Init() {
    // Made before the default group, so when no group exists yet it comes first in the searches: a
    // clip playing in both groups is found here.
    _musicGroup = GetGroup(std::string(Constants::MusicGroupID));
    _defaultGroup = GetGroup(std::string(Constants::DefaultGroupID));
}

void AudioGroupManager::OnServiceDestroy() {
    // Streams outlive the service only at shutdown or in odd set-ups; they must not keep
    // pointing at groups that are about to be freed.
    for (auto& group : _groups) {
        // A copy, because a stream that leaves its group is erased from the group's own list,
        // which would invalidate the iterators of this loop.
        const IAudioGroup::StreamList members = group->Streams();
        for (IAudioStream* member : members)
            if (auto* stream = dynamic_cast<AudioStream*>(member)) stream->SetGroup(nullptr);
    }
}

IAudioGroup* AudioGroupManager::GetGroup(const std::optional<std::string>& id) {
    if (!id) return nullptr;
    for (auto& group : _groups)
        if (group->ID() == *id) return group.get();
    // The vector may move its elements as it grows, but each group stays at its own heap address,
    // so pointers returned earlier remain valid.
    _groups.push_back(std::make_unique<AudioGroup>(*id));
    return _groups.back().get();
}

// Before Init the default group is null, and the call then only logs a warning.
void AudioGroupManager::OnPause(bool pause) { AudioContainerExtensions::SetPause(_defaultGroup, pause); }

IAudioStream* AudioGroupManager::GetStream(const std::optional<std::string>& id) const {
    if (!id) return nullptr;
    for (auto& group : _groups)
        if (IAudioStream* s = group->GetStream(id)) return s;
    return nullptr;
}

IAudioStream* AudioGroupManager::GetStreamByClip(const std::shared_ptr<Engine::SoundClip>& clip) const {
    if (!clip) return nullptr;
    for (auto& group : _groups)
        if (IAudioStream* s = group->GetStreamByClip(clip)) return s;
    return nullptr;
}

IAudioStream* AudioGroupManager::GetStreamByClip(const std::optional<std::string>& clipName) const {
    if (!clipName) return nullptr;
    for (auto& group : _groups)
        if (IAudioStream* s = group->GetStreamByClip(clipName)) return s;
    return nullptr;
}

namespace {
template <class Lookup>
IAudioGroup::StreamList Gather(const std::vector<std::unique_ptr<AudioGroup>>& groups, Lookup lookup) {
    // Results follow group order, then join order: {a, b} and {c} give {a, b, c}. A lookup that
    // returns nullopt adds nothing.
    IAudioGroup::StreamList out;
    for (auto& group : groups)
        if (auto found = lookup(*group)) out.insert(out.end(), found->begin(), found->end());
    return out;
}
}  // namespace

IAudioGroup::StreamList AudioGroupManager::GetStreams(const std::optional<std::string>& id) const {
    if (!id) return {};
    return Gather(_groups, [&](const AudioGroup& g) { return g.GetStreams(id); });
}

IAudioGroup::StreamList AudioGroupManager::GetStreamsByClip(const std::shared_ptr<Engine::SoundClip>& clip) const {
    if (!clip) return {};
    return Gather(_groups, [&](const AudioGroup& g) { return g.GetStreamsByClip(clip); });
}

IAudioGroup::StreamList AudioGroupManager::GetStreamsByClip(const std::optional<std::string>& clipName) const {
    if (!clipName) return {};
    return Gather(_groups, [&](const AudioGroup& g) { return g.GetStreamsByClip(clipName); });
}

}  // namespace AppCore
