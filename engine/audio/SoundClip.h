#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/EngineObject.h"

namespace Engine {

/// A playable piece of sound: a name and interleaved PCM samples at a sample rate.
/// Shared by the players that hold it (std::shared_ptr); immutable once made.
class SoundClip : public EngineObject {
public:
    /// A clip of 32-bit float samples in [-1, 1] (values outside are clipped on output).
    /// channels is 1 (mono) or 2 (stereo, interleaved); sampleRate in Hz.
    /// Returns nullptr, with an error logged, for a bad channel count, sample rate or sample
    /// count that is not a multiple of the channel count.
    static std::shared_ptr<SoundClip> FromFloat(std::string name, std::vector<float> samples, int channels,
                                                int sampleRate);
    /// The same from signed 16-bit samples.
    static std::shared_ptr<SoundClip> FromPcm16(std::string name, const std::vector<std::int16_t>& samples,
                                                int channels, int sampleRate);

    const std::string& Name() const { return _name; }
    int Channels() const { return _channels; }
    /// Samples per second per channel (Hz).
    int SampleRate() const { return _sampleRate; }
    /// Sample frames (one sample per channel each).
    std::size_t FrameCount() const { return _samples.size() / static_cast<std::size_t>(_channels); }
    /// Length in seconds.
    double Length() const { return static_cast<double>(FrameCount()) / _sampleRate; }
    /// Interleaved samples in [-1, 1]; transient view, do not store past the clip's life.
    const std::vector<float>& Samples() const { return _samples; }
    /// The samples as signed 16-bit, clipped to range (what the output device is given).
    std::vector<std::int16_t> ToPcm16() const;

    SoundClip(std::string name, std::vector<float> samples, int channels, int sampleRate);

private:
    std::string _name;
    std::vector<float> _samples;
    int _channels;
    int _sampleRate;
};

}  // namespace Engine
