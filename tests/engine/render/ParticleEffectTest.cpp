/*
 * Drives particle effects through chosen time steps and compares counts, ages and positions with
 * values worked out by hand. Make() gives an effect that waits for Play(), so a test can finish
 * its settings before emission starts. Tenths() then advances the whole runtime, while Simulate()
 * takes one effect through a single long step. TotalEmitted() counts births and ParticleCount()
 * counts what is alive, and several tests rely on the difference.
 */
#include <gtest/gtest.h>

#include "RuntimeFixture.h"
#include "engine/render/ParticleEffect.h"

using namespace Engine;

namespace {
class ParticleEffectTest : public RuntimeFixture {
protected:
    // An effect that does not play on its own, stepped in tenths of a second.
    ParticleEffect* Make(float rate, float lifetime) {
        auto* e = R().CreateObject("fx")->AddComponent<ParticleEffect>();
        // Set before any frame runs, so nothing has been emitted when the test calls Play().
        e->SetPlayWhenEnabled(false);
        e->SetEmissionRate(rate);
        e->SetStartLifetime(lifetime);
        Frames(1);  // past Start
        return e;
    }
    void Tenths(int n) { Frames(n, 0.1f); }
};
}  // namespace

TEST_F(ParticleEffectTest, RateAndBurstsEmitExactCounts) {
    struct Case {
        float rate;
        std::vector<ParticleBurst> bursts;
        int tenths;
        long long expected;
    };
    // The last case runs three cycles of 1 s: 4 per second gives 12, and the burst at 0.5 s fires
    // three times for 9 more. The start burst is watched for only 9 tenths, short of the 1 s at
    // which a new cycle would fire it again.
    const Case cases[] = {
        {10.0f, {}, 10, 10},                     // one per frame
        {25.0f, {}, 10, 25},                     // 2.5 per frame: the remainder carries over
        {0.0f, {{0.0f, 30}}, 9, 30},             // a burst at the start
        {0.0f, {{0.35f, 5}, {0.9f, 7}}, 10, 12}, // bursts between frames fire once each
        {4.0f, {{0.5f, 3}}, 30, 12 + 9},         // a 1 s looping cycle repeats its burst
    };
    for (const Case& c : cases) {
        // A lifetime of 100 s outlasts the run, so the number alive equals the number emitted.
        ParticleEffect* e = Make(c.rate, 100.0f);
        e->SetDuration(1.0f);
        e->SetBursts(c.bursts);
        e->Play();
        Tenths(c.tenths);
        EXPECT_EQ(e->TotalEmitted(), c.expected) << "rate " << c.rate << " after " << c.tenths << " tenths";
        EXPECT_EQ(static_cast<long long>(e->ParticleCount()), c.expected);
    }
}

TEST_F(ParticleEffectTest, StopEndsEmissionAndLiveParticlesDieOut) {
    ParticleEffect* e = Make(10.0f, 1.0f);
    e->Play();
    Tenths(5);
    EXPECT_TRUE(e->IsEmitting());
    const size_t live = e->ParticleCount();
    EXPECT_EQ(live, 5u);
    e->Stop();
    EXPECT_FALSE(e->IsEmitting());
    EXPECT_TRUE(e->IsEmittingOrLive());
    // The oldest particle is at most 0.8 s old after this, under its 1 s life. The eight tenths
    // that follow put the youngest past 1 s, so none is left.
    Tenths(3);
    EXPECT_EQ(e->TotalEmitted(), 5) << "nothing new after Stop";
    EXPECT_GT(e->ParticleCount(), 0u);
    Tenths(8);
    EXPECT_EQ(e->ParticleCount(), 0u);
    EXPECT_FALSE(e->IsEmittingOrLive());

    e->Play();
    Tenths(2);
    EXPECT_EQ(e->ParticleCount(), 2u) << "plays again after dying out";
    // Clear() drops the live particles and leaves emission running, the reverse of Stop().
    e->Clear();
    EXPECT_EQ(e->ParticleCount(), 0u);
    EXPECT_TRUE(e->IsEmitting());
}

TEST_F(ParticleEffectTest, AOneShotEffectEndsAfterItsDurationAndCapacityCaps) {
    ParticleEffect* e = Make(100.0f, 10.0f);
    e->SetLoop(false);
    e->SetDuration(0.5f);
    // At 10 particles per tenth the cap of 30 is reached after three tenths. The two tenths left
    // of the 0.5 s duration would add 20 more, but dropped particles are not counted as emitted,
    // so the total stays 30.
    e->SetMaxParticles(30);
    e->Play();
    Tenths(3);
    EXPECT_EQ(e->ParticleCount(), 30u) << "full buffer drops the rest";
    Tenths(5);
    EXPECT_FALSE(e->IsEmitting());
    EXPECT_TRUE(e->IsEmittingOrLive());
    EXPECT_EQ(e->TotalEmitted(), 30);
}

