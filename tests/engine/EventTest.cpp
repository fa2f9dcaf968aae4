#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "RuntimeFixture.h"
#include "engine/Event.h"

using namespace Engine;

namespace {
struct Listener : Component {
    std::vector<int>* log = nullptr;
    int tag = 0;
    void OnValue(int v) { log->push_back(tag * 100 + v); }
};
using EventTest = RuntimeFixture;
}  // namespace

TEST_F(EventTest, CallsInSubscriptionOrderOverTheListAsRaised) {
    Event<int> e;
    std::vector<int> calls;
    ListenerId second = 0;
    e.AddUnowned([&](int v) {
        calls.push_back(1);
        e.Remove(second);                             // removed during the call: still called this time
        e.AddUnowned([&](int) { calls.push_back(9); });      // added during the call: not called this time
        (void)v;
    });
    second = e.AddUnowned([&](int) { calls.push_back(2); });
    e.Raise(5);
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    calls.clear();
    e.Raise(5);
    EXPECT_EQ(calls, (std::vector<int>{1, 9}));
}

TEST_F(EventTest, ListenerMayRemoveItselfAndNestedRaisesSeeTheirOwnSnapshot) {
    Event<> e;
    int self = 0, other = 0;
    ListenerId me = 0;
    me = e.AddUnowned([&] {
        ++self;
        e.Remove(me);
        e.Raise();  // nested: this listener is already gone for it
    });
    e.AddUnowned([&] { ++other; });
    e.Raise();
    EXPECT_EQ(self, 1);
    EXPECT_EQ(other, 2);  // once from the nested raise, once from the outer
    EXPECT_EQ(e.Count(), 1u);
}

TEST_F(EventTest, RemoveByIdentityAndDestroyedComponentsAreSkipped) {
    Event<int> e;
    std::vector<int> calls;
    auto* a = R().CreateObject("a")->AddComponent<Listener>();
    auto* b = R().CreateObject("b")->AddComponent<Listener>();
    a->log = b->log = &calls;
    a->tag = 1;
    b->tag = 2;
    e.Add(a, &Listener::OnValue);
    e.Add(b, &Listener::OnValue);
    e.Add(a, &Listener::OnValue);

    EXPECT_TRUE(e.Remove(a, &Listener::OnValue));  // first subscription only
    e.Raise(3);
    EXPECT_EQ(calls, (std::vector<int>{203, 103}));

    calls.clear();
    R().Destroy(&b->GetObject());
    Frames(1);  // b is freed; the event must not reach it
    e.Raise(4);
    EXPECT_EQ(calls, (std::vector<int>{104}));
    EXPECT_EQ(e.Count(), 1u);
}

namespace {
// A plain object the engine does not track, listening with member functions.
struct Plain {
    int heard = 0;
    void OnValue(int) { ++heard; }
    void OnOther(int) { heard += 10; }
};
}  // namespace

TEST_F(EventTest, BoundListenersAreDroppedOnceTheirOwnerIsDestroyed) {
    // A long-lived event (a service that survives scene loads) with a listener bound to a
    // scene component: after the component dies nothing calls it and its capture is released.
    Event<int> e;
    auto sentinel = std::make_shared<int>(0);
    auto* c = R().CreateObject("listener")->AddComponent<Listener>();
    e.Add(c, [sentinel](int v) { *sentinel += v; });
    EXPECT_EQ(sentinel.use_count(), 2);

    R().Destroy(&c->GetObject());
    Frames(1);
    e.Raise(5);
    EXPECT_EQ(*sentinel, 0);
    EXPECT_EQ(sentinel.use_count(), 1);  // dropped from the list, not only skipped

    // Subscribing again and again from new owners never grows the list past the live ones.
    for (int i = 0; i < 3; ++i) {
        auto* next = R().CreateObject("again")->AddComponent<Listener>();
        e.Add(next, [sentinel](int) {});
        R().Destroy(&next->GetObject());
        Frames(1);
    }
    e.AddUnowned([](int) {});  // adding compacts too, even without a raise
    EXPECT_EQ(sentinel.use_count(), 1);

    // A missing or dying owner adds nothing.
    auto* dying = R().CreateObject("dying")->AddComponent<Listener>();
    R().Destroy(dying);
    EXPECT_EQ(e.Add(dying, [sentinel](int) {}), 0u);
    EXPECT_EQ(e.Add(static_cast<const EngineObject*>(nullptr), [](int) {}), 0u);
}

TEST_F(EventTest, RemoveAllTakesEverythingAnOwnerAdded) {
    Event<int> e;
    std::vector<int> calls;
    auto* a = R().CreateObject("a")->AddComponent<Listener>();
    auto* b = R().CreateObject("b")->AddComponent<Listener>();
    a->log = b->log = &calls;
    a->tag = 1;
    b->tag = 2;
    e.Add(a, &Listener::OnValue);
    e.Add(a, [&](int v) { calls.push_back(v); });
    e.Add(b, &Listener::OnValue);
    Plain plain;
    e.AddUnowned(&plain, &Plain::OnValue);
    e.AddUnowned(&plain, &Plain::OnOther);

    EXPECT_EQ(e.RemoveAll(a), 2u);
    EXPECT_EQ(e.RemoveAll(&plain), 2u);
    e.Raise(7);
    EXPECT_EQ(calls, (std::vector<int>{207}));
    EXPECT_EQ(plain.heard, 0);
    EXPECT_EQ(e.Count(), 1u);
}

TEST_F(EventTest, ThrowingListenerIsLoggedAndTheOthersStillRun) {
    Event<int> e;
    std::vector<int> calls;
    auto* c = R().CreateObject("panel")->AddComponent<Listener>();
    e.Add(c, [](int) { throw std::runtime_error("bad value"); });
    e.AddUnowned([](int) { throw 42; });
    auto sentinel = std::make_shared<int>(0);
    const ListenerId last = e.AddUnowned([&, sentinel](int v) { calls.push_back(v); });

    EXPECT_NO_THROW(e.Raise(3));
    EXPECT_EQ(calls, (std::vector<int>{3}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Event listener failed on 'panel': bad value"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Event listener failed: unknown error"));

    // The raise ended properly: a removal takes effect (and frees the capture) at once.
    EXPECT_TRUE(e.Remove(last));
    EXPECT_EQ(sentinel.use_count(), 1);
}
