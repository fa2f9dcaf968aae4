/*
 * Touches that are down and pointer events that wait are kept apart: the finger methods update the
 * first and queue what each change means for the single pointer, and Feed later replays the queue
 * into the input. The last finger in the list drives the pointer, so its order matters. Feed stops
 * at a press it cannot take yet and leaves the rest for the next call.
 */
#include "engine/platform/WebPointerQueue.h"

#include <algorithm>

#include "engine/Input.h"

namespace Engine {

WebPointerQueue::Finger* WebPointerQueue::Find(long id) {
    auto it = std::find_if(_fingers.begin(), _fingers.end(), [id](const Finger& f) { return f.id == id; });
    return it == _fingers.end() ? nullptr : &*it;
}

void WebPointerQueue::Push(Kind kind, glm::vec2 position) {
    // Moves in a row only matter by their last position.
    if (kind == Kind::Move && !_events.empty() && _events.back().kind == Kind::Move) {
        _events.back().position = position;
        return;
    }
    // Checked after the merge above, so a drag that already ends the queue keeps its latest
    // position even when the queue is full.
    if (_events.size() >= kMaxPending) return;
    _events.push_back({kind, position});
}

void WebPointerQueue::FingerDown(long id, glm::vec2 position) {
    if (Find(id)) FingerUp(id);  // a lost end (the browser never sent it): that touch is over
    if (!_fingers.empty()) {
        Push(Kind::Move, position);
        Push(Kind::Release, position);
    }
    _fingers.push_back({id, position});
    Push(Kind::Press, position);
}

void WebPointerQueue::FingerMove(long id, glm::vec2 position) {
    Finger* f = Find(id);
    if (!f) return;
    f->position = position;
    // An older finger only has its position stored, ready for FingerUp to return to.
    if (f == &_fingers.back()) Push(Kind::Move, position);
}

void WebPointerQueue::FingerUp(long id) {
    auto it = std::find_if(_fingers.begin(), _fingers.end(), [id](const Finger& f) { return f.id == id; });
    if (it == _fingers.end()) return;
    // Worked out before the erase, which invalidates the iterator.
    const bool followed = std::next(it) == _fingers.end();
    const glm::vec2 at = it->position;
    _fingers.erase(it);
    if (_fingers.empty()) {
        Push(Kind::Move, at);
        Push(Kind::Release, at);
    } else if (followed) {
        // No release here: the same touch goes on from the newest finger still down.
        Push(Kind::Move, _fingers.back().position);
    }
}

void WebPointerQueue::MouseMove(glm::vec2 position) {
    if (_fingers.empty()) Push(Kind::Move, position);
    else FingerMove(kMouse, position);
}

void WebPointerQueue::ReleaseAll() {
    if (_fingers.empty()) return;
    const glm::vec2 at = _fingers.back().position;
    _fingers.clear();
    Push(Kind::Release, at);
}

void WebPointerQueue::Feed(Input& input) {
    bool pressed = false, released = false;
    while (!_events.empty()) {
        const Event e = _events.front();
        // Tested before the pop, so the press stays queued: Press, Release, Press takes two calls,
        // the first ending after the release.
        if (e.kind == Kind::Press && (pressed || released)) break;  // the next step's tap
        _events.pop_front();
        switch (e.kind) {
            case Kind::Press:
                input.PressPointer(e.position);
                pressed = true;
                break;
            case Kind::Move: input.MovePointer(e.position); break;
            case Kind::Release:
                input.MovePointer(e.position);
                input.ReleasePointer();
                released = true;
                break;
        }
    }
}

}  // namespace Engine
