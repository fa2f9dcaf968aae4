#pragma once
#include <cstdint>
#include <memory>

#include "engine/Component.h"
#include "engine/audio/SoundClip.h"

namespace Engine {

class AudioDevice;

/// The audio output of a scene object: plays one clip at a time through the runtime's
/// AudioDevice. Playback position follows the runtime's real frame time times the pitch, so a
/// 1 s clip at pitch 2 ends after 0.5 s with or without a sound card. Owned by its scene object.
/// Deactivating or destroying the object stops the sound.
class SoundPlayer : public Component {
public:
    SoundPlayer() = default;
    ~SoundPlayer() override;

    /// The clip played by Play(); shared with whoever else holds it. Changing it stops the sound.
    const std::shared_ptr<SoundClip>& Clip() const { return _clip; }
    void SetClip(std::shared_ptr<SoundClip> clip);

    /// Start over at the clip's start when it ends, instead of stopping.
    bool Loop() const { return _loop; }
    void SetLoop(bool loop);
    /// Gain factor, 1 = as recorded. Values below 0 play as 0.
    float Volume() const { return _volume; }
    void SetVolume(float volume);
    /// Playback speed factor, 1 = as recorded; 2 plays twice as fast and an octave higher.
    /// At 0 or below playback stands still.
    float Pitch() const { return _pitch; }
    void SetPitch(float pitch);
    /// Silences the output while playback goes on.
    bool Mute() const { return _mute; }
    void SetMute(bool mute);
    /// 0 = plain 2D sound, above 0 = placed at the object's world position. Clamped to [0, 1].
    float SpatialBlend() const { return _spatialBlend; }
    void SetSpatialBlend(float blend);
    /// Distance (world units) within which a placed sound is heard at full volume.
    float MinDistance() const { return _minDistance; }
    void SetMinDistance(float distance);
    /// Distance (world units) beyond which a placed sound gets no quieter.
    float MaxDistance() const { return _maxDistance; }
    void SetMaxDistance(float distance);

    /// Playback position in seconds from the clip's start.
    double Time() const { return _time; }
    /// Moves the playback position; clamped to the clip's length.
    void SetTime(double seconds);

    /// Starts the clip from its start (also after a pause). Without a clip nothing plays.
    void Play();
    /// Stops and rewinds.
    void Stop();
    /// Holds the playback position until UnPause().
    void Pause();
    void UnPause();
    /// Started, not yet ended or stopped, and not paused.
    bool IsPlaying() const { return _playing && !_paused; }
    bool IsPaused() const { return _playing && _paused; }

protected:
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AudioDevice;

    AudioDevice* Device() const;
    /// Moves playback on by seconds of real time; called by the device once per frame.
    void Advance(double seconds);
    void Changed();

    std::shared_ptr<SoundClip> _clip;
    bool _loop = false;
    float _volume = 1.0f;
    float _pitch = 1.0f;
    bool _mute = false;
    float _spatialBlend = 0.0f;
    float _minDistance = 1.0f;
    float _maxDistance = 500.0f;

    double _time = 0.0;
    bool _playing = false;
    bool _paused = false;
    // The device's handle of this player's output voice; 0 while it has none.
    unsigned _voice = 0;
    // When the voice was taken (the device's count), so a shortage can pick the oldest.
    std::uint64_t _voiceSince = 0;
    bool _registered = false;
};

}  // namespace Engine
