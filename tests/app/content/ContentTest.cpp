// The authored content: level descriptions, chunks, climbers, the finish, the sounds, and the
// game scene put together and played.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>
#include <stb_image.h>

#include "GameSceneFixture.h"
#include "RuntimeFixture.h"
#include "app/Scenes.h"
#include "app/Screenshot.h"
#include "app/content/ClimberContent.h"
#include "app/content/ContentColors.h"
#include "app/content/ContentSounds.h"
#include "app/content/GameContent.h"
#include "app/content/LevelContent.h"
#include "engine/PreferenceStore.h"
#include "engine/TemplateRegistry.h"
#include "engine/animation/IkSolver.h"
#include "engine/audio/SoundClip.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/RopeSolver.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/DesktopPlatform.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Toggle.h"
#include "game/climbers/ClimberAssembly.h"
#include "game/climbers/ClimberPhysics.h"
#include "game/climbers/IkTarget.h"
#include "game/climbers/RagdollController.h"
#include "game/climbers/Unit.h"
#include "game/climbers/UnitLimb.h"
#include "game/climbers/UnitRope.h"
#include "game/climbers/UnitTiredness.h"
#include "game/climbers/UnitsMergeController.h"
#include "game/climbers/UnitsMovementController.h"
#include "game/level/FinishChunk.h"
#include "game/flow/LevelManager.h"
#include "game/level/LevelSettings.h"
#include "game/flow/MountainController.h"
#include "game/level/PrefsContainer.h"

namespace {

// Registers the templates and resources but loads no scene, so the world holds only what a test
// makes for itself.
class ContentTest : public RuntimeFixture {
protected:
    void SetUp() override { Content::RegisterGameContent(R()); }

