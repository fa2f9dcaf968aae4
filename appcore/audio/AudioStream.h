#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "appcore/audio/AudioSettingsLayer.h"
#include "appcore/audio/IAudioStream.h"
#include "engine/Component.h"
#include "engine/EngineObject.h"
#include "engine/audio/SoundPlayer.h"

namespace AppCore {

class AudioSettingsManager;

/// One sound being played: sits beside a SoundPlayer and drives it from three settings layers,
/// its own, the master layer (AudioSettingsManager) and its group's, unless its override flags
/// leave the group out. Configure and start it through a Builder; the usual way is the static
/// Play(), which takes a pooled stream from AudioStreamManager. Owned by its scene object.
class AudioStream : public Engine::Component, public IAudioStream {
public:
    using Action = std::function<void()>;

    /// Configures a stream and plays it. Move-only; a builder dropped before Play() gives its
    /// stream back to its pool (see Dispose()).
    class Builder {
    public:
        /// Around a new stream on the player's object; the stream is not reset.
        explicit Builder(Engine::SoundPlayer* source);
        /// Around an existing stream, which is reset.
        explicit Builder(IAudioStream* stream);
        ~Builder();
        Builder(Builder&& other) noexcept;
        Builder& operator=(Builder&& other) noexcept;
        Builder(const Builder&) = delete;
        Builder& operator=(const Builder&) = delete;

        Builder& SetClip(std::shared_ptr<Engine::SoundClip> clip);
        Builder& SetGroup(IAudioGroup* group);
        Builder& SetID(std::optional<std::string> id);
        Builder& SetLoop(bool loop);
        /// Writes the stream's own layer.
        Builder& SetVolume(float volume);
        Builder& SetMute(bool mute);
        Builder& SetPause(bool pause);
        Builder& SetPitch(float pitch);
        Builder& SetOnComplete(Action action);
        Builder& SetOverrideGroupFlags(OverrideAudioSettingsFlag flags);

        /// Starts the stream (in the default group when it has none) and hands it over; the
        /// builder holds nothing after. nullptr when it held no live stream. Transient: the
        /// stream belongs to its object (a pooled one may be reused once its sound ends).
        IAudioStream* Play();
        /// Gives a stream that was never played back to its pool (if it has one).
        void Dispose();
        /// The stream being configured, or nullptr.
        AudioStream* Stream() const { return _stream.Get(); }

    private:
        Engine::Ref<AudioStream> _stream;
    };

    /// Optional arguments of Play(), in the order of the classic call; leave out what you do
    /// not need: `AudioStream::Play(clip, {.volume = 0.25f, .pitch = 1.1f})`.
    struct PlayOptions {
        /// Play on this player instead of a pooled one. Not owned.
        Engine::SoundPlayer* source = nullptr;
        std::optional<float> volume = std::nullopt;
        /// Join this group instead of the default group. Not owned.
        IAudioGroup* group = nullptr;
        std::optional<std::string> id = std::nullopt;
        std::optional<bool> loop = std::nullopt;
        std::optional<bool> mute = std::nullopt;
        std::optional<bool> pause = std::nullopt;
        std::optional<float> pitch = std::nullopt;
        std::optional<OverrideAudioSettingsFlag> overrideGroupFlags = std::nullopt;
        Action onComplete = {};
    };

    /// Plays clip once on a pooled 2D stream (or on options.source) and returns the stream.
    static IAudioStream* Play(std::shared_ptr<Engine::SoundClip> clip, const PlayOptions& options);
    static IAudioStream* Play(std::shared_ptr<Engine::SoundClip> clip);
    /// A builder around a new stream on source's object (the stream is reset).
    static Builder GetBuilder(Engine::SoundPlayer* source);
    /// A builder around a pooled stream (AudioStreamManager).
    static Builder GetBuilder();
    /// A new stream on source's object, driving source; neither reset nor subscribed.
    /// nullptr when source is missing.
    static AudioStream* CreateFromSource(Engine::SoundPlayer* source);

    // IAudioStream ----------------------------------------------------------------------------
    IAudioSettingsLayer& Settings() override { return _settings; }
    const std::optional<std::string>& ID() const override { return _id; }
    void SetID(std::optional<std::string> id) { _id = std::move(id); }
    bool Loop() const override;
    void SetLoop(bool loop);
    const std::shared_ptr<Engine::SoundClip>& Clip() const override;
    void SetClip(std::shared_ptr<Engine::SoundClip> clip);
    Engine::SoundPlayer* Source() const override { return _source.Get(); }
    IAudioGroup* Group() const override { return _group; }
    OverrideAudioSettingsFlag OverrideGroupFlags() const override { return _overrideGroupFlags; }
    /// Stores the flags and applies the combined volume, mute and pause.
    void SetOverrideGroupFlags(OverrideAudioSettingsFlag flags);

    /// The player's own pitch, bypassing the layers until some layer's pitch changes.
    float Pitch() const;
    void SetPitch(float pitch);

    // Operations --------------------------------------------------------------------------------
    /// Back to a blank stream: no group, id, clip or completion actions, own layer reset,
    /// subscribed to its own and the master layer, values applied.
    void Reset();
    /// Leaves the current group (if any) and joins group (if any). Applies nothing.
    void SetGroup(IAudioGroup* group);
    /// Puts the four handlers on the own and the master layer; once only.
    void SubscribeSettings();
    void UnsubscribeSettings();
    /// Applies the combined volume, mute and pause (never pitch) to the player.
    void InternalUpdate();
    /// Runs the completion actions, in order, once.
    void InvokeComplete();
    /// Starts the player, nothing else.
    void Play();
    /// Stops the player, then runs the completion actions.
    void Stop();
    /// Appends a completion action.
    void SetOnComplete(Action action);
    /// Gives the stream back to its pool when it completes, before any completion action runs.
    /// Set by the pool's builder; cleared by Reset().
    void SetReturnToPoolOnComplete();

    // Layer handlers: each recomputes its value from the three layers, ignoring the argument.
    void OnMute(bool mute);
    void OnPause(bool pause);
    void OnVolumeChanged(float volume);
    void OnPitchChanged(float pitch);

    /// The combination of the three layers (for tests and tools).
    float CombinedVolume();
    float CombinedPitch();
    bool CombinedMute();
    bool CombinedPause();

protected:
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Subscribe(IAudioSettingsLayer& layer);
    void Unsubscribe(IAudioSettingsLayer& layer);
    /// The master layer (reading it may create the settings service); nullptr if none can be had.
    IAudioSettingsLayer* Master();
    /// The group's layer when the group's setting applies.
    IAudioSettingsLayer* GroupLayer(OverrideAudioSettingsFlag setting) const;

    bool _pause = false;
    std::optional<std::string> _id;
    Engine::Ref<Engine::SoundPlayer> _source;
    AudioSettingsLayer _settings;
    IAudioGroup* _group = nullptr;
    OverrideAudioSettingsFlag _overrideGroupFlags = OverrideAudioSettingsFlag::None;
    std::vector<Action> _onComplete;
    // The actions of the completion being run, kept so its capacity serves the next one.
    std::vector<Action> _running;
    bool _completing = false;
    bool _returnToPool = false;
    // The master settings subscribed to, so the handlers come off the right layer.
    Engine::Ref<AudioSettingsManager> _subscribedMaster;
    bool _subscribed = false;
};

}  // namespace AppCore
