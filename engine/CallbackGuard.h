#pragma once
#include <exception>
#include <string_view>

namespace Engine {

class EngineObject;

namespace detail {
void ReportCallbackFailure(const EngineObject* owner, std::string_view kind, const char* what) noexcept;
void ReportCallbackFailure(std::string_view name, std::string_view kind, const char* what) noexcept;
}  // namespace detail

/// Runs one callback the runtime makes on someone's behalf (a component hook, an event listener,
/// a routine, a tween or animation callback, a template build). An exception escaping it is
/// logged as "<kind> failed on '<object name>': <what>" and swallowed, so one faulty callback
/// never ends the frame step for everyone else. `owner` names the object (a component is named
/// after its scene object); null logs without a name. Returns false when the callback threw.
/// Callers that raised a depth or opened a bracket before calling must close it either way.
template <class F>
bool RunGuarded(const EngineObject* owner, std::string_view kind, F&& call) noexcept {
    try {
        call();
        return true;
    } catch (const std::exception& e) {
        detail::ReportCallbackFailure(owner, kind, e.what());
    } catch (...) {
        detail::ReportCallbackFailure(owner, kind, "unknown error");
    }
    return false;
}

/// The same for a callback whose owner is not an engine object: `name` is logged as its name.
template <class F>
bool RunGuardedNamed(std::string_view name, std::string_view kind, F&& call) noexcept {
    try {
        call();
        return true;
    } catch (const std::exception& e) {
        detail::ReportCallbackFailure(name, kind, e.what());
    } catch (...) {
        detail::ReportCallbackFailure(name, kind, "unknown error");
    }
    return false;
}

}  // namespace Engine
