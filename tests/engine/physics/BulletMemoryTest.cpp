#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

#include <LinearMath/btAlignedAllocator.h>

#include "AllocationCounter.h"
#include "RuntimeFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BulletMemory.h"
#include "engine/physics/PhysicsWorld.h"

using namespace Engine;

namespace {
class BulletMemoryTest : public RuntimeFixture {};

bool Aligned(const void* p) { return reinterpret_cast<std::uintptr_t>(p) % 16 == 0; }
}  // namespace

// Blocks Bullet frees are handed out again for the same size class, aligned as Bullet needs;
// blocks past the largest class go to the heap and back each time.
TEST_F(BulletMemoryTest, FreedBlocksComeBackForTheirSizeAndLargeOnesGoToTheHeap) {
    ASSERT_TRUE(BulletMemory::Installed());
    if (!AllocationCounter::Active()) {
        std::fprintf(stderr, "\n*** NOT TESTED: allocation counting is not active in this build ***\n\n");
        GTEST_SKIP() << "allocation counting is not active in this build";
    }
    const std::size_t sizes[] = {1, 16, 17, 200, 1000};  // Bullet adds its own alignment room
    std::vector<void*> first;
    for (std::size_t size : sizes) {
        void* p = btAlignedAlloc(size, 16);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(Aligned(p)) << size;
        first.push_back(p);
    }
    for (void* p : first) btAlignedFree(p);
    const std::size_t spare = BulletMemory::SpareBlocks();
    EXPECT_GE(spare, std::size(sizes));
    {
        const AllocationCounter::Scope scope;
        std::vector<void*> again;
        again.reserve(std::size(sizes));
        const std::size_t before = scope.Allocations();
        for (std::size_t size : sizes) {
            void* p = btAlignedAlloc(size, 16);
            EXPECT_TRUE(Aligned(p)) << size;
            // Fill the whole block: a size class too small for its request shows under the sanitizer.
            std::memset(p, 0xab, size);
            again.push_back(p);
        }
        EXPECT_EQ(scope.Allocations(), before) << "every block came from the spare lists";
        EXPECT_EQ(BulletMemory::SpareBlocks(), spare - std::size(sizes));
        for (void* p : again) btAlignedFree(p);
    }
    {
        const AllocationCounter::Scope scope;
        void* big = btAlignedAlloc(64 * 1024, 16);
        EXPECT_TRUE(Aligned(big));
        std::memset(big, 0xcd, 64 * 1024);
        btAlignedFree(big);
        EXPECT_EQ(scope.Allocations(), 1u) << "a large block is the heap's";
    }
}

// A world that makes and drops colliders (a chunk of holds placed and taken away) needs
// Bullet's memory only the first time: the second chunk of the same size reuses it.
TEST_F(BulletMemoryTest, AChunkOfCollidersPlacedAgainReusesBulletsMemory) {
    auto chunk = [&] {
        SceneObject* root = R().CreateObject("chunk");
        for (int i = 0; i < 50; ++i) {
            SceneObject* hold = root->CreateChild("hold");
            hold->GetTransform().SetPosition({static_cast<float>(i % 10), static_cast<float>(i / 10), 0.0f});
            hold->AddComponent<BoxCollider>()->SetIsTrigger(true);
        }
        Frames(3);
        R().Destroy(root);
        Frames(1);
    };
    chunk();
    const std::size_t spareAfterFirst = BulletMemory::SpareBlocks();
    EXPECT_GT(spareAfterFirst, 50u) << "the dropped chunk's blocks wait for reuse";
    chunk();
    EXPECT_LE(BulletMemory::SpareBlocks(), spareAfterFirst + 8) << "the second chunk took its blocks from the lists";
    EXPECT_GE(BulletMemory::SpareBlocks(), spareAfterFirst - 8);
}
