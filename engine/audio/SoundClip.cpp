/*
 * Turns float or 16-bit samples into shared clips and converts them back to 16-bit. Both factories
 * check the format first and return null if it fails, then bring the samples into one float form,
 * so a clip they return has whole frames and a usable rate.
 */
#include "engine/audio/SoundClip.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"

namespace Engine {
namespace {
// An empty sample list passes and gives a clip of length 0.
bool CheckFormat(const std::string& name, std::size_t count, int channels, int sampleRate) {
    if (channels != 1 && channels != 2) {
        Log::Error("Sound clip '" + name + "': " + std::to_string(channels) + " channels (1 or 2 expected)");
        return false;
    }
    if (sampleRate <= 0 || sampleRate > 384000) {
        Log::Error("Sound clip '" + name + "': sample rate " + std::to_string(sampleRate) + " Hz is out of range");
        return false;
    }
    // Relies on the channel check above, as a count of 0 would divide by zero here. It can only
    // fail for stereo: 7 samples leave half a frame.
    if (count % static_cast<std::size_t>(channels) != 0) {
        Log::Error("Sound clip '" + name + "': " + std::to_string(count) + " samples do not fill whole stereo frames");
        return false;
    }
    return true;
}
}  // namespace

// Checks nothing itself; the factories do that beforehand.
SoundClip::SoundClip(std::string name, std::vector<float> samples, int channels, int sampleRate)
    : _name(std::move(name)), _samples(std::move(samples)), _channels(channels), _sampleRate(sampleRate) {}

std::shared_ptr<SoundClip> SoundClip::FromFloat(std::string name, std::vector<float> samples, int channels,
                                                int sampleRate) {
    if (!CheckFormat(name, samples.size(), channels, sampleRate)) return nullptr;
    // NaN would turn into noise or undefined conversions further down.
    for (float& s : samples)
        if (!std::isfinite(s)) s = 0.0f;
    return std::make_shared<SoundClip>(std::move(name), std::move(samples), channels, sampleRate);
}

std::shared_ptr<SoundClip> SoundClip::FromPcm16(std::string name, const std::vector<std::int16_t>& samples,
                                                int channels, int sampleRate) {
    if (!CheckFormat(name, samples.size(), channels, sampleRate)) return nullptr;
    std::vector<float> converted(samples.size());
    // Dividing by 32768 maps -32768 to exactly -1 and 32767 to just under 1.
    std::transform(samples.begin(), samples.end(), converted.begin(),
                   [](std::int16_t s) { return static_cast<float>(s) / 32768.0f; });
    return std::make_shared<SoundClip>(std::move(name), std::move(converted), channels, sampleRate);
}

std::vector<std::int16_t> SoundClip::ToPcm16() const {
    std::vector<std::int16_t> out(_samples.size());
    std::transform(_samples.begin(), _samples.end(), out.begin(), [](float s) {
        // The same scale as FromPcm16, so 16-bit data comes back exactly.
        return static_cast<std::int16_t>(std::clamp(std::lround(s * 32768.0f), -32768L, 32767L));
    });
    return out;
}

}  // namespace Engine
