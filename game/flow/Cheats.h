#pragma once
#include "engine/Component.h"

namespace Game {

class LevelManager;

/// Puts the "DebugPanelEnabled" switch into the debug console; the switch shows or hides the
/// interface's debug panel.
class Cheats : public Engine::Component {
public:
    bool DebugPanelEnabled() const { return _debugPanelEnabled; }
    /// Stores the value and shows or hides the debug panel.
    void SetDebugPanelEnabled(bool value);

    /// Authoring only: the state the debug panel starts in (default shown).
    void SetInitialDebugPanelEnabled(bool value) { _debugPanelEnabled = value; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    LevelManager* _levelManager() const;
    bool _debugPanelEnabled = true;
};

}  // namespace Game
