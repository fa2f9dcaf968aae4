#pragma once
#include <memory>

#include "engine/Component.h"
#include "engine/EngineObject.h"
#include "engine/Event.h"
#include "engine/StaticReset.h"
#include "game/level/LevelContext.h"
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

/// Controller of one level attempt, the game scene's entry. Owns the level's context (wallet,
/// saved progress, tuning, shop, stage) and, on creation, hands it with the climb controller,
/// the board and the camera to every component of the scene that takes them; the flow above
/// (tutorial, mountain, cheats) still finds it through Instance(). Runs the stage machine
/// Start -> Playing -> Finish and carries out the win and the loss in their fixed order of
/// effects; the interface hears them through the context's events (OnPlay, OnWon, OnLost).
///
/// Its creation step sets up the mountain, the board and the tutorial (in that order), so the
/// scene must set the authored references before the object's creation runs (build it inside
/// a scene or template build). A purchase, a merge and a change of the saved level are each one
/// save transaction.
class LevelManager : public Engine::Component {
    // First, so that the public event reference below can bind to it.
    std::shared_ptr<LevelContext> _context;

public:
    LevelManager();
    ~LevelManager() override;

    /// The live level controller, or nullptr. Transient, do not store.
    static LevelManager* Instance() { return _instance.Get(); }

    /// Raised after every stage change, once the new stage is stored (the context's event).
    Engine::Event<>& OnStageChanged;

    /// The level's context, made at construction; the scene hands it to its components.
    const std::shared_ptr<LevelContext>& Context() const { return _context; }
    LevelStage Stage() const { return _context->Stage(); }
    Game::MoneyObserver& MoneyObserver() { return _context->MoneyObserver(); }
    Game::PrefsContainer& PrefsContainer() { return _context->PrefsContainer(); }
    // Authored references; nullptr when the scene left them out (or they were destroyed).
    Game::UIManager* UI() const;
    Engine::WindZone* RopeWind() const;
    Game::LevelSettings* LevelSettings() const;
    Game::UpgradesSettings* UpgradesSettings() const;
    Game::UnitsMergeController* UnitsMergeController() const;
    Game::UnitsMovementController* UnitsMovementController() const;
    Game::CameraController* CameraController() const;

    /// Gives the context, the climb controller and the board to every component of the scene
    /// that takes them and has none yet, and sets the feedback listening. Runs on creation;
    /// call it again after building more components into a live level (tests, tools).
    void HandOutContext();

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

    Engine::Ref<Game::UIManager> _ui;
    Engine::Ref<Game::UnitsMergeController> _unitsMergeController;
    Engine::Ref<Game::UnitsMovementController> _unitsMovementController;
    Engine::Ref<Game::CameraController> _cameraController;
    Engine::Ref<Game::MountainController> _mountainController;
    Engine::Ref<Game::TutorialController> _tutroialController;
};

}  // namespace Game
