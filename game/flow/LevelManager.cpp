/*
 * Wires a level together and carries it from start to win or loss. Creation shares the context,
 * then initializes the mountain, the board and the tutorial, and listens to the climb controller.
 * Play hands the board's climbers to that controller, whose events lead back here: each move is
 * checked against the finish height, and exhaustion becomes a loss. Win and Lose both refuse to
 * run once the stage is Finish, so an attempt has one outcome. Progress lives in the preference
 * store, which is how it survives the scene reload in Restart.
 */
#include "game/flow/LevelManager.h"

#include "appcore/scenes/SceneManager.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/physics/WindZone.h"
#include "game/camera/CameraController.h"
#include "game/climbers/UnitsMergeController.h"
#include "game/climbers/UnitsMovementController.h"
#include "engine/PreferenceStore.h"
#include "engine/Transform.h"
#include "game/climbers/ClimbUser.h"
#include "game/climbers/Unit.h"
#include "game/interface/ClimbFeedback.h"
#include "game/interface/UIManager.h"
#include "game/interface/UpgradeButton.h"
#include "game/scenery/EnvParticles.h"
#include "game/level/FinishChunk.h"
#include "game/level/LevelSettings.h"
#include "game/flow/MountainController.h"
#include "game/level/SaturatingInt.h"
#include "game/flow/TutorialController.h"
#include "game/level/UpgradesSettings.h"

