#include "kbl/base/BlockPool.h"
#include "kbl/base/Thread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <set>
#include <vector>

using namespace KBL;

namespace {

// Fills a block with a pattern made of its size and index, so that an
// overlap of two blocks or a lost copy shows as a wrong byte.
void fill(void* block, std::size_t bytes, unsigned seed) {
    unsigned char* p = static_cast<unsigned char*>(block);
    for (std::size_t i = 0; i < bytes; ++i)
        p[i] = static_cast<unsigned char>(seed * 31u + i);
}

bool holds(const void* block, std::size_t bytes, unsigned seed) {
    const unsigned char* p = static_cast<const unsigned char*>(block);
    for (std::size_t i = 0; i < bytes; ++i)
        if (p[i] != static_cast<unsigned char>(seed * 31u + i))
            return false;
    return true;
}

// Sizes around every boundary: below a pointer pair, class edges, the
// largest pooled size and the first one left to the general heap.
const std::size_t kSizes[] = {0, 1, 8, 9, 15, 16, 17, 40, 232, 248, 255, 256, 257, 4096};

TEST(BlockPool, BlocksOfEverySizeAreDistinctAlignedAndKeepTheirBytes) {
    std::vector<void*> blocks;
    std::vector<std::size_t> sizes;
    for (unsigned round = 0; round < 300; ++round)
        for (std::size_t s : kSizes) {
            void* b = BlockPool::allocate(s);
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) % sizeof(void*), 0u) << s;
            fill(b, s, static_cast<unsigned>(blocks.size()));
            blocks.push_back(b);
            sizes.push_back(s);
        }
    for (std::size_t i = 0; i < blocks.size(); ++i)
        EXPECT_TRUE(holds(blocks[i], sizes[i], static_cast<unsigned>(i))) << sizes[i];
    for (std::size_t i = 0; i < blocks.size(); ++i)
        BlockPool::release(blocks[i], sizes[i]);
}

TEST(BlockPool, BlocksOfWholeCacheLinesStartOnALine) {
    // A node of two lines must not straddle three.
    const std::size_t kLineSizes[] = {64, 128, 192, 256};
    for (std::size_t s : kLineSizes) {
        std::vector<void*> blocks;
        for (unsigned i = 0; i < 3000; ++i) {
            blocks.push_back(BlockPool::allocate(s));
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(blocks.back()) % 64, 0u) << s << " #" << i;
        }
        for (void* b : blocks)
            BlockPool::release(b, s);
    }
}

TEST(BlockPool, AFreedBlockServesTheNextRequestOfItsSize) {
    struct Case { std::size_t freed, asked; bool same; };
    const Case cases[] = {
        {40, 40, true},    // the same size
        {33, 40, true},    // rounded to the same step
        {40, 48, false},   // the next step
        {1, 16, true},     // tiny blocks share the smallest step
    };
    for (const Case& c : cases) {
        void* a = BlockPool::allocate(c.freed);
        BlockPool::release(a, c.freed);
        void* b = BlockPool::allocate(c.asked);
        EXPECT_EQ(a == b, c.same) << c.freed << " then " << c.asked;
        BlockPool::release(b, c.asked);
    }
}

TEST(BlockPool, ResizeKeepsTheLeadingBytes) {
    struct Case { std::size_t from, to; bool sameBlock; };
    const Case cases[] = {
        {10, 16, true},     // one step
        {10, 100, false},   // a larger step
        {100, 10, false},   // a smaller step
        {200, 5000, false}, // into the general heap
        {5000, 200, false}, // back out of it
        {5000, 9000, false},// within the general heap (realloc)
    };
    unsigned seed = 1;
    for (const Case& c : cases) {
        void* a = BlockPool::allocate(c.from);
        fill(a, c.from, seed);
        void* b = BlockPool::resize(a, c.from, c.to);
        EXPECT_TRUE(holds(b, c.from < c.to ? c.from : c.to, seed)) << c.from << "->" << c.to;
        if (c.sameBlock) {
            EXPECT_EQ(a, b);
        }
        BlockPool::release(b, c.to);
        ++seed;
    }
}

// Takes blocks on one thread and frees them on another, many more than a
// thread keeps, so that batches travel through the shared lists.
class Freer : public PosixThread {
public:
    Freer(std::vector<void*>* blocks, std::size_t bytes)
        : PosixThread(false, 0), blocks_(blocks), bytes_(bytes) {}
    int run() override {
        for (void* b : *blocks_)
            BlockPool::release(b, bytes_);
        return 0;
    }
private:
    std::vector<void*>* blocks_;
    std::size_t bytes_;
};

