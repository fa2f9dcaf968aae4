// Latency of single writes to the save file, the way the game writes it: an int or a float on one
// of a few dozen keys per Set (money on every hold, board places, upgrades). 100,000 writes to a
// file store in a temporary folder; the journal is folded back into the file on the store's
// helper thread meanwhile. Reports the 50th, 99th and 99.9th percentile and the worst Set.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/PreferenceStore.h"

namespace {
constexpr int kWrites = 100000;
constexpr int kKeys = 40;

void BM_PreferenceStoreSetLatency(benchmark::State& state) {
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
    for (auto _ : state) {
        auto store = Engine::PreferenceStore::OpenFile(dir + "/prefs.sqlite");
        for (int i = 0; i < kWrites; ++i) {
            const std::string& key = keys[static_cast<size_t>(i % kKeys)];
            const auto start = std::chrono::steady_clock::now();
            const bool written = i % 4 == 3 ? store->SetFloat(key, static_cast<float>(i) * 0.5f) : store->SetInt(key, i);
            const auto end = std::chrono::steady_clock::now();
            failed = failed || !written;
            micros[static_cast<size_t>(i)] = std::chrono::duration<double, std::micro>(end - start).count();
        }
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
}
BENCHMARK(BM_PreferenceStoreSetLatency)->Unit(benchmark::kMillisecond)->Iterations(1);
}  // namespace
