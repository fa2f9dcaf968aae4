/*
 * Connects a debug console switch to the interface's debug panel, keeping the chosen state here so
 * that it holds even while there is no level or interface to show it.
 */
#include "game/flow/Cheats.h"

#include "engine/DebugConsole.h"
#include "engine/Runtime.h"
#include "game/interface/UIManager.h"
#include "game/flow/LevelManager.h"

namespace Game {

LevelManager* Cheats::_levelManager() const { return LevelManager::Instance(); }

void Cheats::SetDebugPanelEnabled(bool value) {
    _debugPanelEnabled = value;
    if (LevelManager* level = _levelManager())
        if (UIManager* ui = level->UI()) ui->ChangeDebugPanelState(value);
}

void Cheats::Start() {
    // The console drops the container once this component is destroyed, so the captures stay valid.
    GetRuntime().Console().AddOptionContainer(
        *this, "Cheats",
        {Engine::DebugOption{"DebugPanelEnabled", [this] { return DebugPanelEnabled(); },
                             [this](bool value) { SetDebugPanelEnabled(value); }}});
    // Adding the option only registers its callbacks, so the authored starting state is applied to
    // the panel here.
    SetDebugPanelEnabled(_debugPanelEnabled);
}

void Cheats::OnDestroy() { GetRuntime().Console().RemoveOptionContainer(*this); }

}  // namespace Game
