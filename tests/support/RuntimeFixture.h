#pragma once
#include <gtest/gtest.h>

#include <memory>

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

    Engine::LogCapture log;
    std::unique_ptr<Engine::Runtime> runtime;
};