namespace Game {
namespace {
// The climb camera reaches its climbing view this fast when the run starts (seconds).
// The win comes this far below the base of the finish chunk (world units).
constexpr float kWinBelowFinish = 2.0f;

void MissingReference(const char* field) { Engine::Log::Error(std::string("LevelManager: ") + field + " is not set"); }
}  // namespace

// The wallet and the saved progress are made with the controller; a component is built while
// its runtime is the current one.
LevelManager::LevelManager()
    : _context(std::make_shared<LevelContext>(Engine::Runtime::Current().Prefs())),
      OnStageChanged(_context->OnStageChanged) {}

LevelManager::~LevelManager() = default;

Game::UIManager* LevelManager::UI() const { return _ui.Get(); }
Engine::WindZone* LevelManager::RopeWind() const { return _context->RopeWind(); }
Game::LevelSettings* LevelManager::LevelSettings() const { return _context->LevelSettings(); }
Game::UpgradesSettings* LevelManager::UpgradesSettings() const { return _context->UpgradesSettings(); }
Game::UnitsMergeController* LevelManager::UnitsMergeController() const { return _unitsMergeController.Get(); }
Game::UnitsMovementController* LevelManager::UnitsMovementController() const {
    return _unitsMovementController.Get();
}
Game::CameraController* LevelManager::CameraController() const { return _cameraController.Get(); }

void LevelManager::SetUI(Game::UIManager* ui) { _ui = ui; }
void LevelManager::SetRopeWind(Engine::WindZone* wind) { _context->SetRopeWind(wind); }
void LevelManager::SetLevelSettings(Game::LevelSettings* settings) { _context->SetLevelSettings(settings); }
void LevelManager::SetUpgradesSettings(Game::UpgradesSettings* settings) { _context->SetUpgradesSettings(settings); }
void LevelManager::SetUnitsMergeController(Game::UnitsMergeController* board) { _unitsMergeController = board; }
void LevelManager::SetUnitsMovementController(Game::UnitsMovementController* controller) {
    _unitsMovementController = controller;
}
void LevelManager::SetCameraController(Game::CameraController* camera) { _cameraController = camera; }
void LevelManager::SetMountainController(Game::MountainController* mountain) { _mountainController = mountain; }
void LevelManager::SetTutorialController(Game::TutorialController* tutorial) { _tutroialController = tutorial; }

void LevelManager::OnCreate() {
    // A destroyed controller reads as absent, so after a reload the new one takes its place.
    if (LevelManager* live = _instance.Get(); live && live != this) {
        // A second controller removes its whole object and returns before Init, so it neither
        // hands out its context nor subscribes to anything.
        GetRuntime().Destroy(&GetObject());
        return;
    }
    // Set before Init, so that code run during the setup can already find this controller through
    // Instance().
    _instance = this;
    Init();
}

// Fills gaps only, which is why it can be called repeatedly: a component that already has its
// context, controller or board keeps it, and feedback that is listening is not subscribed twice.
void LevelManager::HandOutContext() {
    Engine::Runtime& runtime = GetRuntime();
    Game::UnitsMovementController* climb = UnitsMovementController();
    Game::UnitsMergeController* board = UnitsMergeController();
    // Components the scene built hold none yet; one that was given its own is left with it.
    for (LevelContextUser* user : runtime.FindComponents<LevelContextUser>(true))
        if (!user->Context()) user->SetContext(_context);
    for (ClimbUser* user : runtime.FindComponents<ClimbUser>(true))
        if (!user->ClimbController()) user->SetUnitsMovementController(climb);
    for (UpgradeButton* button : runtime.FindComponents<UpgradeButton>(true))
        if (!button->Board()) button->SetBoard(board);
    // The team is empty until Play, so the particles get a function that looks up the leader on
    // each call instead of a fixed transform. The Ref makes it return nullptr once the climb
    // controller is gone.
    Engine::Ref<Game::UnitsMovementController> climbRef(climb);
    for (EnvParticles* particles : runtime.FindComponents<EnvParticles>(true))
        if (!particles->HasLeader()) particles->SetLeader([climbRef]() -> Engine::Transform* {
            Game::UnitsMovementController* movement = climbRef.Get();
            Unit* leader = movement ? movement->FirstUnit() : nullptr;
            return leader ? &leader->GetTransform() : nullptr;
        });
    for (ClimbFeedback* feedback : runtime.FindComponents<ClimbFeedback>(true))
        if (!feedback->IsListening()) feedback->Listen(_context, climb, board, CameraController(), UI());
}

// A missing reference is logged and the remaining steps still run. The tutorial is optional, so
// its absence is not reported.
void LevelManager::Init() {
    if (!_context->LevelSettings()) MissingReference("LevelSettings");
    if (!_context->UpgradesSettings()) MissingReference("UpgradesSettings");
    // Must precede the Initialize calls below: the board reads its merge size from the context,
    // and restoring climbers already raises board events that the feedback should be listening
    // for.
    HandOutContext();
    if (auto* climb = UnitsMovementController()) climb->OnTeamExhausted.Add(this, &LevelManager::Lose);
    if (auto* mountain = _mountainController.Get()) mountain->Initialize();
    else MissingReference("_mountainController");
    if (auto* board = _unitsMergeController.Get()) board->Initialize();
    else MissingReference("UnitsMergeController");
    if (auto* tutorial = _tutroialController.Get()) tutorial->Initialize();
    // Subscribed after the mountain's chunk check, so the next chunk is placed before the end check.
    if (auto* movement = _unitsMovementController.Get())
        movement->OnClimbedDistanceChanged.Add(this, &LevelManager::CheckForTheEndOfChunks);
    else MissingReference("UnitsMovementController");
    // Subscribed after the board is restored; from here on, money added through the observer also
    // counts towards the level's earnings.
    _context->MoneyObserver().OnMoneyAdd.Add(this, &LevelManager::OnMoneyAdd);
}

void LevelManager::ChangeStage(LevelStage newStage) { _context->ChangeStage(newStage); }

void LevelManager::Play() {
    // Listeners to OnPlay still see the previous stage, since the stage changes at the end of this
    // method.
    _context->OnPlay.Raise();
    if (auto* movement = UnitsMovementController()) {
        auto* board = UnitsMergeController();
        // The team is handed over before the stage becomes Playing, because the climb controller's
        // Update does nothing until then and should find its climbers on its first active frame.
        // Without a board the team is empty.
        movement->StartMoving(board ? board->GetUnits() : std::vector<Unit*>{});
    }
    if (auto* camera = CameraController()) camera->SetClimbOffset();
    ChangeStage(LevelStage::Playing);
}

void LevelManager::CheckForTheEndOfChunks() {
    auto* movement = UnitsMovementController();
    auto* mountain = _mountainController.Get();
    if (!movement || !mountain) return;
    // With the last chunk ending at height 100, the win comes when the leader reaches 98.
    if (movement->TotalClimbedDistance() < mountain->LastChunkEndPos() - kWinBelowFinish) return;
    // Removed before Win, so further movement events cannot start the check again.
    movement->OnClimbedDistanceChanged.Remove(this, &LevelManager::CheckForTheEndOfChunks);
    Win();
}

void LevelManager::Win() {
    if (Stage() == LevelStage::Finish) return;
    // The new level, the high score and the earned money reach the save together.
    Engine::PreferenceStore::Transaction levelChange(_context->Store());
    Game::PrefsContainer& prefs = _context->PrefsContainer();
    // The high score is the best height within the current level, so it starts again from 0 for
    // the next one.
    prefs.SetHighScore(0.0f);
    prefs.SetLevel(SaturatingAdd(prefs.Level(), 1));
    MountainController* mountain = _mountainController.Get();
    // May be null; the climb controller still gets the call below and drains the team's tiredness.
    FinishChunk* finish = mountain ? mountain->SpawnedFinishChunk() : nullptr;
    if (finish) finish->ShowParticles();
    if (auto* wind = RopeWind()) wind->GetObject().SetActive(true);
    if (auto* camera = CameraController()) {
        // The callback belongs to a camera move and may run after the mountain is destroyed, so it
        // holds a Ref.
        Engine::Ref<MountainController> mountainRef(mountain);
        camera->MoveToFinishOffset([mountainRef] {
            if (auto* m = mountainRef.Get()) m->ShowMiniMountains();
        });
    }
    if (auto* movement = UnitsMovementController()) movement->MoveToFinishChunk(finish);
    // Raised before the earnings are cleared, so listeners receive the full sum for this level.
    _context->OnWon.Raise(prefs.EarnedMoney());
    prefs.SetEarnedMoney(0);
    // Committed before the stage change, so listeners to OnStageChanged run with the progress
    // already saved.
    levelChange.Commit();
    ChangeStage(LevelStage::Finish);
}

// Keeps the level and the earned money, so earnings go on adding up over repeated attempts until a
// win clears them. Only a greater height replaces the high score: 37 after a best of 40 changes
// nothing.
void LevelManager::Lose() {
    if (Stage() == LevelStage::Finish) return;
    Game::PrefsContainer& prefs = _context->PrefsContainer();
    if (auto* movement = UnitsMovementController()) {
        const float distance = movement->TotalClimbedDistance();
        if (distance > prefs.HighScore()) prefs.SetHighScore(distance);
    }
    _context->OnLost.Raise();
    ChangeStage(LevelStage::Finish);
}

void LevelManager::OnMoneyAdd(int money) {
    Game::PrefsContainer& prefs = _context->PrefsContainer();
    // Payments can come in quick succession during a climb, so this write is requested as
    // coalesced. The sum stops at the integer limit instead of overflowing.
    prefs.SetEarnedMoney(SaturatingAdd(prefs.EarnedMoney(), money), Engine::PrefWrite::Coalesced);
}

void LevelManager::AddMoney(int value) { _context->MoneyObserver().AddMoney(value); }

// The reloaded scene builds a new controller, whose context is made from the same preferences, so
// the saved level decides what is played next.
void LevelManager::Restart() {
    AppCore::ISceneManager* scenes = AppCore::SceneManager::Instance();
    scenes->ChangeScene(scenes->CurrentScene(), true, false);
}

// Win has already stored the next level, so Restart alone continues from a win; this advances one
// level further. The inner block ends the transaction before the reload begins, so the new scene
// reads the changed level.
void LevelManager::NextLevel() {
    {
        Engine::PreferenceStore::Transaction levelChange(_context->Store());
        Game::PrefsContainer& prefs = _context->PrefsContainer();
        prefs.SetLevel(SaturatingAdd(prefs.Level(), 1));
    }
    Restart();
}

void LevelManager::FirstLevel() {
    {
        Engine::PreferenceStore::Transaction levelChange(_context->Store());
        // Levels are counted from 0. As in NextLevel, the block closes the save before the scene
        // is reloaded.
        _context->PrefsContainer().SetLevel(0);
    }
    Restart();
}

}  // namespace Game
