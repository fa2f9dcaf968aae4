// Limbs, IK, ragdoll and rope of the assembled test climber.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../GameTestScene.h"
#include "engine/animation/Animator.h"
#include "engine/physics/RigidBody.h"
#include "game/climbers/SeparateTrigger.h"

namespace {

using Game::ClimberRig::Find;
using Game::UnitState;

// Loads a board from stored levels and reaches into a climber's parts, so tests can call limb
// triggers, Fall and Climb directly. UnitAt and the helpers fed by it dereference without a check,
// so the place they name must be occupied.
class BodyTest : public GameTest::GameSceneFixture {
protected:
    /// A board of `count` level-1 climbers at a max speed.
    void LoadTeam(int count, float maxSpeed = 2.0f) {
        // With both tiredness values at zero a long climb tires nobody, so falls come from the
        // tests' own calls.
        Prepare(GameTest::kLevelJson, R"({"baseSpeed": )" + std::to_string(maxSpeed) +
                                          R"(, "TirednessExponentialMultiplier": 0, "MinTirednessIncrese": 0})");
        // Places count from 1, and the levels must be stored before LoadGame, which puts the
        // climbers on the board from them.
        for (int i = 1; i <= count; ++i) Prefs().SetInt("Place" + std::to_string(i) + "_saved_unit_lvl", 1);
        LoadGame();
    }
    Game::Unit& UnitAt(int oneBased) { return *Place(oneBased).CurrentUnit(); }
    Game::UnitLimb& LimbOf(Game::Unit& unit, int kind) {
        return *Find(unit.GetObject(), Game::ClimberRig::kLimbs[kind])->GetComponent<Game::UnitLimb>();
    }
    Engine::Transform& BodyOf(Game::Unit& unit) { return *unit.RagdollControlle()->Body(); }
    /// A loose hold with its trigger collider, in the world.
    Engine::SceneObject* LooseHold(const glm::vec3& at) {
        Engine::SceneObject* holder = R().CreateObject("LooseHolds");
        return GameTest::AddHold(*holder, "Hold", at);
    }
    Engine::Collider& ColliderOf(Engine::SceneObject* hold) { return *hold->GetComponent<Engine::Collider>(); }
    /// Plays and lets the team reach the rock, then stand still.
    void ReachTheRock() {
        Level().Play();
        HoldSpace(true);
        Frames(3);
        // A second without input lets the speed run out, so positions read afterwards are not
        // changed by climbing.
        HoldSpace(false);
        Seconds(1.0);
    }
};

TEST_F(BodyTest, ClimbingTeamsEarnFromTheHoldsTheirLimbsTakeAndFasterTeamsEarnFaster) {
    std::vector<int> earned;
    for (float speed : {1.0f, 3.0f}) {
        FreshRuntime();
        LoadTeam(2, speed);
        std::vector<std::string> holdsTaken;
        // The listeners go on all eight limbs before Play, so a hold taken in the first frame is
        // counted too.
        for (int p = 1; p <= 2; ++p)
            for (int k = 0; k < 4; ++k)
                LimbOf(UnitAt(p), k).OnTargetChanged.AddUnowned([&](Engine::Transform* hold) {
                    ASSERT_NE(hold->Object().GetComponent<Game::IkTarget>(), nullptr);
                    holdsTaken.push_back(hold->Object().Name());
                });
        Level().Play();
        HoldSpace(true);
        bool pointOnHold = false;
        for (int frame = 0; frame < 240; ++frame) {
            Frames(1);
            // The point sits under a hold only while the limb uses it, so it is sampled after each
            // frame rather than once at the end.
            Engine::Transform* point = LimbOf(UnitAt(1), 0).LimbIkPoint();
            if (point->Parent() && point->Parent()->Object().GetComponent<Game::IkTarget>()) pointOnHold = true;
        }
        EXPECT_TRUE(pointOnHold) << speed;
        EXPECT_EQ(Prefs().GetInt("Money"), static_cast<int>(holdsTaken.size())) << speed;
        earned.push_back(Prefs().GetInt("Money"));
    }
    EXPECT_GT(earned[0], 0);
    // 240 frames are four seconds at 60 frames a second, so full speed covers about 4 units in the
    // first run and 12 in the second; asking for more than twice the money leaves room below that
    // threefold distance.
    EXPECT_GT(earned[1], earned[0] * 2);
}

TEST_F(BodyTest, ALimbTakesOnlyHoldsHalfAUnitAwayAndReleasesOnlyTheOneInUse) {
    LoadTeam(1);
    Game::UnitLimb& limb = LimbOf(UnitAt(1), 0);
    Engine::Transform& point = *limb.LimbIkPoint();
    int raised = 0;
    limb.OnTargetChanged.AddUnowned([&](Engine::Transform*) { ++raised; });
    Engine::SceneObject* first = LooseHold({0.0f, 5.0f, 0.0f});
    Engine::SceneObject* close = LooseHold({0.4f, 5.0f, 0.0f});
    Engine::SceneObject* far = LooseHold({0.0f, 5.5f, 0.0f});
    Engine::SceneObject* plain = R().CreateObject("NotAHold");
    plain->AddComponent<Engine::SphereCollider>();

    struct Step {
        bool enter;
        Engine::SceneObject* hold;
        Engine::SceneObject* inUse;
        int raised;
    };
    // The steps share one limb, so their order matters: close is ignored because first is in use
    // 0.4 away, while far is taken because it lies 0.5 from first, which shows that the limit
    // itself counts as far enough. The raised count is a running total.
    const std::vector<Step> steps = {
        {true, plain, nullptr, 0},   // not a hold
        {true, first, first, 1},     // a first hold
        {true, close, first, 1},     // 0.4 away: ignored
        {true, far, far, 2},         // 0.5 away: taken
        {false, first, far, 2},      // leaving, but not the hold in use
        {false, far, nullptr, 2},    // the hold in use lets go
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        if (s.enter) limb.OnSeparateTriggerEnter(ColliderOf(s.hold));
        else limb.OnSeparateTriggerExit(ColliderOf(s.hold));
        EXPECT_EQ(raised, s.raised) << "step " << i;
        Engine::SceneObject* inUse = limb.CurrentIkTarget() ? &limb.CurrentIkTarget()->Object() : nullptr;
        EXPECT_EQ(inUse, s.inUse) << "step " << i;
        EXPECT_EQ(point.Parent(), s.inUse ? &s.inUse->GetTransform() : &limb.GetTransform()) << "step " << i;
    }
}

TEST_F(BodyTest, GlidesLastOnePointFiveOverTheMaxSpeedOntoTheHoldAndBack) {
    struct Case {
        float maxSpeed;
        float seconds;
    };
    // The time is 1.5 / maxSpeed: 1.5 / 0.4 = 3.75 s, 1.5 / 0.5 = 3 s and 1.5 / 3 = 0.5 s.
    for (const Case& c : std::vector<Case>{{0.4f, 3.75f}, {0.5f, 3.0f}, {3.0f, 0.5f}}) {
        FreshRuntime();
        LoadTeam(1, c.maxSpeed);
        Game::UnitLimb& limb = LimbOf(UnitAt(1), 1);
        EXPECT_FLOAT_EQ(limb.GlideDuration(), c.seconds);
        Engine::Transform& point = *limb.LimbIkPoint();
        // Read while the point is still under the limb, because local positions compare only under
        // the same parent.
        const glm::vec3 rest = point.LocalPosition();
        Engine::SceneObject* hold = LooseHold(limb.GetTransform().Position() + glm::vec3(0.0f, 0.3f, 0.2f));
        limb.OnSeparateTriggerEnter(ColliderOf(hold));
        // Stops 0.1 s short of the end, when the point, now a child of the hold, must still be off
        // the hold's origin; the next 0.15 s carry it 0.05 s past the end.
        Seconds(c.seconds - 0.1);
        EXPECT_GT(glm::length(point.LocalPosition()), 1e-4f) << c.maxSpeed;
        Seconds(0.15);
        EXPECT_LT(glm::length(point.Position() - hold->GetTransform().Position()), 1e-5f) << c.maxSpeed;
        limb.OnSeparateTriggerExit(ColliderOf(hold));
        Seconds(c.seconds + 0.05);
        EXPECT_LT(glm::length(point.LocalPosition() - rest), 1e-5f) << c.maxSpeed;
    }
}

TEST_F(BodyTest, ADestroyedClimberTakesItsIkPointOffTheHold) {
    LoadTeam(1);
    Game::UnitLimb& limb = LimbOf(UnitAt(1), 0);
    Engine::SceneObject* hold = LooseHold({0.5f, 2.0f, 0.0f});
    limb.OnSeparateTriggerEnter(ColliderOf(hold));
    // The hold is no part of the climber, so a point parented to it would outlive the climber
    // unless it is taken off; this confirms that it is there first.
    ASSERT_EQ(hold->ChildCount(), 1u);
    R().Destroy(&UnitAt(1).GetObject());
    Frames(1);
    EXPECT_EQ(hold->ChildCount(), 0u);
}

TEST_F(BodyTest, AnExhaustedClimberHangsOneUnitBelowTheClimberAbove) {
    LoadTeam(2);
    ReachTheRock();
    Game::Unit& leader = UnitAt(1);
    Game::Unit& second = UnitAt(2);
    ASSERT_EQ(second.State(), UnitState::Climbing);
    // Taken before the fall, so that a pull from the hanging climber on the leader's body would
    // show as a difference.
    const glm::vec3 leaderBodyLocal = BodyOf(leader).LocalPosition();
    second.Fall();

    // No frame runs between Fall and these checks, so the switch from animation to physics has to
    // be complete when Fall returns.
    auto* animator = second.GetComponent<Engine::Animator>();
    auto* rb = BodyOf(second).Object().GetComponent<Engine::RigidBody>();
    EXPECT_FALSE(animator->Enabled());
    EXPECT_FLOAT_EQ(second.IkController()->Weight(), 0.0f);
    EXPECT_FALSE(rb->IsKinematic());
    for (const auto& c : second.RagdollControlle()->Colliders()) EXPECT_TRUE(c->Enabled());
    Seconds(4.0);
    const glm::vec3 rest = BodyOf(leader).Position() - glm::vec3(0.0f, 1.0f, 0.0f);
    // The spring has no damping of its own; gravity sags the body a little below the point.
    EXPECT_LT(glm::length(BodyOf(second).Position() - rest), 0.4f);
    EXPECT_LT(BodyOf(second).Position().y, rest.y + 0.05f);
    // A kinematic body gets no push at all.
    EXPECT_EQ(BodyOf(leader).LocalPosition(), leaderBodyLocal);
    // The rope end still follows the climber above.
    EXPECT_LT(glm::length(second.Rope()->RopeEnd()->Position() - leader.Rope()->RopeStart()->Position()), 1e-5f);
}

TEST_F(BodyTest, TheLeadersRopeEndStaysInTheWorldOnceItFalls) {
    LoadTeam(1, 3.0f);
    ReachTheRock();
    Game::Unit& leader = UnitAt(1);
    Engine::Transform& end = *leader.Rope()->RopeEnd();
    const glm::vec3 before = end.Position();
    HoldSpace(true);
    Seconds(0.5);
    EXPECT_GT(end.Position().y, before.y + 0.5f);  // carried with the leader
    HoldSpace(false);
    leader.Fall();
    EXPECT_EQ(end.Parent(), nullptr);
    // With no parent left, the end's position is its place in the world, and later climbing must
    // not move it.
    const glm::vec3 anchor = end.Position();
    HoldSpace(true);
    // The leader's own transform keeps climbing while its body is limp, which is why it, and not
    // the body, is compared with the anchor.
    Seconds(3.0);
    EXPECT_EQ(end.Position(), anchor);
    EXPECT_GT(leader.GetTransform().Position().y, anchor.y + 1.0f);  // the team goes on up
    // The limp leader is pulled back towards one unit below its anchor.
    HoldSpace(false);
    Seconds(3.0);
    EXPECT_LT(glm::length(BodyOf(leader).Position() - (anchor - glm::vec3(0.0f, 1.0f, 0.0f))), 0.4f);
}

TEST_F(BodyTest, RecoveryEasesTheBodyBackInAFifthOfASecondThenAnimationAndIkReturn) {
    LoadTeam(2);
    ReachTheRock();
    Game::Unit& second = UnitAt(2);
    Engine::Transform& body = BodyOf(second);
    const glm::vec3 rest = body.LocalPosition();
    second.Fall();
    Seconds(1.0);
    ASSERT_GT(glm::length(body.LocalPosition() - rest), 0.3f);
    auto* animator = second.GetComponent<Engine::Animator>();

    second.Climb();
    // 0.1 s is halfway through the 0.2 s return; the further 0.12 s ends at 0.22 s, just past it.
    Seconds(0.1);
    EXPECT_TRUE(second.RagdollControlle()->IsRagdoll());  // physics stays on while it eases back
    EXPECT_FALSE(animator->Enabled());
    Seconds(0.12);
    EXPECT_LT(glm::length(body.LocalPosition() - rest), 1e-4f);
    EXPECT_FALSE(second.RagdollControlle()->IsRagdoll());
    EXPECT_TRUE(animator->Enabled());
    EXPECT_TRUE(body.Object().GetComponent<Engine::RigidBody>()->IsKinematic());
    Seconds(0.25);
    EXPECT_FLOAT_EQ(second.IkController()->Weight(), 1.0f);
}

TEST_F(BodyTest, AFallDuringRecoveryStopsTheReturnWhereTheBodyIs) {
    LoadTeam(2);
    ReachTheRock();
    Game::Unit& second = UnitAt(2);
    Engine::Transform& body = BodyOf(second);
    const glm::vec3 rest = body.LocalPosition();
    second.Fall();
    Seconds(1.0);
    second.Climb();
    Seconds(0.1);
    second.Fall();
    EXPECT_TRUE(second.RagdollControlle()->IsRagdoll());
    // A return left running would have ended 0.1 s after this second fall, with the body at rest
    // and the animator on; after 0.5 s the checks below would catch it.
    Seconds(0.5);
    EXPECT_GT(glm::length(body.LocalPosition() - rest), 0.05f);
    EXPECT_FALSE(second.GetComponent<Engine::Animator>()->Enabled());
    EXPECT_FLOAT_EQ(second.IkController()->Weight(), 0.0f);
    EXPECT_FALSE(body.Object().GetComponent<Engine::RigidBody>()->IsKinematic());
}

TEST_F(BodyTest, AMergeRewiresTheRopesSoNoEndFollowsADestroyedClimber) {
    LoadTeam(4);
    // Three of the four level-1 climbers merge into one and the fourth is left over, so this
    // pointer stays valid through the merge.
    Game::Unit* fourth = Place(4).CurrentUnit();
    Board().TryMerge();
    Frames(1);
    std::vector<Game::Unit*> team = Board().GetUnits();
    ASSERT_EQ(team.size(), 2u);
    ASSERT_EQ(team[1], fourth);
    // The fourth climber hung from the third, which the merge destroys, so both its rope end and
    // its physics link must move to the merged climber.
    EXPECT_EQ(fourth->Rope()->RopeEndTarget(), team[0]->Rope()->RopeStart());
    EXPECT_EQ(fourth->GetComponentInChildren<Game::CustomUnitRopePhysic>()->ConnectedObject(),
              team[0]->RagdollControlle()->Body());
}

}  // namespace
