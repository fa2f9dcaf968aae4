#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <thread>

#include "AllocationCounter.h"

namespace {

struct AllocCase {
    const char* name;
    std::function<void()> allocate;
};

// volatile sinks keep the optimiser from pairing a malloc with its free and dropping both.
void* volatile g_sink = nullptr;

TEST(AllocationCounterTest, CountsEveryAllocationFunction) {
    ASSERT_TRUE(AllocationCounter::Active()) << "allocation counting is not active in this build";
    const AllocCase cases[] = {
        {"malloc", [] { g_sink = std::malloc(24); std::free(g_sink); }},
        {"calloc", [] { g_sink = std::calloc(3, 8); std::free(g_sink); }},
        {"realloc", [] {
             void* p = std::realloc(nullptr, 8);  // realloc of null is an allocation
             g_sink = p;
             std::free(g_sink);
         }},
        {"aligned_alloc", [] { g_sink = std::aligned_alloc(64, 128); std::free(g_sink); }},
        {"posix_memalign", [] {
             void* p = nullptr;
             ASSERT_EQ(posix_memalign(&p, 64, 128), 0);
             g_sink = p;
             std::free(g_sink);
         }},
        {"operator new", [] {
             int* p = new int(3);
             g_sink = p;
             delete static_cast<int*>(g_sink);
         }},
        {"operator new[]", [] {
             char* p = new char[40];
             g_sink = p;
             delete[] static_cast<char*>(g_sink);
         }},
        {"make_shared", [] { auto p = std::make_shared<int>(5); g_sink = p.get(); }},
    };
    for (const AllocCase& c : cases) {
        AllocationCounter::Scope scope;
        c.allocate();
        EXPECT_GE(scope.Allocations(), 1u) << c.name << " was not counted";
    }
}

TEST(AllocationCounterTest, FreeAndAllocationFreeCodeCountNothing) {
    void* p = std::malloc(32);
    AllocationCounter::Scope scope;
    std::free(p);
    int local[16] = {};
    g_sink = local;
    EXPECT_EQ(scope.Allocations(), 0u);
}

TEST(AllocationCounterTest, ThreadCountLeavesOutOtherThreads) {
    AllocationCounter::Scope scope;
    const std::size_t allBefore = AllocationCounter::Count();
    std::thread other([] {
        for (int i = 0; i < 50; ++i) {
            g_sink = new int(i);
            delete static_cast<int*>(g_sink);
        }
    });
    other.join();
    // Starting a thread may allocate on this thread (its state block); the other thread's
    // fifty allocations must not show up here, but must in the total.
    EXPECT_LT(scope.Allocations(), 50u);
    EXPECT_GE(AllocationCounter::Count() - allBefore, 50u);
}

}  // namespace
