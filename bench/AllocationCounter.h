#pragma once
#include <cstddef>

/// Counts heap allocations made by the binary that links the `alloc_counter` library: every
/// malloc, calloc, realloc, aligned_alloc, posix_memalign and memalign call, and so every
/// operator new too (it allocates through malloc). In a sanitizer build the sanitizer's
/// allocator reports them instead. Allocations libc makes internally (inside fopen and the
/// like) are not seen. Read the difference around the code being measured.
namespace AllocationCounter {
/// Allocations by all threads since the start of the program.
std::size_t Count();
/// Allocations by the calling thread only: use this where other threads (a device's mixing
/// thread, a test runner) may allocate at the same time.
std::size_t ThreadCount();
/// True when this build really counts (checked once by making an allocation); a test that
/// relies on the counter skips loudly when it is false.
bool Active();

/// Records the backtraces of the calling thread's next allocations (up to 64), for finding
/// where a frame allocates; StopTrace prints them to stderr when print is true (resolve the
/// addresses with addr2line) and returns how many were recorded.
void StartTrace();
int StopTrace(bool print);

/// Allocations by the calling thread since construction.
class Scope {
public:
    Scope() : start_(ThreadCount()) {}
    std::size_t Allocations() const { return ThreadCount() - start_; }

private:
    std::size_t start_;
};
}  // namespace AllocationCounter
