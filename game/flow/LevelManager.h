#pragma once
#include <memory>

#include "engine/Component.h"
#include "engine/EngineObject.h"
#include "engine/Event.h"
#include "engine/StaticReset.h"
#include "game/level/LevelStage.h"
#include "game/level/MoneyObserver.h"
#include "game/level/PrefsContainer.h"

namespace Engine {
class WindZone;
}

namespace Game {

class CameraController;
class LevelSettings;
class MountainController;
class TutorialController;
class UIManager;
class UnitsMergeController;
class UnitsMovementController;
class UpgradesSettings;

/// Controller of one level attempt and the registry of the game scene's controllers: every
/// game component reaches the wallet, saved progress, tuning, interface, camera, board and
/// climb controller through Instance(). Runs the stage machine Start -> Playing -> Finish and
/// carries out the win and the loss in their fixed order of effects.
///
/// Its creation step sets up the mountain, the board and the tutorial (in that order), so the
/// scene must set the authored references before the object's creation runs (build it inside
/// a scene or template build). Owns its wallet and saved-progress accessor.
class LevelManager : public Engine::Component {
public:
    LevelManager();
    ~LevelManager() override;

    /// The live level controller, or nullptr. Transient, do not store.
    static LevelManager* Instance() { return _instance.Get(); }

    /// Raised after every stage change, once the new stage is stored.
    Engine::Event<> OnStageChanged;

    LevelStage Stage() const { return _stage; }
    Game::MoneyObserver& MoneyObserver() { return *_moneyObserver; }
    Game::PrefsContainer& PrefsContainer() { return *_prefsContainer; }
    // Authored references; nullptr when the scene left them out (or they were destroyed).
    Game::UIManager* UI() const;
    Engine::WindZone* RopeWind() const;
    Game::LevelSettings* LevelSettings() const;
    Game::UpgradesSettings* UpgradesSettings() const;
    Game::UnitsMergeController* UnitsMergeController() const;
    Game::UnitsMovementController* UnitsMovementController() const;
    Game::CameraController* CameraController() const;

    /// Control binding: starts the climb (does not look at the stage).
    void Play();
    /// Called by the climb controller when every climber is exhausted; ignored once Finish.
    void Lose();
    /// Called when the leader is 2 units below the finish chunk's base; ignored once Finish.
    void Win();
    /// Control binding: reloads the current scene in the background.
    void Restart();

    // Reached by authored debug content only.
    void AddMoney(int value);
    void NextLevel();
    void FirstLevel();

    // Authoring only: the scene sets these before the creation step; game code never writes them.
    void SetUI(Game::UIManager* ui);
    void SetRopeWind(Engine::WindZone* wind);
    void SetLevelSettings(Game::LevelSettings* settings);
    void SetUpgradesSettings(Game::UpgradesSettings* settings);
    void SetUnitsMergeController(Game::UnitsMergeController* board);
    void SetUnitsMovementController(Game::UnitsMovementController* controller);
    void SetCameraController(Game::CameraController* camera);
    void SetMountainController(Game::MountainController* mountain);
    void SetTutorialController(Game::TutorialController* tutorial);

protected:
    void OnCreate() override;

private:
    void Init();
    void ChangeStage(LevelStage newStage);
    void CheckForTheEndOfChunks();
    void OnMoneyAdd(int money);

    static inline Engine::Ref<LevelManager> _instance;
    static inline Engine::StaticReset _resetInstance{[] { _instance.Reset(); }};

    LevelStage _stage = LevelStage::Start;
    std::unique_ptr<Game::MoneyObserver> _moneyObserver;
    std::unique_ptr<Game::PrefsContainer> _prefsContainer;
    Engine::Ref<Game::UIManager> _ui;
    Engine::Ref<Engine::WindZone> _ropeWind;
    Engine::Ref<Game::LevelSettings> _levelSettings;
    Engine::Ref<Game::UpgradesSettings> _upgradesSettings;
    Engine::Ref<Game::UnitsMergeController> _unitsMergeController;
    Engine::Ref<Game::UnitsMovementController> _unitsMovementController;
    Engine::Ref<Game::CameraController> _cameraController;
    Engine::Ref<Game::MountainController> _mountainController;
    Engine::Ref<Game::TutorialController> _tutroialController;
};

}  // namespace Game
