#pragma once
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Engine {

/// Registers a reset for a static of the game or its services, so no state leaks from one
/// runtime (or test) into the next. Declare one at namespace scope next to the static it resets.
///
/// Prefer the variable form, `StaticReset g_reset(g_instance);` (or with the value to reset to):
/// a new runtime sets the variable to that value, and when that runtime ends it puts back the
/// value the variable had before, so ending a nested runtime leaves the outer one's statics as
/// they were. The function form runs its reset when a runtime is created and when the last
/// runtime ends (a nested one cannot know what to put back).
class StaticReset {
public:
    explicit StaticReset(std::function<void()> reset);
    template <class T>
    explicit StaticReset(T& variable, T initial = T{})
        : StaticReset([&variable, initial] { variable = initial; },
                      [&variable]() -> std::function<void()> {
                          return [&variable, saved = variable] { variable = saved; };
                      }) {}

    /// What a runtime keeps to put the statics back when it ends.
    class Scope {
    public:
        Scope() = default;
        Scope(Scope&&) noexcept = default;
        Scope& operator=(Scope&&) noexcept = default;

    private:
        friend class StaticReset;
        std::vector<std::function<void()>> _restores;  // in registration order
        std::vector<bool> _saved;                      // per registration: restored from the scope
    };

    /// Resets every static (for a new runtime) and returns what puts them back.
    static Scope Enter();
    /// Puts back what Enter saved; `last` is true when no other runtime remains.
    static void Leave(Scope scope, bool last);
    /// Runs every reset, without saving anything.
    static void RunAll();

private:
    StaticReset(std::function<void()> reset, std::function<std::function<void()>()> save);
};

}  // namespace Engine
