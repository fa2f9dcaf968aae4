#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/replay/Replay.h"

namespace Engine {

class Runtime;
class PreferenceStore;

/// Plays a replay back on a runtime: feeds each frame's recorded inputs through the runtime's
/// own input, steps the recorded frame time, and compares the state hash at every recorded
/// second. The runtime should be fresh, made with the replay's seed and an in-memory store
/// (FillStore before the first scene loads), so the player's own save is never touched.
class ReplayPlayer {
public:
    enum class Status {
        Playing,  ///< frames remain
        Ended,    ///< every frame played and every hash matched
        Parted,   ///< a state hash differed: PartedAt() is the second
    };

    /// The replay must outlive the player.
    ReplayPlayer(Runtime& runtime, const Replay& replay);

    /// Replaces everything in store with the values the recording started from.
    static void FillStore(PreferenceStore& store, const Replay& replay);

    /// Called for each recorded application input (ReplayWriter::RecordAction), before the
    /// step it was recorded before. Unset: actions are skipped.
    std::function<void(const std::string& name)> onAction;

    /// Feeds and steps the next frame, then checks the hash if it reached a recorded second.
    Status Step();
    /// Steps until the replay ends or parts.
    Status Run();
    Status GetStatus() const { return _status; }
    /// The second whose hash differed (Parted), else 0.
    long long PartedAt() const { return _partedAt; }
    /// Frames stepped so far.
    long long Frames() const { return _frames; }
    /// Whole seconds played so far.
    long long Seconds() const { return _clock.second; }
    /// One line for the player of the replay: how it ended, or where and how the games parted.
    std::string Message() const;

private:
    void Feed(const ReplayFrame& frame);
    /// Ends the replay once no frame remains, checking the end state.
    Status Finished();
    void Part(long long second, std::uint64_t played, std::uint64_t recorded);

    Runtime& _runtime;
    const Replay& _replay;
    size_t _frameIndex = 0;
    long long _repeatDone = 0;
    size_t _hashIndex = 0;
    long long _frames = 0;
    ReplayClock _clock;
    Status _status = Status::Playing;
    long long _partedAt = 0;
    std::uint64_t _playedHash = 0, _recordedHash = 0;
};

}  // namespace Engine
