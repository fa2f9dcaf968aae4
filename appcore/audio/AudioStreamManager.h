#pragma once
#include <string_view>

#include "appcore/audio/IAudioStreamManager.h"
#include "appcore/pools/Pool.h"
#include "appcore/settings/Service.h"
#include "engine/ObjectTemplate.h"

namespace AppCore {

/// The sound stream service: a pool ("Pool_AudioStreams", ten copies made up front) of 2D
/// streams, each with a sound player of its own, handed out through builders. A pooled stream
/// goes back to the pool by itself when its sound ends. The pool survives scene changes.
class AudioStreamManager final
    : public Service<AudioStreamManager, IAudioStreamManager, DuplicatePolicy::DestroyOnly> {
public:
    static constexpr std::string_view ServiceName = "AudioStreamManager";
    /// Name of the pool's scene object.
    static constexpr const char* PoolName = "Pool_AudioStreams";
    /// Copies the pool makes up front.
    static constexpr int InitialPoolSize = 10;

    AudioStream::Builder GetStreamBuilder() override;

    /// The stream pool; nullptr once it has been destroyed. Owned by its scene object.
    Pool* StreamPool() const { return _audioStreamPool.Get(); }
    /// What each pooled copy is built from: a fully 2D sound player and a stream driving it.
    static Engine::ObjectTemplate StreamTemplate();

protected:
    void OnServiceCreate() override { Init(); }

private:
    void Init();

    Engine::Ref<Pool> _audioStreamPool;
};

}  // namespace AppCore
