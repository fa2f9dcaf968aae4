/*
 * Drives a runtime through the recorded frames and stops at the first state that differs from the
 * recording. Step is the centre: Feed replays a frame's inputs, the runtime steps, the clock tells
 * when a second is complete and its hash is due, and Finished checks the end hash once the frames
 * run out. One index walks the frames and another the hashes, and both only move forward. Once
 * Step has returned Ended or Parted, further calls change nothing.
 */
#include "engine/replay/ReplayPlayer.h"

#include <cstdio>

#include "engine/PreferenceStore.h"
#include "engine/Runtime.h"
#include "engine/render/Screen.h"
#include "engine/replay/StateHash.h"

namespace Engine {
namespace {
std::string Hex64(std::uint64_t v) {
    char text[24];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}
}  // namespace

ReplayPlayer::ReplayPlayer(Runtime& runtime, const Replay& replay) : _runtime(runtime), _replay(replay) {
    // With no frames there is nothing to index, so Step has to return before it reads the first
    // one.
    if (_replay.frames.empty()) _status = Status::Ended;
}

void ReplayPlayer::FillStore(PreferenceStore& store, const Replay& replay) {
    store.DeleteAll();
    for (const PreferenceStore::Entry& e : replay.prefs) {
        switch (e.type) {
            case PrefType::Int: store.SetInt(e.key, static_cast<int>(e.intValue)); break;
            case PrefType::Float: store.SetFloat(e.key, static_cast<float>(e.floatValue)); break;
            case PrefType::String: store.SetString(e.key, e.stringValue); break;
        }
    }
}

void ReplayPlayer::Feed(const ReplayFrame& frame) {
    Input& input = _runtime.GetInput();
    for (const ReplayEvent& e : frame.events) {
        switch (e.kind) {
            case ReplayEvent::Kind::Press: input.PressPointer({e.x, e.y}); break;
            case ReplayEvent::Kind::Move: input.MovePointer({e.x, e.y}); break;
            case ReplayEvent::Kind::Release: input.ReleasePointer(); break;
            case ReplayEvent::Kind::Keys:
                // One mask sets every key, so a clear bit releases its key: a mask of 5 holds keys
                // 0 and 2 and lets go of the others.
                for (int k = 0; k < static_cast<int>(Key::Count); ++k)
                    input.SetKeyHeld(static_cast<Key>(k), (e.keys >> k) & 1u);
                break;
            case ReplayEvent::Kind::Screen: _runtime.GetModule<Screen>().SetSize(e.width, e.height); break;
            case ReplayEvent::Kind::Action:
                if (onAction) onAction(e.action);
                break;
        }
    }
}

void ReplayPlayer::Part(long long second, std::uint64_t played, std::uint64_t recorded) {
    _status = Status::Parted;
    _partedAt = second;
    _playedHash = played;
    _recordedHash = recorded;
}

ReplayPlayer::Status ReplayPlayer::Step() {
    if (_status != Status::Playing) return _status;
    const ReplayFrame& frame = _replay.frames[_frameIndex];
    // A frame stands for repeat steps, but its inputs go in before the first one only. With repeat
    // 3, three calls find _repeatDone at 0, 1 and 2; the third sets it back to 0 and moves on to
    // the next frame.
    if (_repeatDone == 0) Feed(frame);
    if (frame.repeat == 0) {  // the inputs after the last step
        ++_frameIndex;
        return Finished();
    }
    _runtime.Step(frame.dt);
    ++_frames;
    if (++_repeatDone >= frame.repeat) {
        _repeatDone = 0;
        ++_frameIndex;
    }
    if (_clock.Advance(frame.dt)) {
        // Seconds the recording has no hash for (it was cut short) are not checked.
        while (_hashIndex < _replay.hashes.size() && _replay.hashes[_hashIndex].second < _clock.second) ++_hashIndex;
        if (_hashIndex < _replay.hashes.size() && _replay.hashes[_hashIndex].second == _clock.second) {
            const std::uint64_t played = StateHash(_runtime);
            if (played != _replay.hashes[_hashIndex].hash) {
                Part(_clock.second, played, _replay.hashes[_hashIndex].hash);
                return _status;
            }
            ++_hashIndex;
        }
    }
    return Finished();
}

ReplayPlayer::Status ReplayPlayer::Finished() {
    // Leaves the status at Playing while frames remain. A recording without its end mark has no
    // end hash to compare, so it just ends.
    if (_frameIndex < _replay.frames.size()) return _status;
    _status = Status::Ended;
    if (_replay.complete) {
        // The second in progress is numbered one past the last whole one: with 12 seconds
        // complete, a difference found here is reported at second 13.
        const std::uint64_t played = StateHash(_runtime);
        // Parted within the second in progress.
        if (played != _replay.endHash) Part(_clock.second + 1, played, _replay.endHash);
    }
    return _status;
}

ReplayPlayer::Status ReplayPlayer::Run() {
    while (Step() == Status::Playing) {
    }
    return _status;
}

std::string ReplayPlayer::Message() const {
    const std::string at = std::to_string(_frames) + " frames (" + std::to_string(_clock.second) + " s)";
    switch (_status) {
        case Status::Playing: return "replay: playing, " + at + " so far";
        case Status::Parted:
            return "replay: the games parted at second " + std::to_string(_partedAt) + " (state hash " +
                   Hex64(_playedHash) + ", recorded " + Hex64(_recordedHash) + ")";
        case Status::Ended: break;
    }
    if (!_replay.complete)
        return "replay: the recording was cut short; played its " + at + ", every state matched";
    return "replay: ended as recorded after " + at + ", every state matched";
}

}  // namespace Engine
