// Plays the GameFrameHeadless climb (seed 7, six climbers, a tap every tenth frame) and reports
// the frames that put up a mountain chunk, with the frames around them, so a profiler can be
// pointed at just those frames. The climb is the same on every run, so a first run lists the
// chunk frames and a second run, under `perf record --control`, switches the profiler on for
// them only:
//   chunk_frame_probe 30000 > frames.txt                   (lists "chunk <frame> <ms>" lines)
//   perf record -D -1 --control fifo:ctl,ack -- chunk_frame_probe 30000 frames.txt ctl ack
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "app/Autoplayer.h"
#include "engine/Runtime.h"
#include "game/climbers/UnitsMovementController.h"
#include "game/flow/LevelManager.h"
#include "game/flow/MountainController.h"
#include "web/StepProbe.h"

namespace {
struct PerfControl {
    std::FILE* ctl = nullptr;
    std::FILE* ack = nullptr;
    void Say(const char* what) {
        if (!ctl) return;
        std::fprintf(ctl, "%s\n", what);
        std::fflush(ctl);
        char line[16];
        if (ack && !std::fgets(line, sizeof line, ack)) ack = nullptr;
    }
};
}  // namespace

int main(int argc, char** argv) {
    const long frames = argc > 1 ? std::stol(argv[1]) : 30000;
    std::set<long> profiled;
    if (argc > 2) {
        std::ifstream in(argv[2]);
        std::string kind;
        long frame;
        double ms;
        while (in >> kind >> frame >> ms)
            if (kind == "chunk") profiled.insert(frame);
    }
    PerfControl perf;
    if (argc > 4) {
        perf.ctl = std::fopen(argv[3], "w");
        perf.ack = std::fopen(argv[4], "r");
    }
    Engine::Runtime runtime(StepProbe::HeadlessOptions());
    Autoplayer player(runtime, {});
    StepProbe::LoadGame(runtime);
    if (!StepProbe::StartSixClimbers(runtime, player)) {
        std::fprintf(stderr, "no level with six places\n");
        return 1;
    }
    Engine::Ref<Game::MountainController> mountain;
    auto placed = [&]() -> std::tuple<float, const void*> {
        if (!mountain) mountain = runtime.FindComponent<Game::MountainController>();
        if (!mountain) return {0.0f, nullptr};
        return {mountain->LastChunkEndPos(), static_cast<const void*>(mountain->SpawnedFinishChunk())};
    };
    std::vector<double> steady;
    long after = -1;  // frames since the last chunk frame, reported for the next few
    for (long frame = 0; frame < frames; ++frame) {
        if (!StepProbe::Playing()) {
            if (!(player.Restart() && StepProbe::StartSixClimbers(runtime, player))) return 1;
            mountain = nullptr;
            after = -1;
        }
        const auto before = placed();
        const bool profile = profiled.count(frame) != 0;
        if (profile) perf.Say("enable");
        const auto start = std::chrono::steady_clock::now();
        if (frame % 10 == 0) Game::LevelManager::Instance()->UnitsMovementController()->SpeedUp();
        runtime.Step(Autoplayer::kStep);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (profile) perf.Say("disable");
        if (!StepProbe::Playing()) continue;
        if (placed() != before) {
            std::printf("chunk %ld %.4f\n", frame, ms);
            after = 0;
        } else {
            steady.push_back(ms);
            if (after >= 0 && ++after <= 3) std::printf("after%ld %ld %.4f\n", after, frame, ms);
        }
    }
    std::sort(steady.begin(), steady.end());
    if (!steady.empty()) std::printf("median %ld %.4f\n", static_cast<long>(steady.size()), steady[steady.size() / 2]);
    return 0;
}
