#pragma once
#include <memory>

#include "engine/audio/SoundClip.h"

namespace Game {

/// The game's own sound effects, synthesized as PCM (mono, 22050 Hz). Each call makes a new
/// clip; the caller shares ownership. Deterministic: the same samples every time.
class GameSounds {
public:
    /// Sample rate of the synthesized clips (Hz).
    static constexpr int SampleRate = 22050;

    /// A short, crisp click (about 60 ms).
    static std::shared_ptr<Engine::SoundClip> ButtonClick();
    /// A brighter, two-tone click with a little upward sweep (about 90 ms).
    static std::shared_ptr<Engine::SoundClip> MergeButtonClick();
    /// A dull, low thud (about 350 ms).
    static std::shared_ptr<Engine::SoundClip> FallClip();
};

}  // namespace Game
