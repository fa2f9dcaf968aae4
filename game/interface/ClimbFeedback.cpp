/*
 * Turns events of the climb, board, camera and level into camera shakes, vibration, sound and
 * interface changes. Listen stores the camera and interface and attaches the handlers; from then
 * on control arrives only through those events, apart from SkipToWinPanel, which is called
 * directly and depends on the flag event having come first. The handlers look the camera and
 * interface up again on each call and skip the part whose target is gone.
 */
#include "game/interface/ClimbFeedback.h"

#include "appcore/audio/AudioClipExtensions.h"
#include "appcore/audio/SFXManager.h"
#include "appcore/pools/Pool.h"
#include "appcore/vibration/VibroManager.h"
#include "engine/Random.h"
#include "engine/SceneObject.h"
#include "game/camera/CameraController.h"
#include "game/climbers/Unit.h"
#include "game/climbers/UnitsMergeController.h"
#include "game/climbers/UnitsMovementController.h"
#include "game/interface/EarningTextView.h"
#include "game/interface/UIManager.h"
#include "game/interface/UnitLevelView.h"
#include "game/level/LevelContext.h"

namespace Game {

void ClimbFeedback::Listen(const std::shared_ptr<LevelContext>& level, UnitsMovementController* climb,
                           UnitsMergeController* board, CameraController* camera, UIManager* ui) {
    _listening = true;
    _camera = camera;
    _ui = ui;
    // Each source is optional: a null one just leaves its events without feedback, and the others
    // are still attached.
    if (climb) {
        climb->OnTap.Add(this, &ClimbFeedback::OnTap);
        climb->OnUnitFell.Add(this, &ClimbFeedback::OnUnitFell);
        climb->OnHoldTaken.Add(this, &ClimbFeedback::OnHoldTaken);
        climb->OnFlagPlanted.Add(this, &ClimbFeedback::OnFlagPlanted);
    }
    if (board) board->OnUnitSetup.Add(this, &ClimbFeedback::OnUnitSetup);
    if (camera) {
        camera->OnCloudsIn.Add(this, [this](float duration) {
            // The interface is resolved when the event fires, not captured here, so a destroyed
            // one is skipped instead of being reached through a stale pointer.
            if (UIManager* u = _ui.Get()) u->EnableClouds(duration);
        });
        camera->OnCloudsOut.Add(this, [this](float duration) {
            if (UIManager* u = _ui.Get()) u->DisableClouds(duration);
        });
    }
    if (level) {
        level->OnPlay.Add(this, [this] {
            if (UIManager* u = _ui.Get()) u->HideStartPanel();
        });
        level->OnWon.Add(this, [this](int earnedMoney) {
            if (UIManager* u = _ui.Get()) u->OpenWinPanel(earnedMoney);
        });
        level->OnLost.Add(this, [this] {
            if (UIManager* u = _ui.Get()) u->OpenLosePanel();
        });
    }
}

void ClimbFeedback::OnTap() {
    if (CameraController* camera = _camera.Get()) camera->ClimbShake();
    AppCore::VibroManager::Instance()->Call(AppCore::VibroType::ImpactMedium);
}

void ClimbFeedback::OnUnitFell(Unit&) {
    if (CameraController* camera = _camera.Get()) camera->FallPunch();
    // Played at a quarter of full volume with a random pitch around 1, so repeated falls do not
    // sound identical.
    if (SFXManager* sfx = SFXManager::Instance())
        AudioClipExtensions::Play(sfx->FallClip(), 0.25f, Engine::Random::Range(0.9f, 1.1f));
    AppCore::VibroManager::Instance()->Call(AppCore::VibroType::NotificationWarning);
}

void ClimbFeedback::OnHoldTaken(Unit&, Engine::Transform* point, int earning) {
    UIManager* ui = _ui.Get();
    AppCore::Pool* pool = ui ? ui->EarningTextPool() : nullptr;
    // Without an interface or its pool the earning is simply not displayed; nothing here changes
    // the money itself.
    if (!pool) return;
    if (Engine::SceneObject* label = pool->Get())
        if (auto* view = label->GetComponentInChildren<EarningTextView>(true)) view->Show(point, earning, pool);
}

bool ClimbFeedback::SkipToWinPanel() {
    UIManager* ui = _ui.Get();
    // The order of the tests matters: ShowWinPanelNow acts on the interface, so it is reached only
    // after the flag is planted. If it refuses, the camera flight and the clouds are left as they
    // were.
    if (!_flagPlanted || !ui || !ui->ShowWinPanelNow()) return false;
    if (CameraController* camera = _camera.Get()) camera->EndFinishFlight();
    // The flight's clouds would cover the panel (and take its taps) while they fade.
    ui->DisableClouds(0.0f);
    return true;
}

void ClimbFeedback::OnFlagPlanted(Unit&) {
    // Set before the effects and independent of the camera, so skipping becomes possible even when
    // there is no camera to shake.
    _flagPlanted = true;
    if (CameraController* camera = _camera.Get()) camera->SetFlagShake();
    AppCore::VibroManager::Instance()->Call(AppCore::VibroType::ImpactMedium);
}

void ClimbFeedback::OnUnitSetup(Unit& unit) {
    UIManager* ui = _ui.Get();
    UnitLevelView* view = ui ? ui->SpawnUnitLevelView() : nullptr;
    if (!view) return;
    // Unit and view are linked in both directions before the view is activated, and the text is
    // then filled from the unit's current level.
    unit.SetLevelView(view);
    view->SetClimber(&unit);
    view->Init(&unit.LevelUiPivot());
    view->GetObject().SetActive(true);
    view->UpdateLevelText(unit.Level());
}

}  // namespace Game
