#include "engine/physics/BulletMemory.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <vector>

#include <LinearMath/btAlignedAllocator.h>

namespace Engine {
namespace {

constexpr std::size_t kGrain = 16;       // block sizes step by this, and blocks are aligned to it
constexpr std::size_t kLargest = 1024;   // above this, malloc as usual
constexpr std::size_t kClasses = kLargest / kGrain;
constexpr std::size_t kSlab = 16 * 1024;  // blocks of one size are cut from slabs of this many bytes

struct SizeClass {
    // The free blocks' addresses, last freed on top. Kept apart from the blocks, so that
    // taking or giving one back never reads or writes the block's own (cold) memory; room
    // for every block cut so far, so a free never grows it.
    std::vector<void*> free;
    std::size_t cut = 0;     // blocks cut from slabs so far
    char* cursor = nullptr;  // the uncut rest of the newest slab
    char* end = nullptr;
};

struct Heap {
    Heap() {
        slabs.reserve(512);
        slabClass.reserve(512);
    }
    std::mutex mutex;
    SizeClass classes[kClasses];
    // Slab starts, sorted, with each one's size class: a freed block is ours only when it lies
    // in one of them (Bullet may free blocks it took from malloc before the hooks went in;
    // slabs never overlap those, being live blocks of the same heap).
    std::vector<std::uintptr_t> slabs;
    std::vector<std::uint8_t> slabClass;
    std::size_t freeBlocks = 0;

    void* Allocate(std::size_t size) {
        if (size == 0 || size > kLargest) return std::malloc(size);
        const std::size_t index = (size + kGrain - 1) / kGrain - 1;
        std::lock_guard<std::mutex> lock(mutex);
        SizeClass& c = classes[index];
        if (!c.free.empty()) {
            void* block = c.free.back();
            c.free.pop_back();
            --freeBlocks;
            return block;
        }
        return Cut(index);
    }

    // Precondition: the mutex is held.
    void* Cut(std::size_t index) {
        const std::size_t bytes = (index + 1) * kGrain;
        SizeClass& c = classes[index];
        if (static_cast<std::size_t>(c.end - c.cursor) < bytes) {
            auto* slab = static_cast<char*>(std::malloc(kSlab));  // 16-aligned, as the blocks need
            if (!slab) return nullptr;
            const auto at = reinterpret_cast<std::uintptr_t>(slab);
            const auto pos = std::lower_bound(slabs.begin(), slabs.end(), at);
            slabClass.insert(slabClass.begin() + (pos - slabs.begin()), static_cast<std::uint8_t>(index));
            slabs.insert(pos, at);
            c.cursor = slab;
            c.end = slab + kSlab;
            // Room on the stack for this slab's blocks too, grown by half at least so that a
            // slab seldom costs a second allocation.
            const std::size_t room = c.cut + kSlab / bytes;
            if (c.free.capacity() < room) c.free.reserve(std::max(room, c.free.capacity() * 3 / 2));
        }
        void* block = c.cursor;
        c.cursor += bytes;
        ++c.cut;
        return block;
    }

    void Free(void* pointer) {
        if (!pointer) return;
        const auto at = reinterpret_cast<std::uintptr_t>(pointer);
        {
            std::lock_guard<std::mutex> lock(mutex);
            auto pos = std::upper_bound(slabs.begin(), slabs.end(), at);
            if (pos != slabs.begin() && at - *(pos - 1) < kSlab) {
                SizeClass& c = classes[slabClass[static_cast<std::size_t>(pos - 1 - slabs.begin())]];
                c.free.push_back(pointer);
                ++freeBlocks;
                return;
            }
        }
        std::free(pointer);
    }
};

void ReserveBlocks(Heap& heap, std::size_t request, std::size_t count) {
    if (request == 0 || request > kLargest) return;
    const std::size_t index = (request + kGrain - 1) / kGrain - 1;
    std::lock_guard<std::mutex> lock(heap.mutex);
    SizeClass& c = heap.classes[index];
    while (c.free.size() < count) {
        void* block = heap.Cut(index);
        if (!block) return;
        c.free.push_back(block);
        ++heap.freeBlocks;
    }
    // Room for the addresses of a few more slabs' blocks, so that the slabs play cuts later
    // cost only their own allocation.
    const std::size_t ahead = c.cut + 4 * (kSlab / ((index + 1) * kGrain));
    if (c.free.capacity() < ahead) c.free.reserve(ahead);
}

// Never destroyed: Bullet objects in other statics may be freed after main returns.
Heap& TheHeap() {
    static Heap* heap = new Heap();
    return *heap;
}

void* Allocate(std::size_t size) { return TheHeap().Allocate(size); }
void Free(void* pointer) { TheHeap().Free(pointer); }

// Before main, so that Bullet never mixes blocks of the two allocators in one object's life
// more than the fallback above allows.
const bool g_installed = (BulletMemory::Install(), true);

}  // namespace

void BulletMemory::Install() { btAlignedAllocSetCustom(&Allocate, &Free); }

bool BulletMemory::Installed() { return g_installed; }

std::size_t BulletMemory::ReservedBytes() {
    Heap& heap = TheHeap();
    std::lock_guard<std::mutex> lock(heap.mutex);
    return heap.slabs.size() * kSlab;
}

void BulletMemory::Reserve(std::size_t objectSize, std::size_t count) {
    // Bullet's aligned allocation asks for room for the pointer it keeps and for aligning to 16.
    ReserveBlocks(TheHeap(), objectSize + sizeof(void*) + 15, count);
}

std::size_t BulletMemory::SpareBlocks() {
    Heap& heap = TheHeap();
    std::lock_guard<std::mutex> lock(heap.mutex);
    return heap.freeBlocks;
}

}  // namespace Engine
