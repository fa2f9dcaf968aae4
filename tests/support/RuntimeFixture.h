#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Log.h"
#include "engine/Runtime.h"

/// A fresh headless runtime per test: in-memory preference store, fixed seed, captured log.
class RuntimeFixture : public ::testing::Test {
protected:
    RuntimeFixture();
    ~RuntimeFixture() override;

    Engine::Runtime& R() { return *runtime; }
    /// Steps n frames of 1/60 s.
    void Frames(int n, float dt = 1.0f / 60.0f) { runtime->StepFrames(n, dt); }
    /// Steps enough 1/60 s frames to cover this many seconds.
    void Seconds(double s);

    /// Ends the runtime and starts a new one with the same options (seed, preference store).
    /// Whatever the test set up on the old runtime (resources, objects) is gone.
    Engine::Runtime& Relaunch();
    /// Keeps the preference store in a file of this test's own (removed after the test), so
    /// it survives Relaunch(); relaunches at once onto it.
    Engine::Runtime& UseStoreFile();

    Engine::LogCapture log;
    Engine::Runtime::Options options;
    std::unique_ptr<Engine::Runtime> runtime;

private:
    void RemoveStoreFile() const;
};
