/*
 * Plays one sound by combining up to three settings layers and pushing the result into a
 * SoundPlayer. A Builder configures the stream, joins it to a group, subscribes it and starts it;
 * afterwards layer events call the handlers, which recompute one value each. Update() watches for
 * the end of the sound and InvokeComplete() then returns a pooled stream and runs its actions. The
 * cached _pause links the two halves, keeping a paused sound from counting as finished.
 */
#include "appcore/audio/AudioStream.h"

#include "appcore/audio/AudioGroup.h"
#include "appcore/audio/AudioGroupManager.h"
#include "appcore/audio/AudioSettingsManager.h"
#include "appcore/audio/AudioStreamManager.h"
#include "appcore/pools/IPoolable.h"
#include "engine/SceneObject.h"

namespace AppCore {
namespace {
// Clip() returns a reference, so it needs an object that outlives the call even when there is no
// player.
const std::shared_ptr<Engine::SoundClip> kNoClip;
}  // namespace

// Builder ----------------------------------------------------------------------------------

AudioStream::Builder::Builder(Engine::SoundPlayer* source) : _stream(CreateFromSource(source)) {}

// The cast yields null for a null stream or another IAudioStream type, and the builder is then
// empty: its setters do nothing and Play() returns nullptr. Reset() runs here, before any setter,
// because it would wipe what they configure.
AudioStream::Builder::Builder(IAudioStream* stream) : _stream(dynamic_cast<AudioStream*>(stream)) {
    if (AudioStream* s = _stream.Get()) s->Reset();
}

AudioStream::Builder::~Builder() { Dispose(); }

// The moved-from builder must let go, or its destructor would return the stream that the new
// builder is still configuring.
AudioStream::Builder::Builder(Builder&& other) noexcept : _stream(other._stream) { other._stream.Reset(); }

AudioStream::Builder& AudioStream::Builder::operator=(Builder&& other) noexcept {
    if (this != &other) {
        // The stream held so far was never played, so it goes back to its pool before the handle
        // is overwritten. The self-assignment check keeps a builder from disposing of its own
        // stream.
        Dispose();
        _stream = other._stream;
        other._stream.Reset();
    }
    return *this;
}

AudioStream::Builder& AudioStream::Builder::SetClip(std::shared_ptr<Engine::SoundClip> clip) {
    if (AudioStream* s = _stream.Get()) s->SetClip(std::move(clip));
    return *this;
}

AudioStream::Builder& AudioStream::Builder::SetGroup(IAudioGroup* group) {
    if (AudioStream* s = _stream.Get()) s->SetGroup(group);
    return *this;
}

AudioStream::Builder& AudioStream::Builder::SetID(std::optional<std::string> id) {
    if (AudioStream* s = _stream.Get()) s->SetID(std::move(id));
    return *this;
}

AudioStream::Builder& AudioStream::Builder::SetLoop(bool loop) {
    if (AudioStream* s = _stream.Get()) s->SetLoop(loop);
    return *this;
}

AudioStream::Builder& AudioStream::Builder::SetVolume(float volume) {
    // Goes to the stream's own layer and not straight to the player, so master and group still
    // scale it.
    if (AudioStream* s = _stream.Get()) s->_settings.SetVolume(volume);
    return *this;
}

AudioStream::Builder& AudioStream::Builder::SetMute(bool mute) {
    if (AudioStream* s = _stream.Get()) s->_settings.SetMute(mute);
    return *this;
}

AudioStream::Builder& AudioStream::Builder::SetPause(bool pause) {
    if (AudioStream* s = _stream.Get()) s->_settings.SetPause(pause);
    return *this;
}

AudioStream::Builder& AudioStream::Builder::SetPitch(float pitch) {
    if (AudioStream* s = _stream.Get()) s->_settings.SetPitch(pitch);
    return *this;
}

AudioStream::Builder& AudioStream::Builder::SetOnComplete(Action action) {
    if (AudioStream* s = _stream.Get()) s->SetOnComplete(std::move(action));
    return *this;
}

AudioStream::Builder& AudioStream::Builder::SetOverrideGroupFlags(OverrideAudioSettingsFlag flags) {
    if (AudioStream* s = _stream.Get()) s->SetOverrideGroupFlags(flags);
    return *this;
}

IAudioStream* AudioStream::Builder::Play() {
    AudioStream* s = _stream.Get();
    // Clearing the handle first keeps the builder's destructor from sending the playing stream
    // back to its pool.
    _stream.Reset();
    if (!s) return nullptr;
    // A group picked earlier stays. With no group manager the stream plays on its own and the
    // master layer alone.
    if (!s->_group)
        if (IAudioGroupManager* groups = AudioGroupManager::Instance()) s->SetGroup(groups->DefaultGroup());
    s->SubscribeSettings();
    s->Play();
    // SetGroup() applies nothing by itself, so the group's volume and mute reach the player here.
    // Coming after Play(), a combined pause acts on the player just started.
    s->InternalUpdate();
    return s;
}

void AudioStream::Builder::Dispose() {
    AudioStream* s = _stream.Get();
    // Cleared before the return, so a second Dispose() or the destructor finds nothing to give
    // back. A stream whose object has no IPoolable is simply released.
    _stream.Reset();
    if (!s) return;
    if (auto* poolable = s->GetObject().GetComponent<IPoolable>()) poolable->Return();
}

// Static operations ------------------------------------------------------------------------

IAudioStream* AudioStream::Play(std::shared_ptr<Engine::SoundClip> clip, const PlayOptions& o) {
    // A source that is no longer alive falls back to a pooled stream. Options left unset skip
    // their setter and keep what the builder's stream already has.
    Builder builder = o.source && o.source->IsAlive() ? GetBuilder(o.source) : GetBuilder();
    builder.SetClip(std::move(clip));
    if (o.group) builder.SetGroup(o.group);
    if (o.id) builder.SetID(o.id);
    if (o.loop) builder.SetLoop(*o.loop);
    if (o.volume) builder.SetVolume(*o.volume);
    if (o.mute) builder.SetMute(*o.mute);
    if (o.pause) builder.SetPause(*o.pause);
    if (o.pitch) builder.SetPitch(*o.pitch);
    if (o.overrideGroupFlags) builder.SetOverrideGroupFlags(*o.overrideGroupFlags);
    if (o.onComplete) builder.SetOnComplete(o.onComplete);
    return builder.Play();
}

IAudioStream* AudioStream::Play(std::shared_ptr<Engine::SoundClip> clip) { return Play(std::move(clip), PlayOptions{}); }

AudioStream::Builder AudioStream::GetBuilder(Engine::SoundPlayer* source) {
    return Builder(static_cast<IAudioStream*>(CreateFromSource(source)));
}

AudioStream::Builder AudioStream::GetBuilder() {
    if (IAudioStreamManager* streams = AudioStreamManager::Instance()) return streams->GetStreamBuilder();
    // A bare nullptr would fit both Builder constructors; the cast chooses one. The result is an
    // empty builder.
    return Builder(static_cast<IAudioStream*>(nullptr));
}

AudioStream* AudioStream::CreateFromSource(Engine::SoundPlayer* source) {
    if (!source || !source->IsAlive()) return nullptr;
    AudioStream* stream = source->GetObject().AddComponent<AudioStream>();
    stream->_source = source;
    return stream;
}

// Properties -------------------------------------------------------------------------------

bool AudioStream::Loop() const {
    const Engine::SoundPlayer* p = _source.Get();
    return p && p->Loop();
}

void AudioStream::SetLoop(bool loop) {
    if (Engine::SoundPlayer* p = _source.Get()) p->SetLoop(loop);
}

const std::shared_ptr<Engine::SoundClip>& AudioStream::Clip() const {
    const Engine::SoundPlayer* p = _source.Get();
    return p ? p->Clip() : kNoClip;
}

void AudioStream::SetClip(std::shared_ptr<Engine::SoundClip> clip) {
    if (Engine::SoundPlayer* p = _source.Get()) p->SetClip(std::move(clip));
}

float AudioStream::Pitch() const {
    const Engine::SoundPlayer* p = _source.Get();
    return p ? p->Pitch() : 1.0f;
}

void AudioStream::SetPitch(float pitch) {
    if (Engine::SoundPlayer* p = _source.Get()) p->SetPitch(pitch);
}

void AudioStream::SetOverrideGroupFlags(OverrideAudioSettingsFlag flags) {
    _overrideGroupFlags = flags;
    // A changed flag adds or drops a group factor at once: own volume 0.5 in a group at 0.5 gives
    // 0.25, and 0.5 once the Volume flag is set.
    InternalUpdate();
}

// Combination ------------------------------------------------------------------------------

IAudioSettingsLayer* AudioStream::Master() {
    IAudioSettingsManager* master = AudioSettingsManager::Instance();
    return master ? &master->Settings() : nullptr;
}

// Null means either no group or an override for this one setting; the other settings still follow
// the group.
IAudioSettingsLayer* AudioStream::GroupLayer(OverrideAudioSettingsFlag setting) const {
    if (!_group || HasFlag(_overrideGroupFlags, setting)) return nullptr;
    return &_group->Settings();
}

// A missing master or group layer counts as neutral (volume and pitch 1, neither flag set).
float AudioStream::CombinedVolume() {
    // The factors multiply without clamping: own 0.5, master 0.8 and group 0.5 give 0.2, and a
    // single 0 silences the stream.
    float v = _settings.Volume();
    if (IAudioSettingsLayer* m = Master()) v *= m->Volume();
    if (IAudioSettingsLayer* g = GroupLayer(OverrideAudioSettingsFlag::Volume)) v *= g->Volume();
    return v;
}

float AudioStream::CombinedPitch() {
    float p = _settings.Pitch();
    if (IAudioSettingsLayer* m = Master()) p *= m->Pitch();
    if (IAudioSettingsLayer* g = GroupLayer(OverrideAudioSettingsFlag::Pitch)) p *= g->Pitch();
    return p;
}

bool AudioStream::CombinedMute() {
    IAudioSettingsLayer* m = Master();
    IAudioSettingsLayer* g = GroupLayer(OverrideAudioSettingsFlag::Mute);
    // Any layer can mute, none can unmute for another: a stream with its own mute off stays silent
    // under a muted master.
    return _settings.Mute() || (m && m->Mute()) || (g && g->Mute());
}

bool AudioStream::CombinedPause() {
    IAudioSettingsLayer* m = Master();
    IAudioSettingsLayer* g = GroupLayer(OverrideAudioSettingsFlag::Pause);
    return _settings.Pause() || (m && m->Pause()) || (g && g->Pause());
}

void AudioStream::InternalUpdate() {
    const float volume = CombinedVolume();
    const bool mute = CombinedMute();
    // Stored before the player check, because Update() reads it even when the player is gone.
    _pause = CombinedPause();
    Engine::SoundPlayer* p = _source.Get();
    if (!p) return;
    p->SetVolume(volume);
    p->SetMute(mute);
    if (_pause) p->Pause();
    else p->UnPause();
}

void AudioStream::OnMute(bool) {
    const bool mute = CombinedMute();
    if (Engine::SoundPlayer* p = _source.Get()) p->SetMute(mute);
}

void AudioStream::OnPause(bool) {
    _pause = CombinedPause();
    Engine::SoundPlayer* p = _source.Get();
    if (!p) return;
    if (_pause) p->Pause();
    else p->UnPause();
}

void AudioStream::OnVolumeChanged(float) {
    const float volume = CombinedVolume();
    if (Engine::SoundPlayer* p = _source.Get()) p->SetVolume(volume);
}

void AudioStream::OnPitchChanged(float) {
    const float pitch = CombinedPitch();
    if (Engine::SoundPlayer* p = _source.Get()) p->SetPitch(pitch);
}

// Subscriptions and groups -----------------------------------------------------------------

void AudioStream::Subscribe(IAudioSettingsLayer& layer) {
    layer.OnMute.Add(this, &AudioStream::OnMute);
    layer.OnPause.Add(this, &AudioStream::OnPause);
    layer.OnVolumeChanged.Add(this, &AudioStream::OnVolumeChanged);
    layer.OnPitchChanged.Add(this, &AudioStream::OnPitchChanged);
}

void AudioStream::Unsubscribe(IAudioSettingsLayer& layer) {
    layer.OnMute.Remove(this, &AudioStream::OnMute);
    layer.OnPause.Remove(this, &AudioStream::OnPause);
    layer.OnVolumeChanged.Remove(this, &AudioStream::OnVolumeChanged);
    layer.OnPitchChanged.Remove(this, &AudioStream::OnPitchChanged);
}

void AudioStream::SubscribeSettings() {
    // Instance() may create the service; FindInstance() then gives the concrete type that
    // _subscribedMaster holds.
    AudioSettingsManager::Instance();
    AudioSettingsManager* master = AudioSettingsManager::FindInstance();
    // Kept for the stream's whole life (a pooled one's too): subscribing costs allocations,
    // and a steady stream of pooled sounds must not. Only a new master service is followed.
    if (_subscribed && _subscribedMaster.Get() == master) return;
    // The own layer is subscribed on the first call only. Later calls get here when the master
    // service has changed, and move just the master handlers; an old master that has died leaves
    // nothing to remove.
    if (!_subscribed) Subscribe(_settings);
    else if (AudioSettingsManager* old = _subscribedMaster.Get()) Unsubscribe(old->Settings());
    _subscribed = true;
    _subscribedMaster = master;
    if (master) Subscribe(master->Settings());
}

void AudioStream::UnsubscribeSettings() {
    if (!_subscribed) return;
    _subscribed = false;
    Unsubscribe(_settings);
    if (AudioSettingsManager* master = _subscribedMaster.Get()) Unsubscribe(master->Settings());
    _subscribedMaster.Reset();
}

void AudioStream::SetGroup(IAudioGroup* group) {
    // An AudioGroup passes its layer's changes on to its members; any other group is listened to.
    if (_group) {
        // Leaving comes first, so the stream never takes changes from two groups. The old group is
        // used through its raw pointer and must still be alive here.
        if (auto* g = dynamic_cast<AudioGroup*>(_group)) g->Remove(this);
        else Unsubscribe(_group->Settings());
    }
    _group = group;
    if (group) {
        if (auto* g = dynamic_cast<AudioGroup*>(group)) g->Add(this);
        else Subscribe(group->Settings());
    }
}

// Life -------------------------------------------------------------------------------------

void AudioStream::Reset() {
    // Leaving the group first means the events raised by the layer reset below combine without the
    // old group.
    SetGroup(nullptr);
    _id.reset();
    _pause = false;
    _settings.Reset();
    // Pending actions are dropped without being run. Those of a completion in progress are
    // unaffected, as InvokeComplete() has already swapped them out.
    _onComplete.clear();
    _returnToPool = false;
    if (Engine::SoundPlayer* p = _source.Get()) {
        p->SetLoop(false);
        p->SetClip(nullptr);
        p->SetPitch(1.0f);
    }
    _overrideGroupFlags = OverrideAudioSettingsFlag::None;
    SubscribeSettings();
    // May set _pause again: a paused master applies to a blank stream too.
    InternalUpdate();
}

void AudioStream::Play() {
    if (Engine::SoundPlayer* p = _source.Get()) p->Play();
}

void AudioStream::Stop() {
    if (Engine::SoundPlayer* p = _source.Get()) p->Stop();
    // Completes at once instead of waiting for Update(), which later finds the stopped player but
    // no actions left to run again.
    InvokeComplete();
}

void AudioStream::SetOnComplete(Action action) { _onComplete.push_back(std::move(action)); }

void AudioStream::SetReturnToPoolOnComplete() { _returnToPool = true; }

void AudioStream::InvokeComplete() {
    // Update() calls this on each pass while the player is idle, so a stream with nothing pending
    // must leave cheaply.
    if (!_returnToPool && _onComplete.empty()) return;
    // Taken out before running: an action may hand this very stream out again (a pooled
    // stream comes back first), and the new owner's actions must survive this call. The
    // outermost call runs from a kept buffer, so a pooled sound's completion allocates nothing.
    std::vector<Action> nested;
    // If an action replays this stream and stops it again, the inner call finds _completing set
    // and uses its own vector, since _running is being iterated by the outer call.
    std::vector<Action>& actions = _completing ? nested : _running;
    actions.swap(_onComplete);
    const bool outermost = !_completing;
    _completing = true;
    if (_returnToPool) {
        // Cleared before Return(), so a completion re-entered from there does not return the
        // stream twice.
        _returnToPool = false;
        if (auto* poolable = GetObject().GetComponent<IPoolable>()) poolable->Return();
    }
    for (const Action& action : actions)
        if (action) action();
    // Destroys the callables and what they captured but keeps the capacity, which the next swap
    // hands to _onComplete.
    actions.clear();
    // A nested call leaves the flag set; clearing it would let a further nested call take _running
    // while the outer loop still walks it.
    if (outermost) _completing = false;
}

void AudioStream::Update() {
    // Leaves before asking the player, so a pause is not mistaken for the end. A missing player
    // does count as the end, once unpaused.
    if (_pause) return;
    const Engine::SoundPlayer* p = _source.Get();
    if (!p || !p->IsPlaying()) InvokeComplete();
}

void AudioStream::OnDisable() {
    // A stream being destroyed only needs to let go (OnDestroy); a reset would reach for
    // services that may already be gone.
    if (!GetObject().IsDestroying()) Reset();
}

void AudioStream::OnDestroy() {
    // The layers hold handlers bound to this stream, and the master layer can outlive it.
    UnsubscribeSettings();
    // Groups list their members by pointer: a destroyed stream must not stay listed.
    SetGroup(nullptr);
}

}  // namespace AppCore
