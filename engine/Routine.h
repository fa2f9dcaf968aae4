#pragma once
#include "engine/Coroutine.h"
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace Engine {

/// What a suspended routine waits for.
struct RoutineWait {
    enum class Kind { None, Frame, Seconds, RealSeconds, Until };
    Kind kind = Kind::None;
    double until = 0.0;                 // game or real time at which a seconds wait ends
    std::function<bool()> predicate;    // for Until
};

/// A resumable routine (C++20 coroutine). Write `Routine Foo() { ...; co_await NextFrame{}; ... }`
/// and start it with Component::StartRoutine. Move-only; owned by the runtime once started.
class Routine {
public:
    struct promise_type {  // NOLINT(readability-identifier-naming): the name the language looks for
        RoutineWait wait;
        std::exception_ptr error;  // what ended the body, reported by the runtime with its owner
        Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : _handle(h) {}
    Routine(Routine&& o) noexcept : _handle(std::exchange(o._handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (_handle) _handle.destroy();
            _handle = std::exchange(o._handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (_handle) _handle.destroy();
    }

    Handle Release() { return std::exchange(_handle, {}); }

private:
    Handle _handle;
};

/// Identifies a started routine for StopRoutine; 0 is none.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

namespace detail {
struct WaitAwaiter {
    RoutineWait wait;
    bool ready = false;
    bool await_ready() const noexcept { return ready; }
    void await_suspend(Routine::Handle h) { h.promise().wait = std::move(wait); }
    void await_resume() const noexcept {}
};
double GameTimeNow();
double RealTimeNow();
}  // namespace detail

/// Waits until the next frame step.
struct NextFrame {
    detail::WaitAwaiter operator co_await() const { return {RoutineWait{RoutineWait::Kind::Frame, 0.0, {}}}; }
};

/// Waits this many seconds of game (scaled) time.
struct WaitSeconds {
    double seconds;
    detail::WaitAwaiter operator co_await() const {
        return {RoutineWait{RoutineWait::Kind::Seconds, detail::GameTimeNow() + seconds, {}}};
    }
};

/// Waits this many seconds of real time, ignoring the time scale.
struct WaitSecondsRealtime {
    double seconds;
    detail::WaitAwaiter operator co_await() const {
        return {RoutineWait{RoutineWait::Kind::RealSeconds, detail::RealTimeNow() + seconds, {}}};
    }
};

/// Waits until the predicate holds; polled once per frame step. Does not wait when it holds already.
struct WaitUntil {
    std::function<bool()> predicate;
    detail::WaitAwaiter operator co_await() const {
        bool now = predicate();
        return {RoutineWait{RoutineWait::Kind::Until, 0.0, now ? std::function<bool()>{} : predicate}, now};
    }
};

}  // namespace Engine
