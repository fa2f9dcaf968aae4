#include "AllocationCounter.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <execinfo.h>
#include <unistd.h>

namespace {
std::atomic<std::size_t> g_allocations{0};
// Initial-exec TLS never allocates on access, so it is safe inside malloc itself.
thread_local std::size_t t_allocations __attribute__((tls_model("initial-exec"))) = 0;

// Backtraces of the calling thread's allocations while tracing (a fixed buffer: nothing is
// allocated to record them; backtrace() itself is warmed before tracing starts).
constexpr int kTraceDepth = 14, kTraceSlots = 64;
thread_local bool t_tracing __attribute__((tls_model("initial-exec"))) = false;
thread_local bool t_inTrace __attribute__((tls_model("initial-exec"))) = false;
void* g_traces[kTraceSlots][kTraceDepth];
int g_traceDepths[kTraceSlots];
int g_traceCount = 0;

void Counted() {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    ++t_allocations;
    if (t_tracing && !t_inTrace && g_traceCount < kTraceSlots) {
        t_inTrace = true;
        g_traceDepths[g_traceCount] = backtrace(g_traces[g_traceCount], kTraceDepth);
        ++g_traceCount;
        t_inTrace = false;
    }
}
}  // namespace

void AllocationCounter::StartTrace() {
    void* warm[2];
    t_inTrace = true;
    backtrace(warm, 2);  // loads the unwinder, which allocates once
    t_inTrace = false;
    g_traceCount = 0;
    t_tracing = true;
}

int AllocationCounter::StopTrace(bool print) {
    t_tracing = false;
    if (print)
        for (int i = 0; i < g_traceCount; ++i) {
            static const char kSep[] = "--- allocation\n";
            (void)!write(2, kSep, sizeof kSep - 1);
            backtrace_symbols_fd(g_traces[i] + 2, g_traceDepths[i] - 2, 2);
        }
    return g_traceCount;
}

std::size_t AllocationCounter::Count() { return g_allocations.load(std::memory_order_relaxed); }
std::size_t AllocationCounter::ThreadCount() { return t_allocations; }

bool AllocationCounter::Active() {
    static const bool active = [] {
        // Called through volatile pointers so the optimiser cannot drop the pair.
        void* (*volatile allocate)(std::size_t) = std::malloc;
        void (*volatile release)(void*) = std::free;
        const std::size_t before = ThreadCount();
        release(allocate(16));
        return ThreadCount() != before;
    }();
    return active;
}

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer owns malloc; it calls a hook for every allocation it hands out.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                                          void (*free_hook)(const volatile void*));
namespace {
void OnMalloc(const volatile void*, std::size_t) { Counted(); }
void OnFree(const volatile void*) {}
[[maybe_unused]] const int g_hooks = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
}  // namespace
#else
// The program's own malloc family takes precedence over libc's for every caller outside libc
// (libstdc++'s operator new included); each forwards to glibc's allocator, so libc's free and
// malloc_usable_size stay right for every block.
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);

void* malloc(std::size_t size) noexcept {
    Counted();
    return __libc_malloc(size);
}
void* calloc(std::size_t n, std::size_t size) noexcept {
    Counted();
    return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t size) noexcept {
    Counted();
    return __libc_realloc(p, size);
}
void* memalign(std::size_t alignment, std::size_t size) noexcept {
    Counted();
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
    Counted();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) noexcept {
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
    Counted();
    void* p = __libc_memalign(alignment, size);
    if (!p && size) return ENOMEM;
    *out = p;
    return 0;
}
}
#endif