    // An unknown template name gives null, so a test can report the missing content by asserting
    // on the result. The position is a world position, set once the object exists.
    Engine::SceneObject* Make(const std::string& templateName, const glm::vec3& at = glm::vec3(0.0f)) {
        const Engine::ObjectTemplate* t = R().GetModule<Engine::TemplateRegistry>().Find(templateName);
        if (!t) return nullptr;
        Engine::SceneObject* o = R().Instantiate(*t);
        o->GetTransform().SetPosition(at);
        return o;
    }
    Game::LevelSettings* Levels() { return R().GetResources().Load<Game::LevelSettings>("LevelSettings"); }
};

// The board's places stand in these columns; each must find the rock and holds in reach.
constexpr float kBoardColumns[] = {-1.5f, -0.9f, -0.3f, 0.3f, 0.9f, 1.5f};

TEST_F(ContentTest, EveryLevelDescriptionNamesWhatItNeeds) {
    Game::LevelSettings* settings = Levels();
    ASSERT_NE(settings, nullptr);
    ASSERT_EQ(settings->LevelCount(), 5u);
    // Gathers the sky names; a sky used by two levels would be stored once and leave the set
    // smaller than five.
    std::set<std::string> skies;
    for (int level = 0; level < 5; ++level) {
        SCOPED_TRACE("level " + std::to_string(level + 1));
        const Game::LevelInfo info = settings->GetLevelInfoByLevel(level);
        EXPECT_NE(info.Env(), nullptr);
        EXPECT_NE(info.FullMountains(), nullptr);
        EXPECT_NE(info.FinishChunk(), nullptr);
        ASSERT_NE(info.Skybox(), nullptr);
        EXPECT_EQ(info.Skybox()->Shader(), "Sky");
        skies.insert(info.Skybox()->Name());
        EXPECT_GE(info.ChunkCount(), 3u);
        for (const auto* chunk : info.Chunks()) EXPECT_NE(chunk, nullptr);
    }
    EXPECT_EQ(skies.size(), 5u) << "each level has a sky of its own";
    // The settings and the chunk builder each hold this value. They must agree exactly, or chunks
    // placed by the offset would not meet edge to edge.
    EXPECT_EQ(settings->ChunksOffset(), Content::kChunkHeight);
    // Climber levels count from 1, while the level descriptions above count from 0.
    for (int level = 1; level <= Content::kClimberLevels; ++level)
        EXPECT_NE(settings->GetUnitByLevel(level), nullptr) << "climber level " << level;
}

TEST_F(ContentTest, EveryChunkIsARockFaceWithHoldsInReachOfEveryColumn) {
    auto& physics = R().GetModule<Engine::PhysicsWorld>();
    for (const auto& look : Content::LevelLooks()) {
        for (const char* variant : {"A", "B", "C"}) {
            const std::string name = std::string("Chunk_") + look.id + "_" + variant;
            SCOPED_TRACE(name);
            Engine::SceneObject* chunk = Make(name);
            ASSERT_NE(chunk, nullptr);
            // No frame has run since the chunk was made, so the physics world is brought up to
            // date by hand before the casts.
            physics.SyncTransforms();
            std::vector<glm::vec3> holds;
            // Trigger spheres are taken as the holds. The chunk stands at the origin, so their
            // world positions compare directly with the board's columns.
            for (auto* c : chunk->GetComponentsInChildren<Engine::SphereCollider>())
                if (c->IsTrigger()) holds.push_back(c->GetTransform().Position());
            for (float x : kBoardColumns) {
                for (float y : {1.0f, 7.5f, 13.0f, 17.5f}) {
                    // The climber's own sweep: a capsule from z = -2 towards the rock.
                    Engine::PhysicsHit hit;
                    ASSERT_TRUE(physics.CapsuleCast({x, y, -2.0f}, {x, y + 1.9f, -2.0f}, 0.2f, {0, 0, 1}, 10.0f, hit))
                        << "x " << x << " y " << y;
                    // The rock may bulge or recede around the plane z = 0, but by less than 0.9
                    // either way, so a sweep from z = -2 starts clear of it.
                    EXPECT_GT(hit.point.z, -0.9f);
                    EXPECT_LT(hit.point.z, 0.9f);
                    // A hand a climber at this column reaches (within its trigger) finds holds
                    // every two metres at least.
                    const auto near = std::count_if(holds.begin(), holds.end(), [&](const glm::vec3& h) {
                        // The reach is centred 0.3 to the left of the column. For x = -1.5 and y =
                        // 7.5 a hold counts when its x lies between -2.22 and -1.38 and its y
                        // between 6.5 and 8.5.
                        return std::abs(h.x - (x - 0.3f)) < 0.42f && std::abs(h.y - y) < 1.0f;
                    });
                    EXPECT_GE(near, 1) << "x " << x << " y " << y;
                }
            }
            // All the chunks are made at the same place. Destroying this one and stepping a frame
            // keeps the next chunk's casts from meeting the old rock.
            R().Destroy(chunk);
            Frames(1);
        }
    }
}

// A level look's meshes are made when its level is built and let go once another look is in
// use and the old level's objects are gone; copies of one look share one set of meshes.
TEST_F(ContentTest, OnlyTheLevelLookInUseKeepsItsMeshes) {
    const auto looks = Content::LevelLooks();
    ASSERT_GE(looks.size(), 2u);
    // Returns a weak pointer so that the test itself does not keep the mesh alive. A missing
    // chunk, child or renderer gives an empty pointer, which reads as expired.
    auto rockOf = [](Engine::SceneObject* chunk) {
        Engine::SceneObject* rock = chunk ? chunk->FindChild("Rock") : nullptr;
        auto* renderer = rock ? rock->GetComponent<Engine::MeshRenderer>() : nullptr;
        return renderer ? std::weak_ptr<const Engine::Mesh>(renderer->SharedMesh()) : std::weak_ptr<const Engine::Mesh>();
    };
    const std::string first = std::string("Chunk_") + looks[0].id + "_A";
    Engine::SceneObject* a = Make(first);
    Engine::SceneObject* b = Make(first);
    // The finish belongs to the first look as well, so it too has to go before the meshes are
    // expected to be released.
    Engine::SceneObject* finish = Make(std::string("FinishChunk_") + looks[0].id);
    ASSERT_NE(finish, nullptr);
    const std::weak_ptr<const Engine::Mesh> firstRock = rockOf(a);
    ASSERT_FALSE(firstRock.expired());
    // Equal pointers, not just equal contents: the second copy uses the first one's mesh.
    EXPECT_EQ(firstRock.lock(), rockOf(b).lock());
    // Noted now because the mesh will be gone by the time the look is built again.
    const size_t firstIndices = firstRock.lock()->Indices().size();

    // The next level: its look is built, the old one lives only while its objects do.
    Engine::SceneObject* next = Make(std::string("Chunk_") + looks[1].id + "_A");
    ASSERT_FALSE(rockOf(next).expired());
    // Building the second look must not pull the meshes from under chunks that are still standing.
    EXPECT_FALSE(firstRock.expired());
    R().Destroy(a);
    R().Destroy(b);
    R().Destroy(finish);
    // The release is checked only after a frame has passed since the Destroy calls.
    Frames(1);
    EXPECT_TRUE(firstRock.expired());

    // Coming back to a look builds it again, the same as before.
    Engine::SceneObject* again = Make(first);
    ASSERT_FALSE(rockOf(again).expired());
    // The first mesh no longer exists, so the rebuilt one is compared by its index count and not
    // by address.
    EXPECT_EQ(rockOf(again).lock()->Indices().size(), firstIndices);
}

TEST_F(ContentTest, FinishChunksStandTheWholeBoardAndCelebrate) {
    for (const auto& look : Content::LevelLooks()) {
        SCOPED_TRACE(look.id);
        // Raised to 100 so that points which ignored the chunk's own position would fail the
        // height check below.
        Engine::SceneObject* o = Make(std::string("FinishChunk_") + look.id, {0.0f, 100.0f, 0.0f});
        ASSERT_NE(o, nullptr);
        auto* finish = o->GetComponent<Game::FinishChunk>();
        ASSERT_NE(finish, nullptr);
        // A set of addresses: two places sharing one point would leave fewer than six entries.
        std::set<Engine::Transform*> points;
        for (int i = 0; i < 6; ++i) {
            Engine::Transform* p = finish->GetPointByIndex(i);
            ASSERT_NE(p, nullptr);
            points.insert(p);
            // On the plateau, above the rock's edge, facing back towards the camera.
            EXPECT_NEAR(p->Position().y, 100.0f + Content::kPlateauHeight, 1e-3f);
            EXPECT_GT(p->Position().z, 0.5f);
            // With a unit forward vector this allows about 26 degrees away from straight back
            // along negative z.
            EXPECT_LT(p->Forward().z, -0.9f);
        }
        EXPECT_EQ(points.size(), 6u) << "one point per place of the board";
        Engine::SceneObject* celebration = o->FindChild("Celebration");
        ASSERT_NE(celebration, nullptr);
        EXPECT_FALSE(celebration->ActiveSelf());
        finish->ShowParticles();
        // Asks for the whole chain of parents to be active, not just the celebration's own switch.
        EXPECT_TRUE(celebration->ActiveInHierarchy());
        R().Destroy(o);
    }
}

TEST_F(ContentTest, ClimbersOfEveryLevelAreCompleteAndLookTheirLevel) {
    // Starts at zero, so the first climber only needs a positive scale and each later one must be
    // strictly taller than the one before.
    float lastScale = 0.0f;
    std::set<std::string> gearColours;
    for (int level = 1; level <= Content::kClimberLevels; ++level) {
        SCOPED_TRACE("climber level " + std::to_string(level));
        // Placed at z = -3, on the camera's side of the rock plane.
        Engine::SceneObject* o = Make(Content::ClimberTemplateName(level), {0.0f, 0.0f, -3.0f});
        ASSERT_NE(o, nullptr);
        auto* unit = o->GetComponent<Game::Unit>();
        ASSERT_NE(unit, nullptr);
        ASSERT_NE(unit->Rope(), nullptr);
        ASSERT_NE(unit->RagdollControlle(), nullptr);
        ASSERT_NE(unit->IkController(), nullptr);
        EXPECT_NE(o->GetComponent<Game::UnitTiredness>(), nullptr);

        // Four limbs, each a trigger that meets holds, carried by a kinematic body, with its
        // IK point at rest inside it, and the IK solver reaching for those points.
        auto limbs = o->GetComponentsInChildren<Game::UnitLimb>(true);
        ASSERT_EQ(limbs.size(), 4u);
        auto* ik = o->GetComponentInChildren<Engine::IkSolver>(true);
        ASSERT_NE(ik, nullptr);
        // Collects the four points the solver reaches for. Each limb's own IkPoint must be among
        // them, or the limb would move a point that the solver ignores.
        std::set<Engine::Transform*> targets;
        for (auto kind : {Engine::IkLimbKind::LeftHand, Engine::IkLimbKind::RightHand, Engine::IkLimbKind::LeftFoot,
                          Engine::IkLimbKind::RightFoot})
            targets.insert(ik->Target(kind));
        for (auto* limb : limbs) {
            auto* trigger = limb->GetComponentInChildren<Engine::SphereCollider>();
            ASSERT_NE(trigger, nullptr);
            EXPECT_TRUE(trigger->IsTrigger());
            // Uses the same filter the game gives its holds, so a change to either side's
            // categories that stops hands and feet from meeting them fails here.
            EXPECT_TRUE(trigger->Filter().Meets(Game::ClimberPhysics::HoldFilter()));
            // The trigger rides on the climber's (kinematic) body, so it meets the static holds.
            ASSERT_NE(trigger->AttachedRigidBody(), nullptr);
            Engine::SceneObject* point = limb->GetObject().FindChild("IkPoint");
            ASSERT_NE(point, nullptr);
            EXPECT_TRUE(targets.count(&point->GetTransform()));
        }

        // The body the climber below hangs from is a ragdoll part, animated until a fall.
        Engine::Transform* body = unit->RagdollControlle()->Body();
        ASSERT_NE(body, nullptr);
        // The root will not do as the body, because the climber below has to hang from a part that
        // falls with the ragdoll.
        EXPECT_NE(body, &o->GetTransform());
        ASSERT_NE(body->Object().GetComponent<Engine::RigidBody>(), nullptr);
        EXPECT_TRUE(body->Object().GetComponent<Engine::RigidBody>()->IsKinematic());
        for (auto* c : o->GetComponentsInChildren<Engine::Collider>(true)) {
            // The limb triggers have to work during the climb, so only the solid colliders are
            // expected to be off.
            if (c->IsTrigger()) continue;
            EXPECT_FALSE(c->Enabled()) << "ragdoll colliders stay off while animated";
        }

        // The rope runs from this climber's harness to its free end.
        auto* rope = o->GetComponentInChildren<Engine::RopeSolver>(true);
        ASSERT_NE(rope, nullptr);
        // The solver and the rope component each hold the two ends; they must name the same
        // transforms, or the drawn rope would part from the climbers.
        EXPECT_EQ(rope->StartAnchor(), unit->Rope()->RopeStart());
        EXPECT_EQ(rope->EndAnchor(), unit->Rope()->RopeEnd());
        EXPECT_NE(unit->Rope()->RopeStart(), unit->Rope()->RopeEnd());

        // Gear in the level's colour; the body white so the tiredness tint shows.
        const glm::vec4 expected = Content::ClimberColors()[static_cast<size_t>(level - 1)];
        bool gearFound = false, whiteBody = false;
        for (auto* r : o->GetComponentsInChildren<Engine::SkinnedMeshRenderer>(true)) {
            const glm::vec4 c = r->SharedMaterial()->Color();
            // One renderer in the level's colour is enough, since other parts may have colours of
            // their own. The small tolerance absorbs rounding.
            if (glm::length(c - expected) < 1e-4f) gearFound = true;
            if (r->GetObject().Parent()->Name() == "Meshes") whiteBody = glm::length(glm::vec3(c) - glm::vec3(1.0f)) < 1e-4f;
            // Validate returns a text that is empty when the mesh is sound, so the text doubles as
            // the failure message.
            EXPECT_TRUE(r->SharedMesh()->Validate().empty()) << r->SharedMesh()->Validate();
        }
        EXPECT_TRUE(gearFound);
        EXPECT_TRUE(whiteBody);
        gearColours.insert(std::to_string(expected.r) + std::to_string(expected.g) + std::to_string(expected.b));
        // Read from the body child and not from the root, because that is where the level's size
        // is applied.
        const float scale = o->FindChild(Game::ClimberRig::kBody)->GetTransform().LocalScale().y;
        EXPECT_GT(scale, lastScale) << "higher levels stand taller";
        lastScale = scale;
        R().Destroy(o);
    }
    // Each colour is stored as text to six decimals, so two levels with the same gear colour would
    // make the set too small.
    EXPECT_EQ(gearColours.size(), static_cast<size_t>(Content::kClimberLevels));
}

TEST_F(ContentTest, SoundsAreShortQuietAndDistinct) {
    struct Case {
        const char* what;
        std::shared_ptr<Engine::SoundClip> clip;
        double minLength, maxLength;
    };
    // Each clip is made once here, and the same instances serve the loop and the comparison of
    // thud and click below.
    const Case cases[] = {
        {"button click", Content::ContentSounds::SoftClick(), 0.02, 0.08},
        {"merge chime", Content::ContentSounds::MergeChime(), 0.25, 0.6},
        {"fall thud", Content::ContentSounds::LowThud(), 0.2, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.clip, nullptr);
        EXPECT_GE(c.clip->Length(), c.minLength);
        EXPECT_LE(c.clip->Length(), c.maxLength);
        float peak = 0.0f;
        // The peak is the largest absolute sample, so a swing below zero counts as much as one
        // above.
        for (float s : c.clip->Samples()) peak = std::max(peak, std::abs(s));
        EXPECT_GT(peak, 0.05f) << "audible";
        // Mastered to a common loudness; peaks stay under -1 dBFS (ContentSoundsTest).
        EXPECT_LE(peak, 0.891f) << "never clipping";
        // Fades at both ends: no click of its own when it starts or stops.
        EXPECT_LT(std::abs(c.clip->Samples().front()), 0.01f);
        EXPECT_LT(std::abs(c.clip->Samples().back()), 0.01f);
    }
    // The thud is low: far fewer zero crossings per second than the click.
    auto crossings = [](const Engine::SoundClip& clip) {
        // Counts changes of sign, with zero taken as positive, and divides by the length so that
        // clips of different lengths compare. 50 changes in half a second give 100 per second.
        int n = 0;
        for (size_t i = 1; i < clip.Samples().size(); ++i)
            if ((clip.Samples()[i - 1] < 0.0f) != (clip.Samples()[i] < 0.0f)) ++n;
        return n / clip.Length();
    };
    // A thud with 100 changes per second would need a click with more than 500.
    EXPECT_LT(crossings(*cases[2].clip) * 5.0, crossings(*cases[0].clip));
}

// The whole scene: boots, climbs with Space held and wins at the summit. Fast and untiring
// tuning so the climb takes seconds.
class GameSceneTest : public GameSceneFixture {};

TEST_F(GameSceneTest, TheRopeTeamClimbsEveryLevelToTheSummit) {
    for (int level = 0; level < 5; ++level) {
        SCOPED_TRACE("level " + std::to_string(level + 1));
        ASSERT_NE(Game::LevelManager::Instance(), nullptr);
        EXPECT_EQ(Level().PrefsContainer().Level(), level);
        Game::UnitsMergeController* board = Level().UnitsMergeController();
        ASSERT_NE(board, nullptr);
        // Only the first level has to fill the team: one climber plus two spawned makes three.
        // Later levels must find those three again after the scene is reloaded.
        if (level == 0) {
            ASSERT_EQ(board->CurrentUnitsCount(), 1) << "a first run starts with one climber";
            board->TrySpawnUnit(1);
            board->TrySpawnUnit(1);
        }
        EXPECT_EQ(board->CurrentUnitsCount(), 3);
        Level().Play();
        R().GetInput().SetKeyHeld(Engine::Key::Space, true);
        // Ends as soon as the stage leaves Playing. The limit of 2400 frames, 40 seconds at 60 a
        // second, keeps a stuck climb from hanging the test.
        for (int i = 0; i < 60 * 40 && Level().Stage() == Game::LevelStage::Playing; ++i) Frames(1);
        R().GetInput().SetKeyHeld(Engine::Key::Space, false);
        ASSERT_EQ(Level().Stage(), Game::LevelStage::Finish);
        // Winning stores the next level at once, before the scene is loaded again.
        EXPECT_EQ(Level().PrefsContainer().Level(), level + 1) << "won";
        // Every climber walks onto the summit of this level's mountain (later levels are taller).
        const float summit = Level().LevelSettings()->MountainHeightForLevel(level) + Content::kPlateauHeight;
        // The stage turns to Finish before the climbers have reached their places, so they get
        // time to walk there before their heights are read.
        Seconds(12.0);
        for (const auto& ref : Level().UnitsMovementController()->Units()) {
            ASSERT_TRUE(ref);
            EXPECT_NEAR(ref->GetTransform().Position().y, summit, 0.3f);
        }
        // The reloaded scene takes its level from the stored progress, which the next pass checks
        // first.
        R().LoadScene("Game");
        Frames(2);
    }
}

// Presses and releases the pointer over an interface element, as a player's finger does.
void PressOn(Engine::Runtime& runtime, const std::string& path) {
    // The path starts below the UI root and names one child per step, with slashes between them.
    Engine::SceneObject* o = runtime.ActiveScene().FindRoot("UI");
    std::string rest = path;
    // For "StartPanel/PlayButton" the first pass finds StartPanel and leaves "PlayButton". The
    // second finds no slash, takes the whole rest and leaves it empty, which ends the loop. A name
    // that is not found also ends it, with o null.
    while (o && !rest.empty()) {
        const auto slash = rest.find('/');
        o = o->FindChild(rest.substr(0, slash));
        rest = slash == std::string::npos ? "" : rest.substr(slash + 1);
    }
    // A failed assertion here leaves only this helper; the calling test carries on and fails at
    // its own checks.
    ASSERT_NE(o, nullptr) << path;
    // Corners 0 and 2 lie diagonally opposite, so their midpoint is the centre. It is used
    // directly as the pointer position.
    auto corners = Engine::RectTransform::On(*o).WorldCorners();
    const glm::vec2 centre = (glm::vec2(corners[0]) + glm::vec2(corners[2])) * 0.5f;
    // A frame is stepped while the pointer is down and another after it is up, so the interface
    // sees the press and the release as separate events.
    runtime.GetInput().PressPointer(centre);
    runtime.StepFrames(1);
    runtime.GetInput().ReleasePointer();
    runtime.StepFrames(1);
}

TEST_F(GameSceneTest, ThePlayControlStartsTheClimbAndPressesOffTheButtonsAreTaps) {
    PressOn(R(), "StartPanel/PlayButton");
    ASSERT_EQ(Level().Stage(), Game::LevelStage::Playing);
    EXPECT_FALSE(R().ActiveScene().FindRoot("UI")->FindChild("StartPanel")->ActiveSelf());
    // Two seconds of play without input: pressing the play button must not itself count as a tap
    // that gives speed.
    Frames(120);
    EXPECT_EQ(Level().UnitsMovementController()->SpeedMultiplier(), 0.0f) << "no taps, no speed";
    R().GetInput().PressPointer({540.0f, 900.0f});
    Frames(1);
    // Read while the pointer is still down, one frame after the press.
    EXPECT_GT(Level().UnitsMovementController()->SpeedMultiplier(), 0.0f) << "a press on the rock is a tap";
    R().GetInput().ReleasePointer();
    Frames(1);
}

TEST_F(GameSceneTest, HandsAndFeetTakeHoldsAndEarnOnTheWayUp) {
    const int before = Level().MoneyObserver().Money();
    Level().Play();
    R().GetInput().SetKeyHeld(Engine::Key::Space, true);
    Seconds(1.0);  // at the rock
    const float from = Level().UnitsMovementController()->TotalClimbedDistance();
    // Read again at the rock, so that money gained in the first second does not count towards the
    // holds per unit.
    const int atRock = Level().MoneyObserver().Money();
    Seconds(1.5);
    const float climbed = Level().UnitsMovementController()->TotalClimbedDistance() - from;
    // Holds are not counted directly but worked out from the money. If each hold pays 5 and the
    // money grew by 60, that makes 12 holds.
    const int holds = (Level().MoneyObserver().Money() - atRock) / Level().LevelSettings()->BaseEarning();
    // Asserted before the divisions below, so a climber that hardly moved cannot produce a
    // meaningless rate.
    ASSERT_GT(climbed, 5.0f);
    std::printf("one climber: %d holds over %.1f units\n", holds, climbed);
    // Four limbs find a hold every unit or two each: a steady trickle, not a flood.
    EXPECT_GE(holds / climbed, 1.0f);
    EXPECT_LE(holds / climbed, 6.0f);
    EXPECT_GT(Level().MoneyObserver().Money(), before);
}

TEST_F(GameSceneTest, TheGearOpensTheSettingsAndTheSoundToggleMutesEffects) {
    Engine::SceneObject* panel = R().ActiveScene().FindRoot("UI")->FindChild("SettingsArea")->FindChild("SettingsPanel");
    // A closed panel is shrunk to almost nothing, so the scale tells whether it is open.
    EXPECT_LT(panel->GetTransform().LocalScale().x, 0.01f) << "closed at first";
    PressOn(R(), "SettingsGear");
    // The panel grows over several frames; pressing the toggle before it has its full size could
    // miss it.
    Seconds(1.0);
    EXPECT_NEAR(panel->GetTransform().LocalScale().x, 1.0f, 1e-3f);
    EXPECT_EQ(R().Prefs().GetInt("AudioSettingsManager.IsDefaultMuted", 0), 0);
    PressOn(R(), "SettingsArea/SettingsPanel/SoundToggle");
    // The stored preference, the toggle's state and its icon must all follow the one press, so
    // each is checked.
    EXPECT_EQ(R().Prefs().GetInt("AudioSettingsManager.IsDefaultMuted", 0), 1);
    EXPECT_FALSE(panel->FindChild("SoundToggle")->GetComponent<Engine::Toggle>()->IsOn());
    EXPECT_EQ(panel->FindChild("SoundToggle")->GetComponent<Engine::Image>()->GetSprite()->name, "icon_sound_off");
}

TEST_F(GameSceneTest, DrawsTheStartScreenAndTheClimb) {
    Engine::DesktopPlatform probe;
    if (!probe.InitOffscreen(16, 16)) {
        std::fprintf(stderr, "\n*** SKIPPED: no OpenGL context could be made (run under xvfb-run) ***\n\n");
        GTEST_SKIP() << "no OpenGL context";
    }
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "ropeteam-content-test";
    std::filesystem::create_directories(dir);
    // Always asks for four channels, which is what the pixel step of 4 in share relies on.
    auto load = [](const std::filesystem::path& file, int& w, int& h) {
        int channels = 0;
        return stbi_load(file.string().c_str(), &w, &h, &channels, 4);
    };
    // Gives the part of the pixels in rows y0 up to but not including y1 that match a colour test.
    // Rows count from the top, so for a height of 1000 the bottom strip used below is rows 850 to
    // 999.
    auto share = [](const unsigned char* px, int w, int h, int y0, int y1, auto&& match) {
        long long hits = 0, all = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < w; ++x, ++all) {
                const unsigned char* p = px + 4 * (static_cast<size_t>(y) * w + x);
                if (match(p[0], p[1], p[2])) ++hits;
            }
        (void)h;
        return static_cast<double>(hits) / static_cast<double>(all);
    };
    // A returning player with money: the purchase row shows, every button affordable.
    R().Prefs().SetInt("tutorial_compliete", 1);
    R().Prefs().SetInt("Money", 5000);
    // Loaded again after the preferences are set, so that the scene starts from them.
    R().LoadScene("Game");
    Frames(2);
    // With two more climbers there are ropes between team members for the second picture to show.
    Level().UnitsMergeController()->TrySpawnUnit(1);
    Level().UnitsMergeController()->TrySpawnUnit(1);
    Frames(30);
    const auto start = dir / "start.png";
    // Asserted because the picture is decoded below and would otherwise be missing, or left over
    // from an earlier run.
    ASSERT_EQ(TakeScreenshot(R(), start.string(), 3), 0);
    Level().Play();
    R().GetInput().SetKeyHeld(Engine::Key::Space, true);
    // Four seconds with Space held, so the team is well on its way when the second picture is
    // taken.
    Frames(60 * 4);
    const auto climb = dir / "climb.png";
    ASSERT_EQ(TakeScreenshot(R(), climb.string(), 3), 0);
    std::printf("screenshots in %s\n", dir.string().c_str());

    int w = 0, h = 0;
    unsigned char* px = load(start, w, h);
    ASSERT_NE(px, nullptr);
    // The purchase row's green and blue buttons along the bottom.
    EXPECT_GT(share(px, w, h, h * 85 / 100, h, [](int r, int g, int b) { return g > 140 && r < 120 && b < 120; }), 0.02);
    // The share is of the bottom strip and not of the whole picture. The bounds leave room for
    // shading and smoothed edges.
    EXPECT_GT(share(px, w, h, h * 85 / 100, h, [](int r, int g, int b) { return b > 200 && r < 90 && g > 100; }), 0.02);
    // The pixels belong to stb_image and are released before px is used for the second picture.
    stbi_image_free(px);
    px = load(climb, w, h);
    ASSERT_NE(px, nullptr);
    // The amber rope between the climbers shows while they climb.
    EXPECT_GT(share(px, w, 0, 0, h, [](int r, int g, int b) { return r > 220 && g > 150 && g < 200 && b < 60; }), 0.0005);
    stbi_image_free(px);
}

}  // namespace
