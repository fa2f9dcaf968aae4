#pragma once
#include <array>
#include <glm/vec2.hpp>

namespace Engine {

enum class Key { Space = 0, Escape, Enter, Backquote, Left, Right, Up, Down, Tab, F1, Count };

/// Hears every feed call as it is made (the replay recorder). Not owned by the Input.
class InputFeedObserver {
public:
    virtual ~InputFeedObserver() = default;
    virtual void PointerPressed(glm::vec2 position) = 0;
    virtual void PointerMoved(glm::vec2 position) = 0;
    virtual void PointerReleased() = 0;
    virtual void KeyHeldSet(Key key, bool held) = 0;
};

/// The primary pointer and the keyboard as seen by this frame step.
/// Fed by the platform back end (or by a test) between steps; latched at the start of each step.
/// Positions are in screen pixels, origin bottom-left.
class Input {
public:
    // Queries for this frame step.
    bool PointerWentDown() const { return _wentDown; }
    bool PointerHeld() const { return _held; }
    bool PointerWentUp() const { return _wentUp; }
    glm::vec2 PointerPosition() const { return _position; }
    bool MultiTouchEnabled() const { return _multiTouch; }
    void SetMultiTouchEnabled(bool enabled) { _multiTouch = enabled; }
    bool KeyHeld(Key key) const { return _keys[static_cast<size_t>(key)]; }

    // Feeding. A press and a release between two steps both show in the next step.
    void PressPointer(glm::vec2 position);
    void MovePointer(glm::vec2 position) {
        _pendingPosition = position;
        if (_observer) _observer->PointerMoved(position);
    }
    void ReleasePointer();
    void SetKeyHeld(Key key, bool held) {
        _pendingKeys[static_cast<size_t>(key)] = held;
        if (_observer) _observer->KeyHeldSet(key, held);
    }
    /// The one observer of the feed calls (nullptr: none). It must outlive its registration.
    void SetFeedObserver(InputFeedObserver* observer) { _observer = observer; }
    InputFeedObserver* FeedObserver() const { return _observer; }

    /// Latches the fed state; called by the runtime at the start of each step.
    void BeginFrame();

private:
    bool _wentDown = false, _held = false, _wentUp = false, _multiTouch = false;
    glm::vec2 _position{0.0f};
    std::array<bool, static_cast<size_t>(Key::Count)> _keys{};

    int _pendingPresses = 0, _pendingReleases = 0;
    bool _pendingHeld = false;
    glm::vec2 _pendingPosition{0.0f};
    std::array<bool, static_cast<size_t>(Key::Count)> _pendingKeys{};
    InputFeedObserver* _observer = nullptr;
};

}  // namespace Engine
