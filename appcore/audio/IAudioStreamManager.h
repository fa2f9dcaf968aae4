#pragma once
#include "appcore/audio/AudioStream.h"

namespace AppCore {

/// The sound stream service: hands out pooled streams.
class IAudioStreamManager {
public:
    virtual ~IAudioStreamManager() = default;
    /// A builder around a stream taken from the pool; the stream goes back by itself when its
    /// sound ends, or when the builder is disposed unplayed.
    virtual AudioStream::Builder GetStreamBuilder() = 0;
};

}  // namespace AppCore