TEST(BlockPool, BlocksFreedOnAnotherThreadComeBackDistinct) {
    const std::size_t bytes = 72;
    const unsigned count = 20000;
    std::vector<void*> blocks;
    for (unsigned i = 0; i < count; ++i)
        blocks.push_back(BlockPool::allocate(bytes));
    Freer freer(&blocks, bytes);
    ASSERT_TRUE(freer.start());
    int code = -1;
    ASSERT_TRUE(freer.join(&code));
    EXPECT_EQ(code, 0);
    // The freed blocks come back to this thread through the shared lists;
    // no block may be handed out twice while held.
    std::set<void*> seen;
    std::vector<void*> again;
    for (unsigned i = 0; i < count; ++i) {
        void* b = BlockPool::allocate(bytes);
        EXPECT_TRUE(seen.insert(b).second);
        fill(b, bytes, i);
        again.push_back(b);
    }
    std::set<void*> before(blocks.begin(), blocks.end());
    unsigned reused = 0;
    for (unsigned i = 0; i < count; ++i) {
        EXPECT_TRUE(holds(again[i], bytes, i));
        reused += before.count(again[i]) ? 1 : 0;
    }
    EXPECT_GT(reused, count / 2);
    for (void* b : again)
        BlockPool::release(b, bytes);
    BlockPool::releaseThreadCache();
}

// Runs a function on a thread of its own, which starts with no free blocks
// at hand and gives back what it holds when it ends.
class OwnThread : public PosixThread {
public:
    explicit OwnThread(std::function<void()> body) : PosixThread(false, 0), body_(std::move(body)) {}
    int run() override {
        body_();
        return 0;
    }
private:
    std::function<void()> body_;
};

void onOwnThread(std::function<void()> body) {
    OwnThread t(std::move(body));
    ASSERT_TRUE(t.start());
    int code = -1;
    ASSERT_TRUE(t.join(&code));
    EXPECT_EQ(code, 0);
}

// Takes that many blocks of the size on a thread of its own, all held at
// once, then gives them back in the order taken; answers that order.
std::vector<void*> takenOnOwnThread(std::size_t bytes, unsigned count) {
    std::vector<void*> blocks;
    onOwnThread([&] {
        for (unsigned i = 0; i < count; ++i)
            blocks.push_back(BlockPool::allocate(bytes));
        for (void* b : blocks)
            BlockPool::release(b, bytes);
    });
    return blocks;
}

bool ascending(const std::vector<void*>& blocks) {
    for (std::size_t i = 1; i < blocks.size(); ++i)
        if (reinterpret_cast<std::uintptr_t>(blocks[i - 1]) >= reinterpret_cast<std::uintptr_t>(blocks[i]))
            return false;
    return true;
}

TEST(BlockPool, BlocksFreedInAnyOrderComeBackInAddressOrder) {
    // A tree deleted in some other order than it was built must not leave
    // the next tree scattered: once the freeing thread has given its blocks
    // back, they are taken again lowest address first.
    const std::size_t bytes = 200;
    const unsigned count = 3 * BlockPool::kKeep;
    std::vector<void*> blocks;
    onOwnThread([&] {
        for (unsigned i = 0; i < count; ++i)
            blocks.push_back(BlockPool::allocate(bytes));
        std::vector<void*> shuffled = blocks;
        unsigned seed = 7;
        for (std::size_t i = shuffled.size(); i > 1; --i) {
            seed = seed * 1103515245u + 12345u;
            std::swap(shuffled[i - 1], shuffled[(seed >> 8) % i]);
        }
        for (void* b : shuffled)
            BlockPool::release(b, bytes);
    });
    const std::vector<void*> again = takenOnOwnThread(bytes, count);
    EXPECT_EQ(std::set<void*>(again.begin(), again.end()).size(), again.size());
    EXPECT_TRUE(ascending(again));
    // Taken again, the blocks come back the same, lowest first, whatever
    // order they were freed in.
    EXPECT_EQ(takenOnOwnThread(bytes, count), again);
}

TEST(BlockPool, AThreadThatEndsGivesItsBlocksBackForTheNextThread) {
    // The few blocks a thread freed before it ended are the lowest free ones
    // of their size: the next thread takes them first, then goes on upwards.
    const std::size_t bytes = 184;
    const std::vector<void*> first = takenOnOwnThread(bytes, 10);
    const std::vector<void*> next = takenOnOwnThread(bytes, 40);
    EXPECT_TRUE(ascending(next));
    std::vector<void*> firstSorted = first;
    std::sort(firstSorted.begin(), firstSorted.end());
    EXPECT_EQ(std::vector<void*>(next.begin(), next.begin() + 10), firstSorted);
}

} // namespace
