#pragma once
#include <cstddef>

namespace Engine {

/// Bullet's memory, kept for reuse: freed blocks wait in lists by size (16-byte steps up to
/// 1 KiB) and are handed out again, so the broadphase's nodes, pair tables and contact
/// algorithms that a climb makes and drops every step, and the colliders of each new chunk,
/// cost no heap allocation once the world has been at that size. Larger blocks go straight to
/// the heap. Installed before main (Bullet's blocks must all come from one allocator), for
/// every Bullet world of the process; thread-safe.
namespace BulletMemory {
/// Blocks waiting for reuse, and the bytes they hold (for tests and diagnostics).
std::size_t SpareBlocks();
std::size_t SpareBytes();
/// True when Bullet allocates through these lists.
bool Installed();
}  // namespace BulletMemory

}  // namespace Engine
