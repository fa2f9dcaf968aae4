#include "game/flow/LevelManager.h"

#include "appcore/scenes/SceneManager.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/physics/WindZone.h"
#include "game/camera/CameraController.h"
#include "game/climbers/UnitsMergeController.h"
#include "game/climbers/UnitsMovementController.h"
#include "game/interface/UIManager.h"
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

LevelManager::LevelManager()
    : _moneyObserver(std::make_unique<Game::MoneyObserver>(Engine::Runtime::Current().Prefs())),
      _prefsContainer(std::make_unique<Game::PrefsContainer>(Engine::Runtime::Current().Prefs())) {}

LevelManager::~LevelManager() = default;

Game::UIManager* LevelManager::UI() const { return _ui.Get(); }
Engine::WindZone* LevelManager::RopeWind() const { return _ropeWind.Get(); }
Game::LevelSettings* LevelManager::LevelSettings() const { return _levelSettings.Get(); }
Game::UpgradesSettings* LevelManager::UpgradesSettings() const { return _upgradesSettings.Get(); }
Game::UnitsMergeController* LevelManager::UnitsMergeController() const { return _unitsMergeController.Get(); }
Game::UnitsMovementController* LevelManager::UnitsMovementController() const {
    return _unitsMovementController.Get();
}
Game::CameraController* LevelManager::CameraController() const { return _cameraController.Get(); }

void LevelManager::SetUI(Game::UIManager* ui) { _ui = ui; }
void LevelManager::SetRopeWind(Engine::WindZone* wind) { _ropeWind = wind; }
void LevelManager::SetLevelSettings(Game::LevelSettings* settings) { _levelSettings = settings; }
void LevelManager::SetUpgradesSettings(Game::UpgradesSettings* settings) { _upgradesSettings = settings; }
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
        GetRuntime().Destroy(&GetObject());
        return;
    }
    _instance = this;
    Init();
}

void LevelManager::Init() {
    if (!_levelSettings) MissingReference("LevelSettings");
    if (!_upgradesSettings) MissingReference("UpgradesSettings");
    if (auto* mountain = _mountainController.Get()) mountain->Initialize();
    else MissingReference("_mountainController");
    if (auto* board = _unitsMergeController.Get()) board->Initialize();
    else MissingReference("UnitsMergeController");
    if (auto* tutorial = _tutroialController.Get()) tutorial->Initialize();
    // Subscribed after the mountain's chunk check, so the next chunk is placed before the end check.
    if (auto* movement = _unitsMovementController.Get())
        movement->OnClimbedDistanceChanged.Add(this, &LevelManager::CheckForTheEndOfChunks);
    else MissingReference("UnitsMovementController");
    _moneyObserver->OnMoneyAdd.Add(this, &LevelManager::OnMoneyAdd);
}

void LevelManager::ChangeStage(LevelStage newStage) {
    _stage = newStage;
    OnStageChanged.Raise();
}

void LevelManager::Play() {
    if (auto* ui = UI()) ui->HideStartPanel();
    if (auto* movement = UnitsMovementController()) {
        auto* board = UnitsMergeController();
        movement->StartMoving(board ? board->GetUnits() : std::vector<Unit*>{});
    }
    if (auto* camera = CameraController()) camera->SetClimbOffset();
    ChangeStage(LevelStage::Playing);
}

void LevelManager::CheckForTheEndOfChunks() {
    auto* movement = UnitsMovementController();
    auto* mountain = _mountainController.Get();
    if (!movement || !mountain) return;
    if (movement->TotalClimbedDistance() < mountain->LastChunkEndPos() - kWinBelowFinish) return;
    movement->OnClimbedDistanceChanged.Remove(this, &LevelManager::CheckForTheEndOfChunks);
    Win();
}

void LevelManager::Win() {
    if (_stage == LevelStage::Finish) return;
    Game::PrefsContainer& prefs = *_prefsContainer;
    prefs.SetHighScore(0.0f);
    prefs.SetLevel(SaturatingAdd(prefs.Level(), 1));
    MountainController* mountain = _mountainController.Get();
    FinishChunk* finish = mountain ? mountain->SpawnedFinishChunk() : nullptr;
    if (finish) finish->ShowParticles();
    if (auto* wind = RopeWind()) wind->GetObject().SetActive(true);
    if (auto* camera = CameraController()) {
        Engine::Ref<MountainController> mountainRef(mountain);
        camera->MoveToFinishOffset([mountainRef] {
            if (auto* m = mountainRef.Get()) m->ShowMiniMountains();
        });
    }
    if (auto* movement = UnitsMovementController()) movement->MoveToFinishChunk(finish);
    if (auto* ui = UI()) ui->OpenWinPanel(prefs.EarnedMoney());
    prefs.SetEarnedMoney(0);
    ChangeStage(LevelStage::Finish);
}

void LevelManager::Lose() {
    if (_stage == LevelStage::Finish) return;
    if (auto* movement = UnitsMovementController()) {
        const float distance = movement->TotalClimbedDistance();
        if (distance > _prefsContainer->HighScore()) _prefsContainer->SetHighScore(distance);
    }
    if (auto* ui = UI()) ui->OpenLosePanel();
    ChangeStage(LevelStage::Finish);
}

void LevelManager::OnMoneyAdd(int money) {
    _prefsContainer->SetEarnedMoney(SaturatingAdd(_prefsContainer->EarnedMoney(), money));
}

void LevelManager::AddMoney(int value) { _moneyObserver->AddMoney(value); }

void LevelManager::Restart() {
    AppCore::ISceneManager* scenes = AppCore::SceneManager::Instance();
    scenes->ChangeScene(scenes->CurrentScene(), true, false);
}

void LevelManager::NextLevel() {
    _prefsContainer->SetLevel(SaturatingAdd(_prefsContainer->Level(), 1));
    Restart();
}

void LevelManager::FirstLevel() {
    _prefsContainer->SetLevel(0);
    Restart();
}

}  // namespace Game
