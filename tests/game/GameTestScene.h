#pragma once
// A small game scene for the level-flow and climber tests: a mountain of plain chunks with hold
// markers and a rock face, a board of six places, a test climber template, and stand-ins for
// the interface and the camera that record what the level asks of them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "RuntimeFixture.h"
#include "engine/PreferenceStore.h"
#include "engine/Runtime.h"
#include "engine/TemplateRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/WindZone.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "game/camera/CameraController.h"
#include "engine/physics/SphereCollider.h"
#include "game/climbers/ClimberAssembly.h"
#include "game/climbers/ClimberPhysics.h"
#include "game/climbers/CustomUnitRopePhysic.h"
#include "game/climbers/IkTarget.h"
#include "game/climbers/IKController.h"
#include "game/climbers/RagdollController.h"
#include "game/climbers/Unit.h"
#include "game/climbers/UnitAnimator.h"
#include "game/climbers/UnitLimb.h"
#include "game/climbers/UnitMergePlace.h"
#include "game/climbers/UnitRope.h"
#include "game/climbers/UnitTiredness.h"
#include "game/climbers/UnitsMergeController.h"
#include "game/climbers/UnitsMovementController.h"
#include "game/interface/ClimbFeedback.h"
#include "game/interface/UIManager.h"
#include "game/interface/UnitLevelView.h"
#include "game/flow/Cheats.h"
#include "game/level/FinishChunk.h"
#include "game/flow/LevelManager.h"
#include "game/level/LevelSettings.h"
#include "game/flow/MountainController.h"
#include "game/flow/TutorialController.h"
#include "game/level/UpgradesSettings.h"

namespace GameTest {

/// Records the panels the level opens, with the saved progress at the moment of the call.
struct RecordingUI : Game::UIManager {
    struct WinCall {
        int earnedMoney;
        int levelThen;
        float highScoreThen;
        int storedEarnedThen;
        Game::LevelStage stageThen;
    };
    std::vector<WinCall> winCalls;
    int loseCalls = 0;
    int hideStartCalls = 0;
    void OpenWinPanel(int earnedMoney) override {
        auto& prefs = Game::LevelManager::Instance()->PrefsContainer();
        winCalls.push_back({earnedMoney, prefs.Level(), prefs.HighScore(), prefs.EarnedMoney(),
                            Game::LevelManager::Instance()->Stage()});
        UIManager::OpenWinPanel(earnedMoney);
    }
    void OpenLosePanel() override {
        ++loseCalls;
        UIManager::OpenLosePanel();
    }
    void HideStartPanel() override {
        ++hideStartCalls;
        UIManager::HideStartPanel();
    }
    /// "in <duration>" or "out <duration>", with the game time of the call.
    std::vector<std::pair<std::string, double>> cloudCalls;
    void EnableClouds(float duration) override {
        cloudCalls.emplace_back("in " + std::to_string(duration), Engine::Runtime::Current().GetTime().GameTime());
        UIManager::EnableClouds(duration);
    }
    void DisableClouds(float duration) override {
        cloudCalls.emplace_back("out " + std::to_string(duration), Engine::Runtime::Current().GetTime().GameTime());
        UIManager::DisableClouds(duration);
    }
};

/// Counts camera moves; the finish flight calls its cloud callback at once. With passThrough
/// the real camera does everything as well (the finish flight included).
struct RecordingCamera : Game::CameraController {
    int climbOffsetCalls = 0;
    int finishCalls = 0;
    int shakes = 0;
    int punches = 0;
    bool runCloudsAtOnce = false;
    bool passThrough = false;
    void SetClimbOffset() override {
        ++climbOffsetCalls;
        CameraController::SetClimbOffset();
    }
    void MoveToFinishOffset(std::function<void()> onClouds) override {
        ++finishCalls;
        if (passThrough) CameraController::MoveToFinishOffset(std::move(onClouds));
        else if (runCloudsAtOnce && onClouds) onClouds();
    }
    void ClimbShake() override {
        ++shakes;
        if (passThrough) CameraController::ClimbShake();
    }
    void FallPunch() override {
        ++punches;
        if (passThrough) CameraController::FallPunch();
    }
};

inline const char* kLevelJson = R"({
  "UnitsForMerge": 3, "ChunksInLevel": 5, "ChunksOffset": 20, "SpeedReduce": 1.3, "AddSpeedByTap": 0.3,
  "BaseEarning": 1,
  "Units": ["TestClimber1", "TestClimber2", "TestClimber3"],
  "Levels": [
    { "Env": "TestEnv", "FullMountains": "TestFullMountains", "Skybox": "TestSky", "FogColor": [0.1, 0.2, 0.3, 1],
      "FinishChunk": "TestFinishChunk", "Chunks": ["TestChunk"] },
    { "Env": "TestEnv", "FinishChunk": "TestFinishChunk", "Chunks": ["TestChunk"], "FogColor": [0.9, 0.8, 0.7] }
  ]
})";

