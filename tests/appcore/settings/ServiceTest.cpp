/*
 * Checks the life of a service's single registered instance: creation, duplicates, destruction,
 * replacement and runtime change. Adding the component registers it and makes its object
 * persistent. Instance() creates a "hot" one with a log entry if none is registered, whereas
 * FindInstance() just answers null, so tests use the latter to look without side effects. Two
 * small services differ in what happens to a duplicate's object.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "RuntimeFixture.h"
#include "appcore/settings/Service.h"

using namespace Engine;

namespace {
class ICounter {
public:
    virtual ~ICounter() = default;
    virtual int Initialisations() const = 0;
};

// Uses the default duplicate policy, which deactivates the object before destroying it. The count
// shows whether the creation hook ran, and how often.
class Counter final : public AppCore::Service<Counter, ICounter> {
public:
    // Also the source of the log text and of the name "Counter_HOT_INSTANCE".
    static constexpr std::string_view ServiceName = "Counter";
    int Initialisations() const override { return _initialisations; }

protected:
    void OnServiceCreate() override { ++_initialisations; }

private:
    int _initialisations = 0;
};

// The policy leaves out the deactivation step, so a duplicate's object is still marked active when
// it is destroyed.
class Plain final : public AppCore::Service<Plain, ICounter, AppCore::DuplicatePolicy::DestroyOnly> {
public:
    static constexpr std::string_view ServiceName = "Plain";
    int Initialisations() const override { return 0; }
};

constexpr const char* kHotMessage = "Counter wasn't created. Creating hot instance.";

class ServiceTest : public RuntimeFixture {};
}  // namespace

TEST_F(ServiceTest, CreatedServiceRegistersSurvivesSceneChangesAndInitialisesOnce) {
    R().RegisterScene("A", [](Scene&) {});
    Counter* service = R().CreateObject("Counter")->AddComponent<Counter>();
    EXPECT_EQ(Counter::Instance(), service);
    EXPECT_EQ(service->Initialisations(), 1);
    EXPECT_TRUE(service->GetObject().IsPersistent());
    EXPECT_FALSE(log.ContainsFragment("hot instance"));

    R().LoadScene("A");
    Frames(1);
    EXPECT_EQ(Counter::Instance(), service);
}

TEST_F(ServiceTest, HotInstanceThenRegularCreationIsTheDuplicate) {
    ICounter* hot = Counter::Instance();
    ASSERT_NE(hot, nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Info, kHotMessage));
    Counter* hotService = Counter::FindInstance();
    EXPECT_EQ(hotService->GetObject().Name(), "Counter_HOT_INSTANCE");
    EXPECT_TRUE(hotService->GetObject().IsPersistent());
    EXPECT_EQ(hot->Initialisations(), 1);

    SceneObject* regular = R().CreateObject("Counter");
    // The hot instance came first and wins, although this is the regular way to create the
    // service. The whole object goes, not just the component, and the creation hook never runs on
    // it.
    Counter* duplicate = regular->AddComponent<Counter>();
    EXPECT_FALSE(duplicate->IsAlive());
    EXPECT_FALSE(regular->IsAlive());
    EXPECT_FALSE(regular->ActiveSelf());  // deactivated before it was destroyed
    EXPECT_EQ(duplicate->Initialisations(), 0);
    EXPECT_EQ(Counter::Instance(), hot);

    Frames(1);
    EXPECT_EQ(Counter::Instance(), hot);
    EXPECT_EQ(log.Count(LogLevel::Info), 1u);  // one hot instance, however often it is read
}

TEST_F(ServiceTest, DestroyOnlyDuplicateKeepsItsActiveState) {
    Plain* live = R().CreateObject("Plain")->AddComponent<Plain>();
    SceneObject* second = R().CreateObject("Plain");
    second->AddComponent<Plain>();
    EXPECT_FALSE(second->IsAlive());
    EXPECT_TRUE(second->ActiveSelf());
    EXPECT_EQ(Plain::Instance(), live);
}

TEST_F(ServiceTest, DestroyedServiceIsReplacedByAHotInstanceOnNextRead) {
    Counter* service = R().CreateObject("Counter")->AddComponent<Counter>();
    R().Destroy(&service->GetObject());
    // The registration stops counting at once, before any frame completes the destruction.
    EXPECT_EQ(Counter::FindInstance(), nullptr);
    Frames(1);

    ICounter* hot = Counter::Instance();
    ASSERT_NE(hot, nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Info, kHotMessage));
    EXPECT_EQ(Counter::FindInstance()->GetObject().Name(), "Counter_HOT_INSTANCE");
}

TEST_F(ServiceTest, SetInstanceReplacesAndClears) {
    Counter* first = R().CreateObject("Counter")->AddComponent<Counter>();
    // Clears the registration only; the first service isn't destroyed and is registered again
    // below.
    Counter::SetInstance(nullptr);
    EXPECT_EQ(Counter::FindInstance(), nullptr);
    Counter* second = R().CreateObject("Counter")->AddComponent<Counter>();  // no longer a duplicate
    EXPECT_TRUE(second->IsAlive());
    Counter::SetInstance(first);
    EXPECT_EQ(Counter::Instance(), first);
}

TEST_F(ServiceTest, NewRuntimeStartsWithoutInstance) {
    R().CreateObject("Counter")->AddComponent<Counter>();
    Relaunch();
    // The registration must not outlive its runtime, or this would return a pointer to a component
    // of the former one.
    EXPECT_EQ(Counter::FindInstance(), nullptr);
}
