#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/Input.h"
#include "engine/Runtime.h"
#include "engine/replay/Replay.h"

namespace Engine {

/// Records a session as it runs: attached to a runtime, it hears every input fed to it and
/// every frame step, whoever makes them, and writes one line per record.
///
/// The replay file (text, one record a line, tokens split by single spaces)
/// ---------------------------------------------------------------------------
///     ropeteam-replay 1              format and its revision
///     version 0.3.0                  game version that recorded it
///     seed 42                        the runtime's random seed
///     p i "level" 3                  the preference store at the start, one key a line:
///     p f "volume" 0.75                i(nt), f(loat) or s(tring), the key and the value
///     p s "name" "Ann \"A\""           quoted ("\\", "\"", "\n", "\t", "\xHH" escapes)
///     begin
///     d 0.0166666675                 frame time (s) of the steps that follow, until the next d
///     s 59                           59 steps with no input
///     f p 540 300 r a tap            one step, after these inputs in the order fed:
///                                      p X Y press, m X Y move, r release (screen pixels,
///                                      origin bottom left), k HEX keys held (bit i = Key i),
///                                      z W H surface size, a NAME application input
///     h 1 9c2f5e0a71b3d4e8           state hash (StateHash) after the step that reached second 1
///     e a report                     inputs fed after the last step (no step follows)
///     end 3600 0a1b2c3d4e5f6071      clean end: frames stepped, state hash after the last
///
/// Numbers are written so that reading them gives the same bits back. The text is flushed to
/// the file with every hash line, so a game killed at any moment leaves a replay that plays up
/// to its last second. A game that recorded and the one that plays it back must be the same
/// version for the hashes to match.
class ReplayWriter : public InputFeedObserver, public StepObserver {
public:
    ReplayWriter() = default;
    ~ReplayWriter() override;
    ReplayWriter(const ReplayWriter&) = delete;
    ReplayWriter& operator=(const ReplayWriter&) = delete;

    /// Creates (or replaces) the file at path, writes the header with the runtime's seed and its
    /// store as it stands now, and attaches to the runtime's input and steps. Call it before the
    /// first scene loads. False, with why, when the file cannot be written or is not a regular
    /// file (a FIFO, a device, a folder), or the store is too large for a replay (nothing attached).
    /// A recording that would pass a bound of Replay.h stops there with an error line.
    bool Start(Runtime& runtime, const std::string& path, const std::string& version, std::string& why);
    /// An input of the application's own, fed before the next step (a name of letters, digits
    /// and "_:.-", at most kReplayMaxActionName of them; anything else is refused with a warning).
    void RecordAction(const std::string& name);
    /// Writes the end mark, closes the file and detaches. Safe to call twice; the destructor
    /// calls it.
    void Finish();
    bool IsRecording() const { return _file != nullptr; }
    const std::string& Path() const { return _path; }

    // InputFeedObserver
    void PointerPressed(glm::vec2 position) override;
    void PointerMoved(glm::vec2 position) override;
    void PointerReleased() override;
    void KeyHeldSet(Key key, bool held) override;
    // StepObserver
    void BeforeStep(float dt) override;
    void AfterStep(float dt) override;

private:
    void AddEvent(const std::string& text);
    /// Takes back the last event (a move or keys replaced by a newer one).
    void DropLastEvent();
    /// False, stopping the recording, for a position a replay could not hold.
    bool PointerInRange(glm::vec2 position);
    /// Ends the recording early (past a bound a replay may not pass), without an end mark: the
    /// file plays up to its last whole second.
    void Stop(const std::string& why);
    void EndPlainSteps();
    /// Writes the buffered text to the file and flushes it; a failure stops the recording.
    void WriteOut();
    void Detach();

    Runtime* _runtime = nullptr;
    std::FILE* _file = nullptr;
    std::string _path;
    std::string _buffer;      // lines not yet in the file
    std::string _events;      // inputs fed since the last step, " p 1 2 r ..."
    char _lastEventKind = 0;  // kind of the last event in _events (moves and keys coalesce)
    size_t _lastEventAt = 0;  // where it starts in _events
    glm::vec2 _pointer{0.0f};
    std::uint32_t _keys = 0;
    int _screenWidth = 0, _screenHeight = 0;
    bool _hasDt = false;
    float _dt = 0.0f;
    long long _plainSteps = 0;
    long long _frames = 0;
    ReplayClock _clock;
    // Counted against the bounds of Replay.h.
    size_t _frameInputs = 0, _inputs = 0, _frameRecords = 0, _written = 0;
    bool _plainRunGoesOn = false;  // a plain-steps line now would add to the reader's last run
    long long _stepsInSecond = 0;
};

}  // namespace Engine
