#pragma once
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/PreferenceStore.h"

namespace Engine {

/// One input fed between two frame steps, in the order it was fed.
struct ReplayEvent {
    enum class Kind {
        Press,    ///< pointer press at (x, y), screen pixels
        Move,     ///< pointer move to (x, y)
        Release,  ///< pointer release
        Keys,     ///< keys held from now on: bit i is Key(i)
        Screen,   ///< drawing surface resized to (width, height) pixels
        Action,   ///< an input of the application's own (the autoplayer's decisions), by name
    };
    Kind kind = Kind::Press;
    float x = 0.0f, y = 0.0f;
    std::uint32_t keys = 0;
    int width = 0, height = 0;
    std::string action;
};

/// repeat frame steps of dt seconds; the events are fed before the first of them. repeat 0:
/// the inputs fed after the last step, with no step.
struct ReplayFrame {
    float dt = 0.0f;
    long long repeat = 1;
    std::vector<ReplayEvent> events;
};

/// The state hash taken after the step that reached a whole second of play.
struct ReplayHash {
    long long second = 0;
    std::uint64_t hash = 0;
};

/// A recorded session, as read from a file (see ReplayWriter for the format).
struct Replay {
    std::string version;  ///< game version that recorded it
    std::uint32_t seed = 0;
    std::vector<PreferenceStore::Entry> prefs;  ///< the store as it stood at the start
    std::vector<ReplayFrame> frames;
    std::vector<ReplayHash> hashes;  ///< in order of seconds
    /// False when the file has no end mark (the game was killed): it plays up to its last line.
    bool complete = false;
    long long endFrames = 0;       ///< frame count of the end mark
    std::uint64_t endHash = 0;     ///< state hash after the last frame
};

/// Play time in whole seconds as the recorder and the player both count it, from the frame
/// times they step (the same arithmetic on both sides, so the seconds line up exactly).
struct ReplayClock {
    double elapsed = 0.0;
    long long second = 0;
    /// Adds one step; true when it reached a new whole second (then in second).
    bool Advance(float dt) {
        if (dt > 0.0f && std::isfinite(dt)) elapsed += dt;
        const auto whole = static_cast<long long>(std::floor(elapsed));
        if (whole <= second) return false;
        second = whole;
        return true;
    }
};

}  // namespace Engine