// No tiring by default: the flow tests climb fast and must not lose on the way.
inline const char* kRestfulUpgradesJson = R"({
  "baseSpeed": 12, "TirednessExponentialMultiplier": 0, "MinTirednessIncrese": 0, "MaxTirednessIncrese": 1000
})";

/// A hold marker as content authors it: IkTarget and a small trigger that meets limbs only.
inline Engine::SceneObject* AddHold(Engine::SceneObject& parent, const std::string& name, const glm::vec3& localPos) {
    Engine::SceneObject* hold = parent.CreateChild(name);
    hold->GetTransform().SetLocalPosition(localPos);
    hold->AddComponent<Game::IkTarget>();
    auto* sphere = hold->AddComponent<Engine::SphereCollider>();
    sphere->SetRadius(0.05f);
    sphere->SetIsTrigger(true);
    sphere->SetFilter(Game::ClimberPhysics::HoldFilter());
    return hold;
}

/// The test climber, built the way content builds one: a model (here one drawn body part under
/// the rig's Body), then AssembleClimber for the skeleton it lacks and every component.
inline void BuildTestClimber(Engine::SceneObject& root) {
    Engine::SceneObject* body = root.CreateChild(Game::ClimberRig::kBody);
    body->GetTransform().SetLocalPosition({0.0f, 0.95f, 0.0f});
    auto* renderer = body->AddComponent<Engine::MeshRenderer>();
    renderer->SetSharedMaterial(Engine::Runtime::Current().GetResources().Load<Engine::Material>("TestSky"));
    Game::AssembleClimber(root);
}

/// The test content: templates in the registry and the two tuning assets as in-memory files.
inline void RegisterContent(Engine::Runtime& runtime, const std::string& levelJson = kLevelJson,
                            const std::string& upgradesJson = kRestfulUpgradesJson) {
    auto& registry = runtime.GetModule<Engine::TemplateRegistry>();
    runtime.GetResources().AddText("LevelSettings", levelJson);
    runtime.GetResources().AddText("UpgradesSettings", upgradesJson);
    runtime.GetResources().AddText("TestSky", R"({"shader": "Sky"})");

    for (int level = 1; level <= 3; ++level)
        registry.Register(Engine::ObjectTemplate("TestClimber" + std::to_string(level), BuildTestClimber));
    registry.Register(Engine::ObjectTemplate("TestChunk", [](Engine::SceneObject& root) {
        // The rock face: its front lies at z = 0.
        Engine::SceneObject* face = root.CreateChild("Face");
        face->GetTransform().SetLocalPosition({0.0f, 10.0f, 1.0f});
        face->AddComponent<Engine::BoxCollider>()->SetSize({20.0f, 20.0f, 2.0f});
        for (int i = 0; i < 4; ++i)
            AddHold(root, "Hold" + std::to_string(i), {0.3f * i, 5.0f * i, 0.0f});
        // A ladder of holds in reach of every place of the board.
        for (int row = 0; row < 16; ++row)
            for (int column = 0; column < 8; ++column)
                AddHold(root, "Hold" + std::to_string(row) + "_" + std::to_string(column),
                        {0.45f * column + 0.15f * (row % 2), 0.6f + 1.2f * row, 0.0f});
    }));
    registry.Register(Engine::ObjectTemplate("TestFinishChunk", [](Engine::SceneObject& root) {
        auto* finish = root.AddComponent<Game::FinishChunk>();
        std::vector<Engine::Transform*> points;
        for (int i = 0; i < 3; ++i) {
            Engine::SceneObject* p = root.CreateChild("Point" + std::to_string(i));
            p->GetTransform().SetLocalPosition({static_cast<float>(i), 1.0f, 2.0f});
            points.push_back(&p->GetTransform());
        }
        finish->SetPoints(points);
        Engine::SceneObject* fx = root.CreateChild("Celebration");
        fx->SetActive(false);
        finish->SetParticles(fx);
    }));
    registry.Register(Engine::ObjectTemplate("TestEnv", [](Engine::SceneObject&) {}));
    registry.Register(Engine::ObjectTemplate("TestFullMountains", [](Engine::SceneObject&) {}));
    registry.Register(Engine::ObjectTemplate("TestLevelLabel", [](Engine::SceneObject& root) {
        root.AddComponent<Game::UnitLevelView>();
    }));
}

