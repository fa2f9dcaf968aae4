#pragma once
#include <memory>

namespace Game {

class LevelContext;

/// A component that takes the level's context (wallet, progress, tuning, shop, stage) from the
/// scene instead of looking for it. The level controller hands its context, on creation, to
/// every such component the scene holds; whoever builds one later hands it on (a board place to
/// its climber, a climber to its limbs).
class LevelContextUser {
public:
    virtual ~LevelContextUser() = default;
    /// Handed in before the component's first frame.
    void SetContext(std::shared_ptr<LevelContext> context) {
        _context = std::move(context);
        OnContextSet();
    }
    /// The level's context, or nullptr before it was handed in.
    LevelContext* Context() const { return _context.get(); }
    const std::shared_ptr<LevelContext>& SharedContext() const { return _context; }

protected:
    /// Passes the context on to parts the component owns; nothing by default.
    virtual void OnContextSet() {}

    std::shared_ptr<LevelContext> _context;
};

}  // namespace Game
