#pragma once
#include <cstddef>
#include <deque>
#include <vector>

#include <glm/vec2.hpp>

namespace Engine {

class Input;

/// Turns the browser's fingers and mouse into the runtime's one primary pointer, so that every
/// finger that lands is a tap of its own: a finger landing while another is down ends the
/// current touch (released where the new finger is, so the button under the old one is not
/// clicked by it) and starts a new one. The events wait in order and are fed one frame step at
/// a time: at most one press per step, and never a press after a release in the same step, so
/// two thumbs landing between two steps are two taps in two steps. Positions are in drawable
/// pixels, origin bottom-left. Plain C++ (the web back end fills it; tests drive it directly).
class WebPointerQueue {
public:
    /// Identifier of the mouse among the fingers (touch identifiers are 0 or more).
    static constexpr long kMouse = -1;
    /// Events kept waiting at most; beyond it new ones are dropped (a stalled page).
    static constexpr std::size_t kMaxPending = 512;

    void FingerDown(long id, glm::vec2 position);
    void FingerMove(long id, glm::vec2 position);
    void FingerUp(long id);
    /// A mouse moving with no button held moves the pointer (hover), unless a finger is down.
    void MouseMove(glm::vec2 position);
    /// Lifts every finger and the mouse (page hidden, touch cancelled by the system).
    void ReleaseAll();

    /// Feeds the events of one frame step into input (call once before each step).
    void Feed(Input& input);

    std::size_t Pending() const { return _events.size(); }
    bool Down() const { return !_fingers.empty(); }

private:
    enum class Kind { Press, Move, Release };
    struct Event {
        Kind kind;
        glm::vec2 position;
    };
    struct Finger {
        long id;
        glm::vec2 position;
    };
    void Push(Kind kind, glm::vec2 position);
    Finger* Find(long id);

    std::deque<Event> _events;
    std::vector<Finger> _fingers;  // in landing order; the pointer follows the newest
};

}  // namespace Engine