/// Builds the game scene: level, mountain, climb, board of six ("Place1".."Place6"), UI, camera.
inline void BuildScene(Engine::Scene& scene, int places = 6,
                       const std::function<void(Game::UnitsMergeController&)>& onBoard = {}) {
    Engine::Runtime& runtime = scene.GetRuntime();
    Engine::SceneObject* levelObject = runtime.CreateObject("Level");
    auto* level = levelObject->AddComponent<Game::LevelManager>();

    Engine::SceneObject* mountainObject = runtime.CreateObject("Mountain");
    auto* mountain = mountainObject->AddComponent<Game::MountainController>();
    Engine::SceneObject* clouds = runtime.CreateObject("Clouds");
    clouds->GetTransform().SetPosition({3.0f, 7.0f, -4.0f});
    mountain->SetCloudsParticles(&clouds->GetTransform());

    auto* movement = runtime.CreateObject("Climb")->AddComponent<Game::UnitsMovementController>();

    // Climbers stand just short of the rock, so they turn to climbing on their first step.
    Engine::SceneObject* boardObject = runtime.CreateObject("Board");
    boardObject->GetTransform().SetPosition({0.0f, 0.0f, -0.81f});
    auto* board = boardObject->AddComponent<Game::UnitsMergeController>();
    for (int i = 1; i <= places; ++i) {
        Engine::SceneObject* placeObject = boardObject->CreateChild("Place" + std::to_string(i));
        placeObject->GetTransform().SetLocalPosition({static_cast<float>(i) * 0.5f, 0.0f, 0.0f});
        auto* place = placeObject->AddComponent<Game::UnitMergePlace>();
        auto* empty = placeObject->CreateChild("Empty")->AddComponent<Engine::ParticleEffect>();
        auto* taken = placeObject->CreateChild("Taken")->AddComponent<Engine::ParticleEffect>();
        empty->SetPlayWhenEnabled(false);
        taken->SetPlayWhenEnabled(false);
        place->SetEmptyParticle(empty);
        place->SetTakenParticle(taken);
    }
    board->GetPlacecInChilder();
    if (onBoard) onBoard(*board);

    Engine::SceneObject* uiObject = runtime.CreateObject("UI");
    auto* ui = uiObject->AddComponent<RecordingUI>();
    uiObject->AddComponent<Game::ClimbFeedback>();
    ui->SetUnitLevelViewTemplate(*runtime.GetModule<Engine::TemplateRegistry>().Find("TestLevelLabel"));
    ui->SetStartPanel(uiObject->CreateChild("StartPanel"));
    ui->SetGamePanel(uiObject->CreateChild("GamePanel"));
    Engine::SceneObject* lose = uiObject->CreateChild("LosePanel");
    Engine::SceneObject* win = uiObject->CreateChild("WinPanel");
    Engine::SceneObject* debug = uiObject->CreateChild("DebugPanel");
    lose->SetActive(false);
    win->SetActive(false);
    debug->SetActive(false);
    ui->SetLosePanel(lose);
    ui->SetWinPanel(win);
    ui->SetDebugPanel(debug);

    Engine::SceneObject* rig = runtime.CreateObject("CameraRig");
    auto* camera = rig->AddComponent<RecordingCamera>();
    Engine::SceneObject* climbMount = rig->CreateChild("ClimbMount");
    climbMount->GetTransform().SetLocalPosition({0.0f, 1.0f, -8.0f});
    Engine::SceneObject* finishMount = rig->CreateChild("FinishMount");
    finishMount->GetTransform().SetLocalPosition({0.0f, 4.0f, -12.0f});
    Engine::SceneObject* mountainsMount = rig->CreateChild("FullMountainsMount");
    mountainsMount->GetTransform().SetLocalPosition({0.0f, 30.0f, -60.0f});
    Engine::SceneObject* cameraObject = rig->CreateChild("Camera");
    camera->SetCamera(&cameraObject->GetTransform());
    camera->SetClimbOffsetTransform(&climbMount->GetTransform());
    camera->SetFinishOffsetTransform(&finishMount->GetTransform());
    camera->SetFullMountainsOffsetTransform(&mountainsMount->GetTransform());

    Engine::SceneObject* windObject = runtime.CreateObject("RopeWind");
    auto* wind = windObject->AddComponent<Engine::WindZone>();
    windObject->SetActive(false);

    levelObject->AddComponent<Game::Cheats>();
    auto* tutorial = runtime.CreateObject("Tutorial")->AddComponent<Game::TutorialController>();

    level->SetUI(ui);
    level->SetRopeWind(wind);
    level->SetLevelSettings(runtime.GetResources().Load<Game::LevelSettings>("LevelSettings"));
    level->SetUpgradesSettings(runtime.GetResources().Load<Game::UpgradesSettings>("UpgradesSettings"));
    level->SetUnitsMergeController(board);
    level->SetUnitsMovementController(movement);
    level->SetCameraController(camera);
    level->SetMountainController(mountain);
    level->SetTutorialController(tutorial);
}

