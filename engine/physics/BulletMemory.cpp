#include "engine/physics/BulletMemory.h"

#include <cstdint>
#include <cstdlib>
#include <mutex>

#include <LinearMath/btAlignedAllocator.h>

namespace Engine {
namespace {
constexpr std::size_t kStep = 16, kClasses = 64;  // lists for 16 .. 1024 bytes

// Each block starts with its size class (0: a large block, freed to the heap), padded to keep
// the payload 16-byte aligned as Bullet's own aligner expects of malloc.
struct alignas(16) Header {
    std::size_t sizeClass;
};
struct FreeBlock {
    FreeBlock* next;
};

struct Lists {
    std::mutex lock;
    FreeBlock* spare[kClasses] = {};
    std::size_t spareBlocks = 0, spareBytes = 0;
};
Lists& TheLists() {
    // Never destroyed: Bullet objects owned by other statics may be freed after main returns.
    static Lists* lists = new Lists;
    return *lists;
}

void* Allocate(std::size_t size) {
    const std::size_t sizeClass = size == 0 ? 1 : (size + kStep - 1) / kStep;
    if (sizeClass > kClasses) {
        auto* h = static_cast<Header*>(std::malloc(sizeof(Header) + size));
        if (!h) return nullptr;
        h->sizeClass = 0;
        return h + 1;
    }
    Lists& lists = TheLists();
    {
        std::lock_guard<std::mutex> hold(lists.lock);
        if (FreeBlock* b = lists.spare[sizeClass - 1]) {
            lists.spare[sizeClass - 1] = b->next;
            --lists.spareBlocks;
            lists.spareBytes -= sizeClass * kStep;
            return b;
        }
    }
    auto* h = static_cast<Header*>(std::malloc(sizeof(Header) + sizeClass * kStep));
    if (!h) return nullptr;
    h->sizeClass = sizeClass;
    return h + 1;
}

void Release(void* p) {
    if (!p) return;
    Header* h = static_cast<Header*>(p) - 1;
    if (h->sizeClass == 0) {
        std::free(h);
        return;
    }
    Lists& lists = TheLists();
    std::lock_guard<std::mutex> hold(lists.lock);
    auto* b = static_cast<FreeBlock*>(p);
    b->next = lists.spare[h->sizeClass - 1];
    lists.spare[h->sizeClass - 1] = b;
    ++lists.spareBlocks;
    lists.spareBytes += h->sizeClass * kStep;
}

// Before main, so that no Bullet block is made by another allocator than the one freeing it.
const bool g_installed = [] {
    TheLists();
    btAlignedAllocSetCustom(Allocate, Release);
    return true;
}();
}  // namespace

namespace BulletMemory {
std::size_t SpareBlocks() {
    std::lock_guard<std::mutex> hold(TheLists().lock);
    return TheLists().spareBlocks;
}
std::size_t SpareBytes() {
    std::lock_guard<std::mutex> hold(TheLists().lock);
    return TheLists().spareBytes;
}
bool Installed() { return g_installed; }
}  // namespace BulletMemory

}  // namespace Engine
