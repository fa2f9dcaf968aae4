/*
 * Drives single pools and the manager that keeps one pool per type key, following copies through
 * hand-out, return, removal and outside destruction. Copies come from small templates; those with
 * a Listener write each callback into one shared event list, which the tests compare as exact
 * sequences. The list outlives a test, so the fixture empties it at the start. Most checks follow
 * from two rules: the copy returned last is handed out first, and a copy is named after the number
 * of copies owned when it was made.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "RuntimeFixture.h"
#include "appcore/pools/IPoolControl.h"
#include "appcore/pools/ITypedElement.h"
#include "appcore/pools/Pool.h"
#include "appcore/pools/PoolableElement.h"
#include "appcore/pools/PoolsManager.h"

using namespace Engine;
using AppCore::Pool;
using AppCore::PoolableElement;

namespace {
std::vector<std::string> g_events;

// Hears the pool's hand-outs and take-backs, with the copy's active state at that moment.
class Listener : public Component, public AppCore::IPoolControl {
public:
    void CallOnActivated() override { Note("on"); }
    void CallOnDeactivated() override { Note("off"); }

private:
    // Builds entries such as "Pooled_Label_0:on+". The sign is read inside the callback, so "on+"
    // shows the copy was already active when told, and "off-" that it was already inactive.
    void Note(const char* what) {
        g_events.push_back(GetObject().Name() + ":" + what + (GetObject().ActiveSelf() ? "+" : "-"));
    }
};

class Typed : public Component, public AppCore::ITypedElement {
public:
    explicit Typed(std::string key) : _key(std::move(key)) {}
    std::string TypeAsString() const override { return _key; }

private:
    std::string _key;
};

// Copies carry a Listener but no type key, which also makes this the template that PoolsManager
// has to reject.
ObjectTemplate Label() {
    return ObjectTemplate("Label", [](SceneObject& o) { o.AddComponent<Listener>(); });
}

ObjectTemplate TypedTemplate(const std::string& name, const std::string& key) {
    // The key is captured by value because the lambda runs whenever a copy is made, when the
    // caller's string may be gone.
    return ObjectTemplate(name, [key](SceneObject& o) { o.AddComponent<Typed>(key); });
}

class PoolTest : public RuntimeFixture {
protected:
    PoolTest() { g_events.clear(); }
};
}  // namespace

TEST_F(PoolTest, CreateMakesReadyCopiesUnderThePool) {
    Pool* pool = Pool::Create(Label(), 3, "Pool_Labels");
    EXPECT_EQ(pool->GetObject().Name(), "Pool_Labels");
    ASSERT_EQ(pool->GetObject().ChildCount(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SceneObject& copy = pool->GetObject().Child(i);
        EXPECT_EQ(copy.Name(), "Pooled_Label_" + std::to_string(i));
        EXPECT_FALSE(copy.ActiveSelf());
        EXPECT_EQ(copy.GetComponent<PoolableElement>()->Pool(), pool);
    }
    EXPECT_EQ(pool->InactiveCount(), 3u);
    // Filling the pool is silent: listeners hear hand-outs and take-backs, not the making of ready
    // copies.
    EXPECT_TRUE(g_events.empty());
}

// Labels are handed out mid-climb: taking every ready copy, and giving them back, grows no list.
TEST_F(PoolTest, HandingOutEveryReadyCopyAllocatesNothing) {
    if (!AllocationCounter::Active()) GTEST_SKIP() << "SKIPPED: allocation counting is not active in this build";
    // The template has no Listener, whose event strings would allocate and spoil the count.
    Pool* pool = Pool::Create(ObjectTemplate("Plain", [](SceneObject&) {}), 24, "Pool_Plain");
    std::vector<SceneObject*> taken;
    // Reserved before the scope opens, so growth of the test's own vector isn't counted against
    // the pool.
    taken.reserve(24);
    AllocationCounter::Scope scope;
    for (int i = 0; i < 24; ++i) taken.push_back(pool->Get());
    for (SceneObject* copy : taken) pool->Return(copy);
    EXPECT_EQ(scope.Allocations(), 0u);
    EXPECT_EQ(pool->InactiveCount(), 24u);
}

TEST_F(PoolTest, AuthoredPoolFillsOnCreation) {
    Pool* pool = R().CreateObject("Pool")->AddComponent<Pool>(Label(), 2);
    EXPECT_EQ(pool->AllCount(), 2u);
}

TEST_F(PoolTest, EmptyPoolMakesAnActiveCopyWithIndexZero) {
    Pool* pool = Pool::Create(Label(), 0, "P");
    SceneObject* copy = pool->Get();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Name(), "Pooled_Label_0");
    EXPECT_TRUE(copy->ActiveSelf());
    EXPECT_EQ(g_events, std::vector<std::string>{"Pooled_Label_0:on+"});
    // The first copy is still out, so the pool is empty again and this call makes a second one.
    EXPECT_NE(pool->Get<Listener>(), nullptr);
}

TEST_F(PoolTest, LastInFirstOutReuseWithoutNewObjects) {
    Pool* pool = Pool::Create(Label(), 3, "P");
    SceneObject* first = pool->Get();
    EXPECT_EQ(first->Name(), "Pooled_Label_2");  // the last ready copy goes first
    // With two other copies ready, getting the same object back five times shows that the latest
    // return is reused first.
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(pool->Return(first));
        EXPECT_EQ(pool->Get(), first);
    }
    EXPECT_EQ(pool->AllCount(), 3u);
    EXPECT_EQ(pool->GetObject().ChildCount(), 3u);
}

TEST_F(PoolTest, ReturnTwiceAnswersFalseWithoutASecondDeactivation) {
    Pool* pool = Pool::Create(Label(), 1, "P");
    SceneObject* copy = pool->Get();
    EXPECT_TRUE(pool->Return(copy));
    EXPECT_FALSE(pool->Return(copy));
    // An object the pool never made is refused in the same way as a copy that is already back.
    EXPECT_FALSE(pool->Return(R().CreateObject("stranger")));
    EXPECT_EQ(g_events, (std::vector<std::string>{"Pooled_Label_0:on+", "Pooled_Label_0:off-"}));
    // Removal also works on a copy lying ready in the pool, and reaches the pool through the
    // element itself.
    EXPECT_TRUE(copy->GetComponent<PoolableElement>()->Remove());
    EXPECT_FALSE(copy->IsAlive());
}

TEST_F(PoolTest, RemoveOfAHandedOutCopyDeactivatesItFirstAndNamesCanRepeat) {
    Pool* pool = Pool::Create(Label(), 0, "P");
    SceneObject* a = pool->Get();
    // Named Pooled_Label_1, as one copy is owned at this point. After the removal below one is
    // owned again, so the next copy gets the same name.
    SceneObject* b = pool->Get();
    g_events.clear();
    EXPECT_TRUE(pool->Remove(a));
    EXPECT_EQ(g_events, std::vector<std::string>{"Pooled_Label_0:off-"});
    EXPECT_FALSE(a->IsAlive());
    // The dead copy is looked at only before the next frame, which may finish its destruction.
    EXPECT_FALSE(pool->Remove(a));
    EXPECT_EQ(pool->AllCount(), 1u);
    Frames(1);
    EXPECT_EQ(pool->Get()->Name(), "Pooled_Label_1");  // {1} counts the copies owned now
    EXPECT_TRUE(b->IsAlive());
}

TEST_F(PoolTest, CopyDestroyedByOtherCodeIsNeverHandedOutAgain) {
    Pool* pool = Pool::Create(Label(), 1, "P");
    SceneObject* ready = &pool->GetObject().Child(0);
    // Goes round the pool, which isn't told. Its ready list still has an entry for this copy, and
    // Get must pass over it and make a new one.
    R().Destroy(ready);
    Frames(1);
    SceneObject* first = pool->Get();
    SceneObject* second = pool->Get();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    EXPECT_TRUE(first->IsAlive());
    EXPECT_EQ(pool->ActiveCount(), 2u);
}

TEST_F(PoolTest, ReturnAllAndRemoveAll) {
    Pool* pool = Pool::Create(Label(), 2, "P");
    pool->Get();
    pool->Get();
    pool->ReturnAll();
    EXPECT_EQ(pool->ActiveCount(), 0u);
    EXPECT_EQ(pool->InactiveCount(), 2u);
    pool->Get();
    // One copy is out and one is ready here, so both kinds have to go.
    pool->RemoveAll();
    EXPECT_EQ(pool->AllCount(), 0u);
    EXPECT_EQ(pool->InactiveCount(), 0u);
    EXPECT_EQ(pool->ActiveCount(), 0u);
}

TEST_F(PoolTest, PoolableElementRaisesItsEvents) {
    Pool* pool = Pool::Create(Label(), 1, "P");
    auto* element = pool->GetObject().Child(0).GetComponent<PoolableElement>();
    int on = 0, off = 0;
    element->OnActivatedEvent.AddUnowned([&] { ++on; });
    element->OnDeactivatedEvent.AddUnowned([&] { ++off; });
    pool->Get();
    EXPECT_TRUE(element->Return());
    // The refused second return must not raise the event again, which is why off stays at 1.
    EXPECT_FALSE(element->Return());
    EXPECT_EQ(on, 1);
    EXPECT_EQ(off, 1);
}

TEST_F(PoolTest, PoolsManagerRegistersPoolsByTypeKey) {
    auto* manager = R().CreateObject("Pools")->AddComponent<AppCore::PoolsManager>(
        std::vector<ObjectTemplate>{TypedTemplate("Coin", "coin"), TypedTemplate("Gem", "gem"), Label()}, 2);
    EXPECT_EQ(manager->AvailableTypes(), (std::vector<std::string>{"coin", "gem"}));
    EXPECT_TRUE(log.ContainsFragment("'Label' has no type key"));

    SceneObject* coin = manager->Get("coin");
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->Name(), "Pooled_Coin_1");
    EXPECT_EQ(manager->GetTemplate("gem").Name(), "Gem");
    EXPECT_NE(manager->Get<Typed>("gem"), nullptr);
    // An unknown key throws, while returning a foreign object below only answers false.
    EXPECT_THROW(manager->Get("nothing"), std::out_of_range);
    EXPECT_TRUE(manager->Return(coin));
    EXPECT_FALSE(manager->Return(coin));
    EXPECT_FALSE(manager->Return(R().CreateObject("untyped")));
    EXPECT_TRUE(manager->Remove(coin));
}

TEST_F(PoolTest, PoolsManagerWithZeroCopiesHoldsNoneAndTellsNoListener) {
    // Has both a key and a Listener: the key is read from a temporary copy, and that copy must not
    // be heard in the events.
    const ObjectTemplate heard("Heard", [](SceneObject& o) {
        o.AddComponent<Typed>("heard");
        o.AddComponent<Listener>();
    });
    auto* manager = R().CreateObject("Pools")->AddComponent<AppCore::PoolsManager>(std::vector<ObjectTemplate>{heard}, 0);
    R().Step(0.02f);  // the throwaway copy the key was read from is gone by now
    EXPECT_EQ(manager->AvailableTypes(), std::vector<std::string>{"heard"});
    EXPECT_TRUE(g_events.empty());
    SceneObject* copy = manager->Get("heard");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(static_cast<Pool*>(copy->GetComponent<PoolableElement>()->Pool())->AllCount(), 1u);  // none was left in it
    EXPECT_EQ(g_events, std::vector<std::string>{"Pooled_Heard_0:on+"});  // only the hand-out asked for
}

TEST_F(PoolTest, PoolsManagerWithChildrenSwitchesItselfOff) {
    SceneObject* host = R().CreateObject("Pools");
    // The child has to exist before the manager is added, since the check runs during
    // AddComponent.
    host->CreateChild("stray");
    auto* manager = host->AddComponent<AppCore::PoolsManager>(std::vector<ObjectTemplate>{TypedTemplate("Coin", "coin")});
    EXPECT_FALSE(manager->Enabled());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Remove all children from this game object: Pools"));
    EXPECT_TRUE(manager->AvailableTypes().empty());
}