/// A fresh runtime with the test content registered and the scene "Game" ready to load.
class GameSceneFixture : public RuntimeFixture {
protected:
    /// Registers content and the scene; call LoadGame() after setting up the store.
    void Prepare(const std::string& levelJson = kLevelJson, const std::string& upgradesJson = kRestfulUpgradesJson,
                 int places = 6) {
        RegisterContent(R(), levelJson, upgradesJson);
        R().RegisterScene("Game", [this, places](Engine::Scene& scene) { BuildScene(scene, places, onBoard); });
    }
    void LoadGame() { R().LoadScene("Game"); }
    /// Runs on the board while the scene is built, before the level sets it up.
    std::function<void(Game::UnitsMergeController&)> onBoard;
    /// A new runtime with a fresh in-memory store (a clean install) for the next case of a table.
    void FreshRuntime() {
        runtime.reset();
        Engine::Runtime::Options options;
        options.headless = true;
        options.seed = 12345;
        runtime = std::make_unique<Engine::Runtime>(options);
    }

    Engine::PreferenceStore& Prefs() { return R().Prefs(); }
    Game::LevelManager& Level() { return *Game::LevelManager::Instance(); }
    Game::UnitsMovementController& Movement() { return *Level().UnitsMovementController(); }
    Game::UnitsMergeController& Board() { return *Level().UnitsMergeController(); }
    RecordingUI& UI() { return *static_cast<RecordingUI*>(Level().UI()); }
    RecordingCamera& Camera() { return *static_cast<RecordingCamera*>(Level().CameraController()); }
    Game::MountainController& Mountain() {
        return *R().ActiveScene().FindRoot("Mountain")->GetComponent<Game::MountainController>();
    }
    Game::UnitMergePlace& Place(int oneBased) {
        return *Board().Places()[static_cast<size_t>(oneBased - 1)].Get();
    }
    /// Stored level of each place, in board order.
    std::vector<int> SavedLevels() {
        std::vector<int> out;
        for (const auto& p : Board().Places()) out.push_back(p->SavedUnitLvl());
        return out;
    }
    void HoldSpace(bool held) { R().GetInput().SetKeyHeld(Engine::Key::Space, held); }
    /// Puts the leader at a height (the rope team keeps its place behind).
    void SetLeaderHeight(float y) {
        Game::Unit* leader = Movement().FirstUnit();
        glm::vec3 p = leader->GetTransform().Position();
        p.y = y;
        leader->GetTransform().SetPosition(p);
    }
};

}  // namespace GameTest