TEST_F(ParticleEffectTest, PlaysWhenEnabledAndStopsWhenDeactivated) {
    auto* e = R().CreateObject("fx")->AddComponent<ParticleEffect>();
    Frames(10);
    EXPECT_TRUE(e->IsEmitting());
    EXPECT_GT(e->ParticleCount(), 0u);
    // Deactivating the object also discards live particles, unlike Stop(), which lets them age
    // out.
    e->GetObject().SetActive(false);
    EXPECT_FALSE(e->IsEmittingOrLive());
    e->GetObject().SetActive(true);
    Frames(1);
    EXPECT_TRUE(e->IsEmitting());

    auto* quiet = R().CreateObject("quiet")->AddComponent<ParticleEffect>();
    // Called before the first frame, so it competes with the automatic start.
    quiet->Stop();
    Frames(5);
    EXPECT_FALSE(quiet->IsEmittingOrLive()) << "an explicit Stop wins over playing when enabled";
}

TEST_F(ParticleEffectTest, WorldParticlesStayBehindLocalOnesFollowAndGravityPulls) {
    ParticleEffect* world = Make(0.0f, 10.0f);
    world->SetSimulationSpace(ParticleSimulationSpace::World);
    // Without a start speed, gravity alone moves this particle.
    world->SetStartSpeed(0.0f);
    world->SetGravity({0, -10, 0});
    world->AddBurst(0.0f, 1);
    ParticleEffect* local = Make(0.0f, 10.0f);
    local->SetStartSpeed(1.0f);
    // A cone of zero leaves one direction, straight up, so the height reached can be worked out
    // from age and speed.
    local->SetConeAngle(0.0f);
    local->AddBurst(0.0f, 1);
    world->Play();
    local->Play();
    Tenths(1);  // emitted
    world->GetTransform().SetPosition({5, 0, 0});
    local->GetTransform().SetPosition({5, 0, 0});
    // Eleven tenths in all give an age of 1.1 s: the world particle falls about 0.5 * 10 * 1.21 =
    // 6 units and the local one climbs 1.1.
    Tenths(10);

    ASSERT_EQ(world->ParticleCount(), 1u);
    const glm::vec3 w = world->WorldPosition(world->Particles()[0]);
    EXPECT_NEAR(w.x, 0.0f, 1e-4f) << "left where it was born";
    EXPECT_LT(w.y, -4.0f) << "falling";
    ASSERT_EQ(local->ParticleCount(), 1u);
    const glm::vec3 l = local->WorldPosition(local->Particles()[0]);
    EXPECT_NEAR(l.x, 5.0f, 1e-4f) << "carried along";
    EXPECT_NEAR(l.y, 1.1f, 1e-3f) << "one unit per second along +y, born at the start of the first tenth";

    // The switch has to convert positions already stored; read as world positions unchanged, they
    // would put the particle back at x = 0.
    local->SetSimulationSpace(ParticleSimulationSpace::World);
    EXPECT_NEAR(glm::distance(local->WorldPosition(local->Particles()[0]), l), 0.0f, 1e-4f) << "no jump";
}

// One long frame: what was born early in it has lived most of it, so only the last
// lifetime's worth is still alive, and the survivors are as old as their birth says.
TEST_F(ParticleEffectTest, ParticlesBornDuringALongStepAreAgedByTheirBirth) {
    ParticleEffect* e = Make(10.0f, 0.5f);
    e->SetDuration(5.0f);
    e->Play();
    // The 20 births are spread over the step; at 10 per second those of the last 0.5 s survive,
    // about 5. The tolerance of 1 covers a birth right on the boundary.
    e->Simulate(2.0f);
    EXPECT_EQ(e->TotalEmitted(), 20);
    EXPECT_NEAR(static_cast<double>(e->ParticleCount()), 5.0, 1.0);
    for (const Particle& p : e->Particles()) EXPECT_LT(p.age, p.lifetime);

    // A burst a second before the end of the step falls the way it would have in small steps.
    ParticleEffect* burst = Make(0.0f, 5.0f);
    burst->SetDuration(5.0f);
    burst->SetBursts({{1.0f, 1}});
    burst->SetGravity({0, -10, 0});
    burst->SetStartSpeed(0.0f);
    burst->Play();
    burst->Simulate(2.0f);
    ASSERT_EQ(burst->ParticleCount(), 1u);
    EXPECT_NEAR(burst->Particles()[0].age, 1.0f, 1e-4f);
    // Born 1 s before the end, it falls 0.5 * 10 * 1 * 1 = 5. Updating the speed first and then
    // moving by it in one 1 s step would give 10.
    EXPECT_NEAR(burst->WorldPosition(burst->Particles()[0]).y, -5.0f, 1e-3f);
}
