#pragma once
#include <memory>

namespace Engine {
class SoundClip;
}

namespace Content {

/// The game's three sound effects, synthesized here (mono, 22050 Hz): quiet, never harsh.
/// Each call makes a new clip with the same samples.
class ContentSounds {
public:
    static constexpr int SampleRate = 22050;
    /// A soft, short click for buttons (about 45 ms).
    static std::shared_ptr<Engine::SoundClip> SoftClick();
    /// A bright two-note chime for a merge (about 420 ms).
    static std::shared_ptr<Engine::SoundClip> MergeChime();
    /// A low thud for a fall (about 320 ms); the game varies its pitch per fall.
    static std::shared_ptr<Engine::SoundClip> LowThud();
};

}  // namespace Content
