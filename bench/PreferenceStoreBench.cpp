// Latency of single writes to the save file, the way the game writes it: an int or a float on one
// of a few dozen keys per Set (money on every hold, board places, upgrades). 100,000 writes to a
// file store in a temporary folder; the journal is folded back into the file on the store's
// helper thread meanwhile. Reports the 50th, 99th and 99.9th percentile and the worst Set, the
// game thread's heap allocations per Set, and the largest the journal file grew.
// Now: each Set reaches the file before it returns. Coalesced: each Set is followed by the
// store's Tick, as a frame of the game does; the batches go to the file on the helper thread.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"

namespace {
constexpr int kWrites = 100000;
constexpr int kKeys = 40;

void BM_PreferenceStoreSetLatency(benchmark::State& state) {
    const auto when = state.range(0) == 0 ? Engine::PrefWrite::Now : Engine::PrefWrite::Coalesced;
    namespace fs = std::filesystem;
    std::string dir = (fs::temp_directory_path() / "prefs-bench-XXXXXX").string();
    if (!mkdtemp(dir.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    std::vector<std::string> keys;
    for (int k = 0; k < kKeys; ++k) keys.push_back("key" + std::to_string(k));
    std::vector<double> micros(kWrites);
    bool failed = false;
    std::size_t allocations = 0;
    std::uintmax_t largestJournal = 0;
    const std::filesystem::path journal = dir + "/prefs.sqlite-wal";
    for (auto _ : state) {
        auto store = Engine::PreferenceStore::OpenFile(dir + "/prefs.sqlite");
        for (const std::string& key : keys) store->SetInt(key, 0);  // the keys exist, as in play
        const std::size_t allocationsBefore = AllocationCounter::ThreadCount();
        std::size_t probeAllocations = 0;
        for (int i = 0; i < kWrites; ++i) {
            const std::string& key = keys[static_cast<size_t>(i % kKeys)];
            const auto start = std::chrono::steady_clock::now();
            const bool written = i % 4 == 3 ? store->SetFloat(key, static_cast<float>(i) * 0.5f, when)
                                            : store->SetInt(key, i, when);
            if (when == Engine::PrefWrite::Coalesced) store->Tick();
            const auto end = std::chrono::steady_clock::now();
            failed = failed || !written;
            micros[static_cast<size_t>(i)] = std::chrono::duration<double, std::micro>(end - start).count();
            if (i % 256 == 0) {
                const std::size_t before = AllocationCounter::ThreadCount();
                std::error_code ec;
                largestJournal = std::max(largestJournal, std::filesystem::file_size(journal, ec));
                probeAllocations += AllocationCounter::ThreadCount() - before;  // not the store's
            }
        }
        allocations = AllocationCounter::ThreadCount() - allocationsBefore - probeAllocations;
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    if (failed) {
        state.SkipWithError("a write did not reach the file");
        return;
    }
    std::sort(micros.begin(), micros.end());
    auto at = [&](double quantile) { return micros[static_cast<size_t>(quantile * (kWrites - 1))]; };
    state.counters["p50_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
    state.counters["p99.9_us"] = at(0.999);
    state.counters["worst_us"] = micros.back();
    state.counters["allocs_per_set"] = static_cast<double>(allocations) / kWrites;
    state.counters["journal_peak_KiB"] = static_cast<double>(largestJournal) / 1024.0;
}
BENCHMARK(BM_PreferenceStoreSetLatency)
    ->ArgName("coalesced")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
}  // namespace
