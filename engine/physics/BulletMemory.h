#pragma once
#include <cstddef>

namespace Engine {

/// Bullet's heap, recycled. Blocks of up to 1 KiB that Bullet frees (collision objects, shapes,
/// broadphase proxies, tree nodes, pair tables, contact algorithms) are kept in per-size free
/// lists for its next allocation of that size, so colliders leaving and joining the world
/// during play (a mountain chunk taken down, another put up) and the pairs a climb makes and
/// drops every step stop touching the heap once warm. Larger blocks go to
/// malloc as before. Installed for the whole process before main (PhysicsWorld makes sure);
/// the small blocks are never handed back to the system. Thread-safe.
class BulletMemory {
public:
    /// Routes Bullet through the free lists (again: idempotent).
    static void Install();
    /// True once Bullet allocates through the lists (from before main on).
    static bool Installed();
    /// Bytes taken from the system for small blocks so far (in use or free).
    static std::size_t ReservedBytes();
    /// Small blocks waiting in the free lists.
    static std::size_t SpareBlocks();
    /// Makes sure at least `count` blocks for Bullet objects of `objectSize` bytes wait in the
    /// free lists (as Bullet asks for them: aligned, with its bookkeeping), cutting new ones
    /// as needed. Nothing happens for objects too large to be recycled.
    static void Reserve(std::size_t objectSize, std::size_t count);
};

}  // namespace Engine
