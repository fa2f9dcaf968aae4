#pragma once
// The coroutine support types, wherever the standard library keeps them: in <coroutine> on the
// desktop's library, still under std::experimental in the web compiler's older one. Routines
// name them through Engine::coro only.
#if __has_include(<coroutine>)
#include <coroutine>
namespace Engine::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace Engine::coro
#elif __has_include(<experimental/coroutine>)
#include <experimental/coroutine>
namespace Engine::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace Engine::coro
#else
#error "This compiler's standard library has no coroutine support"
#endif
