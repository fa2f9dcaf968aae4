#include "RuntimeFixture.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>

#include "engine/ui/CanvasSystem.h"

namespace {
// Tests make a runtime each: they copy one painted sprite atlas instead of painting it again.
const bool g_keepPaintedAtlas = (Engine::CanvasSystem::KeepPaintedAtlas(true), true);
}  // namespace

RuntimeFixture::RuntimeFixture() {
    options.headless = true;
    options.seed = 12345;
    runtime = std::make_unique<Engine::Runtime>(options);
}

RuntimeFixture::~RuntimeFixture() {
    runtime.reset();
    RemoveStoreFile();
}

void RuntimeFixture::Seconds(double s) { Frames(static_cast<int>(std::ceil(s * 60.0 - 1e-6))); }

Engine::Runtime& RuntimeFixture::Relaunch() {
    // The old runtime ends before the new one starts, as when the game is closed and opened.
    runtime.reset();
    runtime = std::make_unique<Engine::Runtime>(options);
    return *runtime;
}

Engine::Runtime& RuntimeFixture::UseStoreFile() {
    if (options.prefsPath.empty()) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "store";
        for (char& ch : name)
            if (ch == '/') ch = '_';
        options.prefsPath = ::testing::TempDir() + "ropeteam_" + name + "_" + std::to_string(::getpid()) + ".sqlite";
        RemoveStoreFile();
    }
    return Relaunch();
}

void RuntimeFixture::RemoveStoreFile() const {
    if (options.prefsPath.empty()) return;
    for (const char* suffix : {"", "-wal", "-shm"}) std::remove((options.prefsPath + suffix).c_str());
}
