#include "app/content/GameContent.h"

#include <memory>

#include "app/content/ClimberContent.h"
#include "app/content/ContentColors.h"
#include "app/content/ContentMaterials.h"
#include "app/content/ContentSounds.h"
#include "app/content/GameSoundEvents.h"
#include "app/content/InterfaceLayout.h"
#include "app/content/LevelFog.h"
#include "app/content/LevelContent.h"
#include "app/content/MeshKit.h"
#include "appcore/audio/SFXManager.h"
#include "appcore/pools/Pool.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"
#include "engine/TemplateRegistry.h"
#include "engine/physics/WindZone.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Button.h"
#include "game/camera/CameraConstantWidth.h"
#include "game/camera/CameraController.h"
#include "game/climbers/Unit.h"
#include "game/climbers/UnitMergePlace.h"
#include "game/climbers/UnitsMergeController.h"
#include "game/climbers/UnitsMovementController.h"
#include "game/interface/BuyClimberButton.h"
#include "game/interface/ClimbFeedback.h"
#include "game/interface/ClimbedDistanceView.h"
#include "game/interface/HighScoreView.h"
#include "game/interface/LabelDeclutter.h"
#include "game/interface/MergeButton.h"
#include "game/interface/UIManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DropShadow.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/flow/Cheats.h"
#include "game/flow/LevelManager.h"
#include "game/level/LevelSettings.h"
#include "game/flow/MountainController.h"
#include "game/level/PrefsContainer.h"
#include "game/flow/TutorialController.h"
#include "game/level/UpgradesSettings.h"
#include "game/scenery/CloudsController.h"
#include "game/scenery/EnvParticles.h"

