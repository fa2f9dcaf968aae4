#pragma once
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/PreferenceStore.h"

namespace Engine {

/// What a replay may hold. A replay is outside input (players send them with bug reports), so
/// the reader refuses a file past any of these bounds as damaged, and the writer stops a
/// recording rather than write one it could not play back. The bounds keep a hostile file to a
/// few hundred MB of memory and to play that ends, while leaving room: an hour of headless
/// autoplay records about 0.35 MB and 21,000 inputs, an hour in a window with the pointer always
/// moving about 8 MB, 220,000 inputs and as many frame lines.
inline constexpr std::size_t kReplayMaxFileBytes = 64u << 20;  ///< 64 MiB
inline constexpr std::size_t kReplayMaxLineBytes = 1u << 20;   ///< 1 MiB
/// Inputs fed before one step; the autoplayer buys at most 10,000 things between two frames.
inline constexpr std::size_t kReplayMaxInputsPerFrame = 16384;
inline constexpr std::size_t kReplayMaxInputs = 2u << 20;        ///< inputs in the whole replay
inline constexpr std::size_t kReplayMaxFrameRecords = 2u << 20;  ///< frame lines (runs of steps)
inline constexpr std::size_t kReplayMaxPrefs = 10000;            ///< saved keys at the start
inline constexpr std::size_t kReplayMaxActionName = 48;          ///< characters of an action's name
/// Longest frame time, seconds: a window caps a stalled frame at 0.1 s, headless steps 1/60 s.
/// The runtime steps any finite time of 0 or more, but a longer frame is no recording of ours,
/// and its cost grows with it (particles emitted, fixed steps caught up).
inline constexpr float kReplayMaxFrameTime = 1.0f;
/// Steps within one second of play: the frame rate of the fastest loop we record is far below.
inline constexpr long long kReplayMaxStepsPerSecond = 1000;
/// Pointer positions, screen pixels either way: surfaces are at most 65,536 pixels wide and a
/// captured pointer may run off the window, but not this far.
inline constexpr float kReplayMaxPointer = 1.0e6f;

/// A frame time a replay may hold: finite, 0 or more, at most kReplayMaxFrameTime.
inline bool IsReplayFrameTime(float dt) { return dt >= 0.0f && dt <= kReplayMaxFrameTime; }
/// A pointer coordinate a replay may hold: finite, within kReplayMaxPointer of 0.
inline bool IsReplayPointer(float v) { return v >= -kReplayMaxPointer && v <= kReplayMaxPointer; }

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
