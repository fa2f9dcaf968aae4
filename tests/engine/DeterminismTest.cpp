#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "RuntimeFixture.h"
#include "engine/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/tween/Tween.h"

using namespace Engine;

namespace {
// FNV-1a over the exact bytes of the values, so any drift in the last bit shows.
struct Hash {
    std::uint64_t value = 1469598103934665603ull;
    void Add(const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) value = (value ^ bytes[i]) * 1099511628211ull;
    }
    void Add(const glm::vec3& v) { Add(&v, sizeof(v)); }
    void Add(float f) { Add(&f, sizeof(f)); }
    void Add(int i) { Add(&i, sizeof(i)); }
};

// Kicks a random ball now and then, the way the game's routines poke the simulation.
class Kicker : public Component {
public:
    std::vector<RigidBody*> balls;
    int kicks = 0;
    Routine Kick() {
        for (;;) {
            co_await WaitSeconds{0.25};
            RigidBody* ball = balls[static_cast<size_t>(Random::Range(0, static_cast<int>(balls.size())))];
            ball->AddForce({Random::Range(-2.0f, 2.0f), Random::Range(1.0f, 3.0f), 0.0f}, ForceMode::Impulse);
            ++kicks;
        }
    }
};

std::uint64_t PlaySeededScene(Runtime& r) {
    SceneObject* floor = r.CreateObject("floor");
    floor->AddComponent<BoxCollider>()->SetSize({20.0f, 1.0f, 20.0f});
    floor->GetTransform().SetPosition({0.0f, -0.5f, 0.0f});

    auto* kicker = r.CreateObject("kicker")->AddComponent<Kicker>();
    for (int i = 0; i < 6; ++i) {
        SceneObject* o = r.CreateObject("ball");
        o->GetTransform().SetPosition({Random::Range(-3.0f, 3.0f), Random::Range(1.0f, 4.0f), Random::Range(-0.5f, 0.5f)});
        o->AddComponent<SphereCollider>()->SetRadius(0.3f);
        kicker->balls.push_back(o->AddComponent<RigidBody>());
    }
    kicker->StartRoutine(kicker->Kick());

    SceneObject* lift = r.CreateObject("lift");
    float swing = 0.0f;
    Tween::Move(lift->GetTransform(), {0.0f, 3.0f, 0.0f}, 0.7f).SetLoops(-1, LoopType::Yoyo);
    Tween::Value(lift, 0.0f, 1.0f, 1.3f, [&swing](float v) { swing = v; }).SetLoops(-1, LoopType::Restart);

    r.StepFrames(300);  // five seconds

    Hash h;
    for (RigidBody* ball : kicker->balls) {
        h.Add(ball->GetTransform().Position());
        h.Add(ball->Velocity());
    }
    h.Add(lift->GetTransform().Position());
    h.Add(swing);
    h.Add(kicker->kicks);
    h.Add(Random::Range(0, 1 << 30));
    return h.value;
}

using DeterminismTest = RuntimeFixture;
}  // namespace

TEST_F(DeterminismTest, SeededHeadlessRunEndsInThePinnedState) {
    const std::uint64_t first = PlaySeededScene(R());
    const std::uint64_t again = PlaySeededScene(Relaunch());
    EXPECT_EQ(first, again) << "the same seed gave two different runs";
    // A deliberate change of the simulation (physics, tweens, routines, random numbers) moves
    // this value; pin the new one only after checking the change is meant.
    EXPECT_EQ(first, 0x12a5c1f1fa998168ull) << std::hex << "final state hash 0x" << first;
}
