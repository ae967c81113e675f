/*
 * Checks a list of pointers kept in one growing array, in part by reading the capacity and the
 * block of its inner array directly. An insertion that finds count + 2 above the capacity grows it
 * to count + 12, while removing and clearing leave the block as it is. Searches and iterators must
 * go by the present count, not by what still lies in the array behind it.
 */
#include "kbl/base/ArrayList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using KBL::ArrayList;
using KBL::Iterator;

// Only the addresses matter: the list stores pointers, so these elements serve as distinct entries
// whatever their values.
int gItems[64];

TEST(ArrayList, GrowsToCountPlusTwelveWhenTheStopperWouldNotFit) {
    ArrayList<int> list;
    EXPECT_EQ(list.inner.capacity, 10u);
    struct Step {
        unsigned appends; // total appended so far
        unsigned capacity;
    };
    // With 9 entries, 9 + 2 = 11 exceeds 10, so the tenth append grows the array to 9 + 12 = 21.
    // In the same way the 21st append leads to 32 and the 32nd to 43. The rows come in pairs, just
    // before and just after such a step.
    const Step steps[] = {{9, 10}, {10, 21}, {20, 21}, {21, 32}, {31, 32}, {32, 43}};
    unsigned done = 0;
    for (const Step& s : steps) {
        // done carries over from row to row, so only the missing entries are appended.
        for (; done < s.appends; ++done)
            list.append(&gItems[done]);
        EXPECT_EQ(list.inner.capacity, s.capacity) << "after " << s.appends << " appends";
        EXPECT_GE(list.inner.capacity, list.size() + 1) << "room for the stopper";
    }
    for (unsigned i = 0; i < done; ++i)
        ASSERT_EQ(list.getAt(i), &gItems[i]);
}

TEST(ArrayList, EveryInsertionGrowsTheSameWay) {
    // prepend and the insertions share the growth rule with append.
    ArrayList<int> list;
    for (int i = 0; i < 9; ++i)
        list.prepend(&gItems[i]);
    EXPECT_EQ(list.inner.capacity, 10u);
    // Nine entries are in, so this one triggers the growth. Position 0 means in front of the first
    // entry.
    EXPECT_TRUE(list.insertAfter(0u, &gItems[9]));
    EXPECT_EQ(list.inner.capacity, 21u);
    EXPECT_EQ(list.first(), &gItems[9]);
    EXPECT_EQ(list.last(), &gItems[0]);
}

TEST(ArrayList, ClearKeepsTheBlock) {
    ArrayList<int> list;
    for (int i = 0; i < 25; ++i)
        list.append(&gItems[i]);
    const unsigned capacity = list.inner.capacity;
    void** block = list.inner.array;
    list.clear();
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(list.inner.capacity, capacity);
    // 25 appends left a capacity of 32, so 31 entries go in here; the last one finds 30 + 2 = 32,
    // which still fits. The append after the loop finds 31 + 2 = 33 and has to grow.
    for (unsigned i = 0; i + 2 <= capacity; ++i)
        list.append(&gItems[i]);
    EXPECT_EQ(list.inner.array, block) << "no reallocation until count + 2 exceeds the capacity";
    EXPECT_EQ(list.inner.capacity, capacity);
    list.append(&gItems[40]);
    EXPECT_GT(list.inner.capacity, capacity);
    EXPECT_EQ(list.removeLast(), &gItems[40]);
    list.removeRange(1u, list.size());
    EXPECT_GT(list.inner.capacity, capacity) << "removing never shrinks the block";
}

TEST(ArrayList, SearchesFindTheFirstEntryAndNothingPastTheCount) {
    ArrayList<int> list;
    EXPECT_FALSE(list.contains(&gItems[0])) << "empty";
    EXPECT_EQ(list.nextOf(&gItems[0]), nullptr);
    list.append(&gItems[0]);
    list.append(&gItems[1]);
    list.append(&gItems[2]);
    EXPECT_TRUE(list.contains(&gItems[0]));
    list.removeLast();
    EXPECT_FALSE(list.contains(&gItems[2])) << "a removed entry behind the count is not found";
    // 0 is the answer for an entry that is not found.
    EXPECT_EQ(list.indexOf(&gItems[2]), 0u);
    EXPECT_EQ(list.nextOf(&gItems[1]), nullptr);
}

TEST(ArrayList, IteratorKeepsAnIndex) {
    ArrayList<int> list;
    list.append(&gItems[0]);
    list.append(&gItems[1]);
    std::unique_ptr<Iterator<int>> it(list.iterator());
    EXPECT_EQ(it->next(), &gItems[0]);
    EXPECT_EQ(it->next(), &gItems[1]);
    EXPECT_EQ(it->next(), nullptr);
    // next moves on even when it has nothing to answer: three calls lead from 1 to 4, two places
    // past the last entry.
    EXPECT_EQ(it->index(), 4u);
    EXPECT_EQ(it->prev(), nullptr) << "index 3 is past the end";
    EXPECT_EQ(it->index(), 3u);
    list.append(&gItems[2]);
    EXPECT_TRUE(it->isValid()) << "the count grew up to the index";
    EXPECT_EQ(it->current(), &gItems[2]);
    // The list now holds items 3, 0, 1, 2, and the iterator still stands at the third place.
    list.prepend(&gItems[3]);
    EXPECT_EQ(it->current(), &gItems[1]) << "an insertion in front shifts what it sees";
    list.clear();
    EXPECT_FALSE(it->isValid());
    EXPECT_EQ(it->current(), nullptr);
}

TEST(ArrayList, ArrayCanBeFreedAndSetUpAgain) {
    ArrayList<int> list;
    list.append(&gItems[0]);
    list.inner.freeArray();
    EXPECT_EQ(list.size(), 0u);
    EXPECT_FALSE(list.contains(&gItems[0]));
    // freeArray gave the block away; this sets up a new one with the starting capacity before the
    // next append.
    list.inner.initArray();
    EXPECT_EQ(list.inner.capacity, 10u);
    list.append(&gItems[1]);
    EXPECT_EQ(list.first(), &gItems[1]);
}

} // namespace