namespace Content {
namespace {

// The board: six places in a slanting line at the foot of the rock, so the rope team reaches
// the rock one after the other and climbs in a diagonal line.
constexpr int kPlaces = 6;
glm::vec3 PlacePosition(int i) { return {-1.5f + 0.6f * static_cast<float>(i), 0.0f, -1.1f - 1.3f * static_cast<float>(i)}; }

Engine::ParticleEffect* SlotEffect(Engine::SceneObject& place, const char* name, const glm::vec4& color, float rate,
                                   float size) {
    Engine::SceneObject* o = place.CreateChild(name);
    o->GetTransform().SetLocalPosition({0.0f, 0.05f, 0.0f});
    auto* p = o->AddComponent<Engine::ParticleEffect>();
    p->SetPlayWhenEnabled(false);
    p->SetEmissionRate(rate);
    p->SetStartLifetime(1.2f);
    p->SetStartSpeed(0.6f);
    p->SetStartSize(size);
    p->SetStartColor(color);
    p->SetShapeRadius(0.4f);
    p->SetConeAngle(10.0f);
    p->SetMaxParticles(60);
    return p;
}

Game::UnitsMergeController* BuildBoard(Engine::Runtime& runtime) {
    Engine::SceneObject* boardObject = runtime.CreateObject("Board");
    auto* board = boardObject->AddComponent<Game::UnitsMergeController>();
    MeshBuilder padShape;
    ShapeRandom random(5u);
    padShape.Append(Engine::Mesh::Cylinder(0.46f, 0.08f, 10), glm::mat4(1.0f));
    auto pad = padShape.Build("BoardPad");
    Engine::Material* padMaterial = AddMaterial(runtime, "BoardPad", Hex(0xD9D2C5));
    for (int i = 0; i < kPlaces; ++i) {
        Engine::SceneObject* placeObject = boardObject->CreateChild("Place" + std::to_string(i + 1));
        placeObject->GetTransform().SetLocalPosition(PlacePosition(i));
        auto* renderer = placeObject->CreateChild("Pad")->AddComponent<Engine::MeshRenderer>();
        renderer->SetSharedMesh(pad);
        renderer->SetSharedMaterial(padMaterial);
        auto* place = placeObject->AddComponent<Game::UnitMergePlace>();
        place->SetEmptyParticle(SlotEffect(*placeObject, "EmptyFx", {1.0f, 1.0f, 1.0f, 0.5f}, 6.0f, 0.12f));
        place->SetTakenParticle(SlotEffect(*placeObject, "TakenFx", Hex(0xFFC107, 0.8f), 3.0f, 0.08f));
    }
    board->GetPlacecInChilder();
    return board;
}

Game::CameraController* BuildCameraRig(Engine::Runtime& runtime) {
    Engine::SceneObject* rig = runtime.CreateObject("CameraRig");
    auto* controller = rig->AddComponent<Game::CameraController>();
    auto mount = [rig](const char* name, const glm::vec3& at, const glm::vec3& euler) {
        Engine::SceneObject* m = rig->CreateChild(name);
        m->GetTransform().SetLocalPosition(at);
        m->GetTransform().SetLocalEulerAngles(euler);
        return m;
    };
    // The board view before the run, the climbing view behind the team looking a little up,
    // the summit view, and the whole range from afar after the win.
    Engine::SceneObject* start = mount("StartMount", {0.0f, 7.5f, -20.5f}, {21.0f, 0.0f, 0.0f});
    Engine::SceneObject* climb = mount("ClimbMount", {0.0f, 0.4f, -11.5f}, {-15.0f, 0.0f, 0.0f});
    Engine::SceneObject* finish = mount("FinishMount", {0.0f, 3.6f, -10.5f}, {3.0f, 0.0f, 0.0f});
    Engine::SceneObject* full = mount("FullMountainsMount", {0.0f, 10.0f, -110.0f}, {14.0f, 0.0f, 0.0f});
    Engine::SceneObject* cameraObject = start->CreateChild("Camera");
    auto* camera = cameraObject->AddComponent<Engine::Camera>();
    camera->SetFieldOfView(60.0f);
    camera->SetClipPlanes(0.3f, 600.0f);
    // The authored portrait view keeps its width on every screen.
    cameraObject->AddComponent<Game::CameraConstantWidth>()->SetWidthOrHeight(0.0f);
    controller->SetCamera(&cameraObject->GetTransform());
    controller->SetClimbOffsetTransform(&climb->GetTransform());
    controller->SetFinishOffsetTransform(&finish->GetTransform());
    controller->SetFullMountainsOffsetTransform(&full->GetTransform());
    return controller;
}

// Readouts placed in the world: the climbed distance beside the leader and the best height
// flag on the left of the route. Returns the distance's text.
Engine::Text* BuildWorldReadouts(Engine::Runtime& runtime) {
    Engine::SceneObject* distance = runtime.CreateObject("DistanceLabel");
    distance->GetTransform().SetPosition({-3.1f, 2.5f, -0.9f});
    distance->GetTransform().SetLocalScale(glm::vec3(0.01f));  // canvas units to world units
    auto* canvas = distance->AddComponent<Engine::Canvas>();
    canvas->SetRenderMode(Engine::CanvasRenderMode::WorldSpace);
    canvas->SetDynamicPixelsPerUnit(2.0f);
    Engine::RectTransform::On(*distance).SetSizeDelta({260.0f, 80.0f});
    Engine::SceneObject* text = distance->CreateChild("Text");
    auto& rect = Engine::RectTransform::On(*text);
    rect.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rect.SetSizeDelta({0.0f, 0.0f});
    auto* label = text->AddComponent<Engine::Text>();
    label->SetText("0.0m");
    label->SetFontSize(64);
    label->SetStyle(Engine::FontStyle::Bold);
    label->SetAlignment(Engine::TextAnchor::MiddleRight);
    label->SetRaycastTarget(false);
    auto* shadow = text->AddComponent<Engine::DropShadow>();
    shadow->SetEffectColor({0.0f, 0.0f, 0.0f, 0.4f});
    shadow->SetEffectDistance({3.0f, -4.0f});
    auto* view = distance->AddComponent<Game::ClimbedDistanceView>();
    view->SetDistanceDisplay(label);
    view->SetOffset(1.6f);

    Engine::SceneObject* marker = runtime.CreateObject("HighScore");
    marker->GetTransform().SetPosition({-3.1f, 0.0f, -0.6f});
    MeshBuilder pole, cloth;
    pole.Append(Engine::Mesh::Cylinder(0.035f, 1.4f, 8), glm::mat4(1.0f));
    cloth.Quad({0.0f, 0.2f, 0.0f}, {0.0f, 0.7f, 0.0f}, {0.7f, 0.45f, 0.0f}, {0.7f, 0.45f, 0.0f});
    cloth.Triangle({0.0f, 0.2f, 0.0f}, {0.7f, 0.45f, 0.0f}, {0.0f, 0.7f, 0.0f});
    auto put = [marker](const char* name, std::shared_ptr<const Engine::Mesh> mesh, Engine::Material* material) {
        auto* r = marker->CreateChild(name)->AddComponent<Engine::MeshRenderer>();
        r->SetSharedMesh(std::move(mesh));
        r->SetSharedMaterial(material);
    };
    put("Pole", pole.Build("BestPole"), AddMaterial(runtime, "BestPole", Hex(0xEDEDED)));
    put("Pennant", cloth.Build("BestPennant"), AddMaterial(runtime, "BestPennant", Hex(0xE53935), "Unlit"));
    marker->AddComponent<Game::HighScoreView>();
    return label;
}

// The tuning assets are authored files a player can break; the game then plays on the built-in
// tuning (construction defaults, the climbers and level looks this content registers).
Game::LevelSettings* LoadLevelSettings(Engine::Runtime& runtime) {
    auto& resources = runtime.GetResources();
    Game::LevelSettings* settings = resources.Load<Game::LevelSettings>("LevelSettings");
    if (!settings) {
        Engine::Log::Warning("LevelSettings could not be read; using the built-in defaults");
        settings = resources.CreateInstance<Game::LevelSettings>("LevelSettings");
    }
    auto& registry = runtime.GetModule<Engine::TemplateRegistry>();
    bool anyKnown = false;
    for (size_t level = 1; level <= settings->UnitCount(); ++level)
        if (const std::string& name = settings->UnitName(level); registry.Has(name)) anyKnown = true;
    if (!anyKnown) {
        Engine::Log::Warning("LevelSettings: Units names no climber template; using the built-in climbers");
        std::vector<std::string> units;
        for (int level = 1; level <= kClimberLevels; ++level) units.push_back(ClimberTemplateName(level));
        settings->SetUnits(std::move(units));
    }
    if (settings->LevelCount() == 0) {
        Engine::Log::Warning("LevelSettings: Levels is empty; using the built-in levels");
        std::vector<Game::LevelInfo> levels;
        for (const LevelLook& look : LevelLooks()) {
            const std::string id = look.id;
            Game::LevelInfo info;
            info.SetEnv("Env_" + id);
            info.SetFullMountains("FullMountains_" + id);
            info.SetSkybox("Sky_" + id);
            info.SetFogColor(look.fog);
            info.SetFinishChunk("FinishChunk_" + id);
            info.SetChunks({"Chunk_" + id + "_A", "Chunk_" + id + "_B", "Chunk_" + id + "_C"});
            levels.push_back(std::move(info));
        }
        settings->SetLevels(std::move(levels));
    }
    return settings;
}

Game::UpgradesSettings* LoadUpgradesSettings(Engine::Runtime& runtime) {
    auto& resources = runtime.GetResources();
    if (auto* settings = resources.Load<Game::UpgradesSettings>("UpgradesSettings")) return settings;
    Engine::Log::Warning("UpgradesSettings could not be read; using the built-in defaults");
    return resources.CreateInstance<Game::UpgradesSettings>("UpgradesSettings");
}

void SetLookOfLevel(Engine::Runtime& runtime, const LevelLook& look) {
    auto& render = runtime.GetModule<Engine::RenderSettings>();
    render.SetFog(true);
    render.SetFogDensity(look.fogDensity * 0.5f);
    render.SetAmbientColor(look.ambient);
    render.SetLightColor(look.light);
    // Warm light from the upper left, onto the face.
    render.SetLightDirection({0.5f, -0.7f, 0.55f});
}

// The cloud band's centre (z, the face is at about 0 and the climbing camera 11.5 before the
// team), its full depth and its sprites' opacity.
constexpr float kCloudBandDepth = -3.5f;
constexpr float kCloudBandThickness = 3.0f;
constexpr float kCloudBandAlpha = 0.11f;

// Big soft particles at half the mountain's height: the cloud band the team climbs through.
// Squashed into a thin, faint slab just in front of the face, so the team climbs through haze
// rather than a white-out: a sprite a few units before the camera would fill the view, and
// several thick ones wash out the climbers (whose red shows tiredness) and the readouts.
Engine::SceneObject* BuildMountainClouds(Engine::Runtime& runtime, const LevelLook& look) {
    Engine::SceneObject* clouds = runtime.CreateObject("MountainClouds");
    clouds->GetTransform().SetPosition({0.0f, 0.0f, kCloudBandDepth});
    clouds->GetTransform().SetLocalScale({1.0f, 1.0f, kCloudBandThickness / 16.0f});
    auto* p = clouds->AddComponent<Engine::ParticleEffect>();
    // Emission, lifetime and cap as before: the particles draw from the runtime's one random
    // stream, which also picks the chunks, so their count must not change.
    p->SetEmissionRate(6.0f);
    p->SetStartLifetime(9.0f);
    p->SetStartSpeed(0.12f);
    p->SetStartSize(7.0f);
    // In the look's own haze, half way to white: white on the dark looks read as a grey veil.
    p->SetStartColor({glm::mix(glm::vec3(look.fog), glm::vec3(1.0f), 0.5f), kCloudBandAlpha});
    // Grow in from small and thin out with age: no sprite pops in or out at full strength.
    p->SetColorOverLifetime({1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 0.0f});
    p->SetSizeOverLifetime(0.5f, 1.2f);
    p->SetShapeRadius(16.0f);
    p->SetConeAngle(90.0f);
    p->SetMaxParticles(80);
    p->SetSimulationSpace(Engine::ParticleSimulationSpace::World);
    return clouds;
}

// Drifting motes around the climbers (snow, dust, embers), kept above them as they climb.
void BuildAmbientParticles(Engine::Runtime& runtime, const LevelLook& look) {
    Engine::SceneObject* o = runtime.CreateObject("AmbientParticles");
    o->GetTransform().SetPosition({0.0f, 10.0f, -3.0f});
    o->GetTransform().SetEulerAngles({180.0f, 0.0f, 0.0f});  // falling
    auto* p = o->AddComponent<Engine::ParticleEffect>();
    p->SetEmissionRate(look.particleRate);
    p->SetStartLifetime(6.0f);
    p->SetStartSpeed(1.2f);
    p->SetStartSize(0.07f);
    p->SetStartColor(look.ledgeGlows ? Hex(0xFFB070, 0.9f) : glm::vec4(1.0f, 1.0f, 1.0f, 0.8f));
    p->SetShapeRadius(7.0f);
    p->SetConeAngle(20.0f);
    p->SetMaxParticles(static_cast<int>(look.particleRate * 6.5f));
    p->SetSimulationSpace(Engine::ParticleSimulationSpace::World);
    auto* layer = o->AddComponent<Game::EnvParticles>();
    layer->SetMinHeight(10.0f);
    layer->SetOffset(6.0f);
}

// Clouds drifting past the mountain, high behind the face and out to the sides.
void BuildCloudLayer(Engine::Runtime& runtime) {
    Engine::SceneObject* o = runtime.CreateObject("CloudLayer");
    o->GetTransform().SetPosition({0.0f, 28.0f, 45.0f});
    auto* clouds = o->AddComponent<Game::CloudsController>([](Game::CloudsController& c) {
        auto& registry = Engine::TemplateRegistry::Current();
        std::vector<Engine::ObjectTemplate> shapes;
        for (const char* name : {"Cloud_A", "Cloud_B", "Cloud_C"})
            if (const auto* t = registry.Find(name)) shapes.push_back(*t);
        c.SetCloudTemplates(std::move(shapes));
        c.SetCount(14);
        c.SetSpawnArea({150.0f, 50.0f});
        c.SetScaleRange(3.0f, 6.0f);
        c.SetCloudsSpeed(1.2f);
    });
    (void)clouds;
}

void RegisterClouds(Engine::Runtime& runtime) {
    auto& registry = runtime.GetModule<Engine::TemplateRegistry>();
    Engine::Material* white = AddMaterial(runtime, "Cloud", {0.97f, 0.98f, 1.0f, 1.0f});
    for (int v = 0; v < 3; ++v) {
        ShapeRandom random(900u + static_cast<std::uint32_t>(v));
        MeshBuilder b;
        const int puffs = 3 + v;
        for (int i = 0; i < puffs; ++i) {
            const float x = (static_cast<float>(i) - 0.5f * static_cast<float>(puffs - 1)) * 0.8f;
            const float r = random.Range(0.55f, 0.9f);
            b.Rock({x, random.Range(-0.1f, 0.25f), random.Range(-0.2f, 0.2f)}, {r, r * 0.7f, r * 0.8f}, 0.12f, random, 1);
        }
        auto mesh = b.Build("Cloud");
        const std::string name = std::string("Cloud_") + static_cast<char>('A' + v);
        registry.Register(Engine::ObjectTemplate(name, [mesh, white](Engine::SceneObject& root) {
            auto* r = root.AddComponent<Engine::MeshRenderer>();
            r->SetSharedMesh(mesh);
            r->SetSharedMaterial(white);
        }));
    }
}

}  // namespace

void RegisterGameContent(Engine::Runtime& runtime) {
    RegisterLevelContent(runtime);
    RegisterClimberContent(runtime);
    RegisterInterfaceContent(runtime);
    RegisterClouds(runtime);
}

void BuildGameScene(Engine::Scene& scene) {
    Engine::Runtime& runtime = scene.GetRuntime();
    auto& registry = runtime.GetModule<Engine::TemplateRegistry>();
    if (!registry.Has(ClimberTemplateName(1))) RegisterGameContent(runtime);

    const int level = Game::PrefsContainer(runtime.Prefs()).Level();
    // Past the fifth level the five looks come back at other times of day and in other weather.
    const LevelLook look = LookOfLevel(level);
    SetLookOfLevel(runtime, look);
    ColorLevelMaterials(runtime, look);
    // The first five keep the fog their level description gives; the changed forms bring their own.
    if (level >= static_cast<int>(LevelLooks().size()))
        runtime.CreateObject("LevelFog")->AddComponent<LevelFog>()->SetColor(look.fog);

    auto* sfx = runtime.CreateObject("SFXManager")->AddComponent<Game::SFXManager>();
    sfx->SetButtonClick(ContentSounds::SoftClick());
    sfx->SetMergeButtonClick(ContentSounds::MergeChime());
    sfx->SetFallClip(ContentSounds::LowThud());
    // The music and the sounds of taps, holds, tiredness, purchases, the win and the loss.
    runtime.CreateObject("GameSounds")->AddComponent<GameSoundEvents>();

    Engine::SceneObject* levelObject = runtime.CreateObject("Level");
    auto* levelManager = levelObject->AddComponent<Game::LevelManager>();

    auto* mountain = runtime.CreateObject("Mountain")->AddComponent<Game::MountainController>();
    mountain->SetCloudsParticles(&BuildMountainClouds(runtime, look)->GetTransform());
    auto* climb = runtime.CreateObject("Climb")->AddComponent<Game::UnitsMovementController>();
    auto* board = BuildBoard(runtime);
    auto* camera = BuildCameraRig(runtime);
    BuildAmbientParticles(runtime, look);
    BuildCloudLayer(runtime);

    Engine::SceneObject* windObject = runtime.CreateObject("RopeWind");
    auto* wind = windObject->AddComponent<Engine::WindZone>();
    wind->SetDirection({1.0f, 0.0f, 0.3f});
    wind->SetStrength(0.6f);
    windObject->SetActive(false);

    // The interface.
    InterfaceLayout layout = BuildInterface(runtime);
    auto* ui = layout.canvas->AddComponent<Game::UIManager>();
    // The interface's answer to the climb: camera kicks, haptics, sounds, labels, panels.
    layout.canvas->AddComponent<Game::ClimbFeedback>();
    if (const auto* label = registry.Find("LevelLabel")) ui->SetUnitLevelViewTemplate(*label);
    ui->SetUiContainer(&layout.labelContainer->GetTransform());
    ui->SetStartPanel(layout.startPanel);
    ui->SetGamePanel(layout.gamePanel);
    ui->SetLosePanel(layout.losePanel);
    ui->SetWinPanel(layout.winPanel);
    ui->SetDebugPanel(layout.debugPanel);
    ui->SetCloudsUi(layout.cloudsOverlay);
    ui->SetEarnedMoneyView(layout.earnedMoneyView);
    if (const auto* earning = registry.Find("EarningText")) {
        ui->SetEarningTextPool(layout.earningTexts->AddComponent<AppCore::Pool>(*earning, 48));
    }
    layout.playButton->OnClick.Add(layout.playButton, [] {
        if (auto* lm = Game::LevelManager::Instance(); lm && lm->Stage() == Game::LevelStage::Start) lm->Play();
    });
    for (Engine::Button* b : {layout.retryButton, layout.continueButton})
        b->OnClick.Add(b, [] {
            if (auto* lm = Game::LevelManager::Instance()) lm->Restart();
        });

    auto* tutorial = runtime.CreateObject("Tutorial")->AddComponent<Game::TutorialController>();
    tutorial->SetPointer(&Engine::RectTransform::On(*layout.tutorialPointer));
    // No offset in screen pixels (it would differ with the screen's scale): the pointer's own
    // pivot, below its picture, sets the hand just above the button's centre.
    tutorial->SetOffset({0.0f, 0.0f, 0.0f});
    tutorial->SetBuyClimberButton(layout.buyClimber.root->GetComponent<Game::BuyClimberButton>());
    tutorial->SetMergeButton(layout.merge.root->GetComponent<Game::MergeButton>());
    tutorial->SetUpgradeButtonsContainer(layout.buttonsContainer);
    // Level labels keep clear of the distance readout too.
    if (Engine::Text* distance = BuildWorldReadouts(runtime))
        if (auto* declutter = layout.labelContainer->GetComponent<Game::LabelDeclutter>())
            declutter->AddWorldObstacle(distance);
    auto* cheats = levelObject->AddComponent<Game::Cheats>();
    cheats->SetInitialDebugPanelEnabled(false);

    levelManager->SetUI(ui);
    levelManager->SetRopeWind(wind);
    levelManager->SetLevelSettings(LoadLevelSettings(runtime));
    levelManager->SetUpgradesSettings(LoadUpgradesSettings(runtime));
    levelManager->SetUnitsMergeController(board);
    levelManager->SetUnitsMovementController(climb);
    levelManager->SetCameraController(camera);
    levelManager->SetMountainController(mountain);
    levelManager->SetTutorialController(tutorial);
}

}  // namespace Content
