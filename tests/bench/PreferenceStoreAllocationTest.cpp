#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "AllocationCounter.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"

namespace {
namespace fs = std::filesystem;

// The game writes its coins every frame: a coalesced Set of a key that exists, and the store's
// tick, hand-off to the helper thread included, must not allocate on the game thread.
TEST(PreferenceStoreAllocationTest, CoalescedSetsAndTicksOfExistingKeysAllocateNothingOnTheGameThread) {
    if (!AllocationCounter::Active()) GTEST_SKIP() << "allocation counting is not active in this build";
    std::string dir = (fs::temp_directory_path() / "prefs-alloc-XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    Engine::LogCapture log;
    {
        auto store = Engine::PreferenceStore::OpenFile(dir + "/prefs.sqlite");
        ASSERT_TRUE(store->IsPersistent());
        // Keys longer than a short string, and a string value, made once beforehand.
        const char* money = "AudioSettingsManager.Money.Balance";
        const char* height = "AudioSettingsManager.Height.Best";
        const char* board = "AudioSettingsManager.Board.Layout";
        auto write = [&](int i) {
            store->SetInt(money, i, Engine::PrefWrite::Coalesced);
            store->SetFloat(height, static_cast<float>(i), Engine::PrefWrite::Coalesced);
            store->SetString(board, i % 2 ? "4,3,3,0,0,0" : "4,3,3,1,0,0", Engine::PrefWrite::Coalesced);
        };
        write(0);
        store->WriteSoon();  // the helper's queue gets its nodes
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        store->Tick();

        int batches = 0;
        store->SetOnFileWritten([&batches] { ++batches; });
        AllocationCounter::Scope scope;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(2300);
        for (int i = 1; std::chrono::steady_clock::now() < end; ++i) {
            write(i);
            store->Tick();
            if (i % 64 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(scope.Allocations(), 0u);
        EXPECT_GE(batches, 1) << "no batch was handed over and written while counting";
        store->Flush();
        EXPECT_FALSE(store->HasPendingWrites());
    }
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u);
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
