#include <gtest/gtest.h>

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
    e.Add([&](int v) {
        calls.push_back(1);
        e.Remove(second);                             // removed during the call: still called this time
        e.Add([&](int) { calls.push_back(9); });      // added during the call: not called this time
        (void)v;
    });
    second = e.Add([&](int) { calls.push_back(2); });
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
    me = e.Add([&] {
        ++self;
        e.Remove(me);
        e.Raise();  // nested: this listener is already gone for it
    });
    e.Add([&] { ++other; });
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
