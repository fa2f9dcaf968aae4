/*
 * Builds one pool of audio streams and hands the streams out wrapped in builders. Init has to run
 * first, since it fills the pool reference that GetStreamBuilder reads on each request. When that
 * reference is empty, the caller still gets a builder, but one around a null stream.
 */
#include "appcore/audio/AudioStreamManager.h"

#include <limits>

#include "engine/Log.h"
#include "engine/SceneObject.h"

namespace AppCore {

Engine::ObjectTemplate AudioStreamManager::StreamTemplate() {
    return Engine::ObjectTemplate("AudioStream", [](Engine::SceneObject& object) {
        auto* player = object.AddComponent<Engine::SoundPlayer>();
        player->SetSpatialBlend(0.0f);
        player->SetMaxDistance(std::numeric_limits<float>::max());
        // The lowest float, not 0: kept as the service has always set it; a 2D player ignores it.
        player->SetMinDistance(std::numeric_limits<float>::lowest());
        AudioStream::CreateFromSource(player);
    });
}

void AudioStreamManager::Init() {
    Pool* pool = Pool::Create(StreamTemplate(), InitialPoolSize, PoolName);
    _audioStreamPool = pool;
    // The pooled copies belong to the pool's scene object, so marking that one object persistent
    // covers them too.
    if (pool) pool->GetObject().MarkPersistent();
}

AudioStream::Builder AudioStreamManager::GetStreamBuilder() {
    Pool* pool = _audioStreamPool.Get();
    if (!pool) {
        Engine::Log::Warning("The audio stream pool is gone; the sound is skipped");
        return AudioStream::Builder(static_cast<IAudioStream*>(nullptr));
    }
    AudioStream* stream = pool->Get<AudioStream>();
    AudioStream::Builder builder(static_cast<IAudioStream*>(stream));
    if (stream) stream->SetReturnToPoolOnComplete();
    return builder;
}

}  // namespace AppCore
