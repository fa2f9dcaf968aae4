#pragma once
#include <cstddef>

/// Counts heap allocations made by this benchmark binary (global operator new is replaced in
/// AllocationCounter.cpp). Read the difference around the code being measured.
namespace AllocationCounter {
std::size_t Count();
}
