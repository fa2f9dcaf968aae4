#pragma once

namespace AppCore {

/// Implemented by any component of a pooled copy that wants to hear when the copy is handed out
/// or taken back. Called after the copy's active state has changed.
class IPoolControl {
public:
    virtual ~IPoolControl() = default;
    /// The copy has just been handed out (and activated).
    virtual void CallOnActivated() = 0;
    /// The copy has just been taken back (and deactivated).
    virtual void CallOnDeactivated() = 0;
};

}  // namespace AppCore
