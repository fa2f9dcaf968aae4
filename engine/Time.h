#pragma once

namespace Engine {

/// The runtime clock. All values in seconds. Owned by the Runtime; read through Runtime::GetTime().
class Time {
public:
    /// Scaled frame time; inside a physics step, the fixed step.
    float DeltaTime() const { return _inFixedStep ? _fixedDeltaTime : _deltaTime; }
    /// Frame time ignoring the time scale.
    float UnscaledDeltaTime() const { return _unscaledDeltaTime; }
    float FixedDeltaTime() const { return _fixedDeltaTime; }
    void SetFixedDeltaTime(float seconds) { _fixedDeltaTime = seconds; }
    /// Game time: the sum of scaled frame times.
    double GameTime() const { return _gameTime; }
    /// Real time since the runtime started; headless it advances with the step, not the clock.
    double RealTime() const { return _realTime; }
    float TimeScale() const { return _timeScale; }
    /// Negative scales count as 0. A non-finite one is refused with a warning (NaN would make
    /// game time and the physics step NaN for good).
    void SetTimeScale(float scale);
    int TargetFrameRate() const { return _targetFrameRate; }
    void SetTargetFrameRate(int fps) { _targetFrameRate = fps; }
    /// Frame steps completed so far (0 during the first one).
    long long FrameCount() const { return _frameCount; }
    bool InFixedStep() const { return _inFixedStep; }

private:
    friend class Runtime;
    float _deltaTime = 0.0f;
    float _unscaledDeltaTime = 0.0f;
    float _fixedDeltaTime = 0.02f;
    double _gameTime = 0.0;
    double _realTime = 0.0;
    double _fixedAccumulator = 0.0;
    float _timeScale = 1.0f;
    int _targetFrameRate = -1;
    long long _frameCount = 0;
    bool _inFixedStep = false;
};

}  // namespace Engine
