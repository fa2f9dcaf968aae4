/*
 * Lets callers adjust or stop a stream they kept as an IAudioStream, by checking it in Live() and
 * forwarding to the concrete AudioStream.
 */
#include "appcore/audio/AudioStreamExtensions.h"

#include "appcore/audio/AudioStream.h"
#include "engine/Log.h"

namespace AppCore {
namespace {
// A stream of another IAudioStream type is treated as missing too, warning included.
AudioStream* Live(IAudioStream* stream) {
    auto* concrete = dynamic_cast<AudioStream*>(stream);
    if (!concrete || !concrete->IsAlive()) {
        Engine::Log::Warning("Stream not found.");
        return nullptr;
    }
    return concrete;
}
}  // namespace

IAudioStream* AudioStreamExtensions::SetID(IAudioStream* stream, std::optional<std::string> id) {
    if (AudioStream* s = Live(stream)) s->SetID(std::move(id));
    // Returns the argument itself even after a warning, so chained calls on a missing stream each
    // warn again.
    return stream;
}

IAudioStream* AudioStreamExtensions::SetOnComplete(IAudioStream* stream, std::function<void()> action) {
    if (AudioStream* s = Live(stream)) s->SetOnComplete(std::move(action));
    return stream;
}

IAudioStream* AudioStreamExtensions::SetOverrideGroupFlags(IAudioStream* stream, OverrideAudioSettingsFlag flags) {
    if (AudioStream* s = Live(stream)) s->SetOverrideGroupFlags(flags);
    return stream;
}

void AudioStreamExtensions::Stop(IAudioStream* stream) {
    if (AudioStream* s = Live(stream)) s->Stop();
}

}  // namespace AppCore
