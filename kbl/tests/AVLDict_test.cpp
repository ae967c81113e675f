/*
 * Checks an AVL tree dictionary with int keys in two ways: from outside, through add, remove, find
 * and the iterator, and from inside, by walking the nodes from the root. A small subclass supplies
 * the key of an element and the order of two keys. The tree stores pointers and does not own the
 * entries, so a test must keep its entries in place while it works with the dictionary. Fixed
 * shapes come first; at the end a long random run is compared with a std::map that gets the same
 * operations.
 */
#include "kbl/base/AVLDict.h"
#include "kbl/base/LinkList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

struct Entry {
    int key;
    int tag; // tells apart two entries with the same key
};

// The key is handed out by address, inside the element, so it must not change while the element is
// stored: a search would then turn to the wrong side.
class IntDict : public KBL::AVLDict<Entry, int> {
public:
    const int* keyOf(Entry* e) const override { return &e->key; }
    // Compares instead of subtracting, since *a - *b overflows for keys far apart, such as INT_MIN
    // and 1.
    int compareKeys(const int* a, const int* b) const override {
        return *a < *b ? -1 : (*a > *b ? 1 : 0);
    }
};

typedef KBL::AVLDictNode<Entry> Node;

// Checks parent links, stored heights, key order and balance under n;
// answers the subtree's height. Failures name the key where they are found.
int checkSubtree(const Node* n, const Node* parent, const int* lo, const int* hi,
                 std::string& fault) {
    if (!n)
        return 0;
    // The recursion below holds the address of k as a bound, so k must live in this frame until
    // both calls have returned.
    const int k = n->element->key;
    if (n->parent != parent)
        fault += "parent link at " + std::to_string(k) + "; ";
    // A null bound means no limit on that side. Both comparisons are strict, so an equal key
    // further down is a fault too. The bounds come from all ancestors: with 5 above 8, a 4 to the
    // left of 8 fails because lo is still 5.
    if ((lo && k <= *lo) || (hi && k >= *hi))
        fault += "order at " + std::to_string(k) + "; ";
    const int hl = checkSubtree(n->left, n, lo, &k, fault);
    const int hr = checkSubtree(n->right, n, &k, hi, fault);
    // An empty subtree counts 0 and a leaf 1. The height is worked out from the children, not read
    // from the node, so a wrong stored height cannot hide a lack of balance.
    const int h = (hl > hr ? hl : hr) + 1;
    if (n->height != h)
        fault += "height at " + std::to_string(k) + "; ";
    if (hl - hr > 1 || hr - hl > 1)
        fault += "balance at " + std::to_string(k) + "; ";
    return h;
}

// The root must have no parent and has no bounds, hence the null arguments. A correct or empty
// tree gives an empty string, so a test compares with "" and a failure prints the faults found.
std::string invariantFaults(const IntDict& d) {
    std::string fault;
    checkSubtree(d.root, nullptr, nullptr, nullptr, fault);
    return fault;
}

std::vector<int> keysForward(const IntDict& d) {
    std::vector<int> keys;
    std::unique_ptr<KBL::Iterator<Entry>> it(d.iterator());
    // next answers the element it is leaving, so the loop collects the last one too before the
    // iterator turns invalid.
    while (it->isValid())
        keys.push_back(it->next()->key);
    return keys;
}

std::vector<int> keysBackward(const IntDict& d) {
    std::vector<int> keys;
    std::unique_ptr<KBL::Iterator<Entry>> it(d.iterator());
    // A new iterator stands on the first element and has to be moved before it can walk back.
    it->last();
    // Inserting at the front turns the backward walk into rising order, so both directions can be
    // compared with the same list.
    while (it->isValid())
        keys.insert(keys.begin(), it->prev()->key);
    return keys;
}

TEST(AVLDict, EmptyDictionary) {
    IntDict d;
    int k = 5;
    EXPECT_TRUE(d.isEmpty());
    EXPECT_EQ(d.size(), 0u);
    EXPECT_EQ(d.find(&k), nullptr);
    std::unique_ptr<KBL::Iterator<Entry>> it(d.iterator());
    EXPECT_FALSE(it->isValid());
    EXPECT_TRUE(it->isDone());
    // Positions count from 1, which leaves 0 free to mean that there is no current element.
    EXPECT_EQ(it->index(), 0u);
    EXPECT_EQ(it->first(), nullptr);
    EXPECT_EQ(it->last(), nullptr);
    EXPECT_EQ(it->next(), nullptr);
    Entry e{5, 0};
    EXPECT_FALSE(d.remove(&e));
    EXPECT_FALSE(d.contains(&e));
}

TEST(AVLDict, EqualKeysAreRefusedAndRemovalGoesByKey) {
    IntDict d;
    // a and twin share the key 7, so the address that find answers tells which of them is stored.
    Entry a{7, 1}, twin{7, 2}, b{3, 0};
    EXPECT_TRUE(d.add(&a));
    EXPECT_TRUE(d.add(&b));
    EXPECT_FALSE(d.add(&twin)) << "an equal key is refused";
    EXPECT_EQ(d.size(), 2u);
    int k = 7;
    EXPECT_EQ(d.find(&k), &a) << "the element present first stays";
    EXPECT_TRUE(d.contains(&twin)) << "contains compares keys, not identity";
    EXPECT_TRUE(d.remove(&twin)) << "a different object with an equal key removes the stored one";
    EXPECT_EQ(d.find(&k), nullptr);
    EXPECT_EQ(d.size(), 1u);
    EXPECT_EQ(a.tag, 1) << "the removed element is left alone";
    // a was taken out through twin, so its key is no longer there.
    EXPECT_FALSE(d.remove(&a));
}

TEST(AVLDict, RotationsOnThreeKeys) {
    struct Case {
        int keys[3];
        const char* note;
    };
    // In all four orders the middle key 2 must end as the root. For 3, 1, 2 the left child 1 has
    // its only child on the right, so 2 has to rise past 1 and then past 3.
    const Case cases[] = {
        {{1, 2, 3}, "rising: single rotation to the left"},
        {{3, 2, 1}, "falling: single rotation to the right"},
        {{3, 1, 2}, "left then right: double rotation"},
        {{1, 3, 2}, "right then left: double rotation"},
    };
    for (const Case& c : cases) {
        Entry e[3] = {{c.keys[0], 0}, {c.keys[1], 0}, {c.keys[2], 0}};
        IntDict d;
        for (Entry& x : e)
            ASSERT_TRUE(d.add(&x));
        // ASSERT stops the test here, because the lines below read through these pointers.
        ASSERT_NE(d.root, nullptr);
        EXPECT_EQ(d.root->element->key, 2) << c.note;
        ASSERT_TRUE(d.root->left && d.root->right) << c.note;
        EXPECT_EQ(d.root->left->element->key, 1) << c.note;
        EXPECT_EQ(d.root->right->element->key, 3) << c.note;
        EXPECT_EQ(d.root->height, 2) << c.note;
        EXPECT_EQ(invariantFaults(d), "") << c.note;
    }
}

TEST(AVLDict, RemovingTheOnlyNodeEmptiesTheTree) {
    IntDict d;
    Entry a{1, 0};
    d.add(&a);
    EXPECT_TRUE(d.remove(&a));
    EXPECT_TRUE(d.isEmpty());
    EXPECT_EQ(d.root, nullptr);
    EXPECT_TRUE(d.add(&a)) << "the dictionary is usable again";
    EXPECT_EQ(d.size(), 1u);
}

TEST(AVLDict, RemovalShapes) {
    // Each row removes one key from the tree built from `keys` in order and
    // so reaches one way of finding the replacing node.
    struct Case {
        std::vector<int> keys;
        int removed;
        const char* note;
    };
    // In the last row, removing 4 leaves 3 with a left side of height 2 and nothing on the right.
    // The rotation there shortens this subtree from 3 to 2, while the right side of the root 5 has
    // height 4, so the root must rotate as well. A removal that stopped after its first rotation
    // would fail here.
    const Case cases[] = {
        {{2, 1, 3}, 2, "both children, left child has no right child"},
        {{3, 1, 4, 5}, 3, "both children, left child is a leaf, right subtree taller"},
        {{5, 2, 8, 1, 3, 9, 7, 6}, 5, "both children, rightmost of the left subtree"},
        {{4, 2, 6, 1, 3, 5, 7, 8}, 4, "both children, left has a right child"},
        {{2, 1, 3, 4}, 3, "one child"},
        {{2, 1, 3, 4}, 1, "leaf; the root then needs a rotation"},
        {{8, 4, 12, 2, 6, 10, 14, 1, 3, 5, 7, 9, 11, 13, 15, 16}, 8, "root of a full tree"},
        {{5, 3, 8, 2, 4, 7, 10, 1, 6, 9, 11, 12}, 4, "rotation needed two levels up"},
    };
    for (const Case& c : cases) {
        std::vector<Entry> entries;
        for (int k : c.keys)
            entries.push_back({k, 0});
        IntDict d;
        // Addresses are taken only once the vector is full; a push_back that reallocates would
        // leave the tree pointing at freed entries.
        for (Entry& e : entries)
            ASSERT_TRUE(d.add(&e));
        Entry probe{c.removed, 0};
        EXPECT_TRUE(d.remove(&probe)) << c.note;
        std::vector<int> expected;
        for (int k : c.keys)
            if (k != c.removed)
                expected.push_back(k);
        // The rows list keys in the order of building, while the iterator answers them in key
        // order.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(keysForward(d), expected) << c.note;
        EXPECT_EQ(invariantFaults(d), "") << c.note;
    }
}

TEST(AVLDict, RightHeavyRemovalWithEvenGrandchildrenStaysBalanced) {
    // Removing 1 leaves 2 with an empty left side and a right child whose
    // subtrees are equally tall: a single rotation is the only one that
    // restores the balance.
    std::vector<Entry> e;
    for (int k : {2, 1, 4, 3, 5})
        e.push_back({k, 0});
    IntDict d;
    for (Entry& x : e)
        d.add(&x);
    Entry probe{1, 0};
    ASSERT_TRUE(d.remove(&probe));
    EXPECT_EQ(invariantFaults(d), "");
    // 4 rises to the root, 2 becomes its left child and takes over 3 as its right child, and 5
    // stays where it was.
    EXPECT_EQ(d.root->element->key, 4);
}

TEST(AVLDict, IteratorWalksInKeyOrderBothWays) {
    std::vector<Entry> e;
    for (int k : {50, 20, 80, 10, 30, 70, 90, 25, 35, 5})
        e.push_back({k, 0});
    IntDict d;
    for (Entry& x : e)
        d.add(&x);
    const std::vector<int> sorted = {5, 10, 20, 25, 30, 35, 50, 70, 80, 90};
    EXPECT_EQ(keysForward(d), sorted);
    EXPECT_EQ(keysBackward(d), sorted);

    std::unique_ptr<KBL::Iterator<Entry>> it(d.iterator());
    EXPECT_EQ(it->current()->key, 5);
    EXPECT_EQ(it->index(), 1u);
    it->next();
    it->next();
    EXPECT_EQ(it->current()->key, 20);
    EXPECT_EQ(it->index(), 3u);
    EXPECT_EQ(it->last()->key, 90);
    EXPECT_EQ(it->index(), 10u);
    // next still answers 90 but steps off the end. From there prev does not lead back, so the test
    // calls first to place the iterator again.
    EXPECT_EQ(it->next()->key, 90);
    EXPECT_FALSE(it->isValid());
    EXPECT_EQ(it->index(), 0u) << "no current node";
    EXPECT_EQ(it->prev(), nullptr);
    EXPECT_EQ(it->first()->key, 5);
    EXPECT_EQ(it->prev()->key, 5);
    // Stepping back from the first element leaves no current one, just as stepping on from the
    // last does.
    EXPECT_EQ(it->current(), nullptr);
}

TEST(AVLDict, IteratorKeepsTheRootItSaw) {
    Entry e[4] = {{1, 0}, {2, 0}, {3, 0}, {4, 0}};
    IntDict d;
    d.add(&e[0]);
    d.add(&e[1]);
    // At this point node 1 is the root with 2 as its right child, and node 1 is what the iterator
    // captures.
    std::unique_ptr<KBL::Iterator<Entry>> it(d.iterator());
    EXPECT_EQ(it->last()->key, 2);
    d.add(&e[2]); // rotates: 2 becomes the root, 1 its left child
    EXPECT_EQ(it->first()->key, 1) << "the captured node 1 is now a leaf";
    EXPECT_EQ(it->next()->key, 1);
    EXPECT_EQ(it->next()->key, 2) << "next follows the present tree";
    EXPECT_EQ(it->next()->key, 3);
    EXPECT_FALSE(it->isValid());
    EXPECT_EQ(it->last()->key, 1) << "last is the rightmost under the captured node";
}

TEST(AVLDict, ClearAndDestructionLeaveElementsAlive) {
    IntDict d;
    // Declared after d and therefore destroyed before it: when the destructor of d runs, the
    // entries are already gone, so it must not touch them.
    std::vector<std::unique_ptr<Entry>> owned;
    for (int k = 0; k < 200; ++k) {
        // 7 and 200 share no factor, so the keys are the numbers 0 to 199, once each, in scattered
        // order: 0, 7, 14, and for k = 29 it is 203 % 200 = 3. No add is refused, which the size
        // of 200 relies on.
        owned.emplace_back(new Entry{k * 7 % 200, k});
        d.add(owned.back().get());
    }
    EXPECT_EQ(d.size(), 200u);
    d.clear();
    EXPECT_TRUE(d.isEmpty());
    EXPECT_EQ(owned[199]->tag, 199) << "elements are untouched (the sanitizers watch this)";
    for (auto& e : owned)
        d.add(e.get());
    EXPECT_EQ(d.size(), 200u);
    // The destructor frees the nodes; the sanitizer reports any leak.
}

TEST(AVLDict, SetBulkOperationsTryEveryElement) {
    IntDict d;
    Entry present{2, 0}, a{1, 0}, dup{2, 1}, c{3, 0};
    d.add(&present);
    KBL::LinkList<Entry> other;
    other.append(&a);
    other.append(&dup);
    other.append(&c);
    EXPECT_FALSE(d.addAll(other)) << "the second element's key is present";
    EXPECT_EQ(keysForward(d), (std::vector<int>{1, 2, 3})) << "the first and third went in";
    int two = 2;
    EXPECT_EQ(d.find(&two), &present);

    Entry absent{9, 0};
    KBL::LinkList<Entry> gone;
    gone.append(&absent);
    gone.append(&a);
    gone.append(&c);
    EXPECT_FALSE(d.removeAll(gone));
    EXPECT_EQ(keysForward(d), (std::vector<int>{2})) << "later elements still removed";
    KBL::LinkList<Entry> last;
    // dup was refused earlier, yet its key 2 is enough to take out present.
    last.append(&dup);
    EXPECT_TRUE(d.removeAll(last));
    EXPECT_TRUE(d.isEmpty());
    // With the tree empty, dup no longer meets an equal key, so the list that failed before now
    // goes in whole.
    EXPECT_TRUE(d.addAll(other));
}

TEST(AVLDict, RandomOperationsAgainstStdMap) {
    // The fixed seed repeats the same operations on every run, so a reported step can be reached
    // again.
    std::mt19937 rng(20261217);
    const int keyRange = 600;
    std::vector<Entry> pool(keyRange);
    for (int i = 0; i < keyRange; ++i)
        pool[i] = {i, 0};
    // These objects are never added, so removing through them works only if the key decides.
    std::vector<Entry> probes(keyRange);
    for (int i = 0; i < keyRange; ++i)
        probes[i] = {i, -1};
    IntDict d;
    std::map<int, Entry*> oracle;
    for (int step = 0; step < 6000; ++step) {
        const int k = static_cast<int>(rng() % keyRange);
        // 0 to 4 add, 5 to 8 remove and 9 looks up. Over only 600 keys, present and absent ones
        // both turn up often, so refusals are exercised as well.
        const unsigned op = rng() % 10;
        if (op < 5) {
            // emplace leaves an existing entry alone and reports that in second, which is the rule
            // add has to follow.
            const bool expected = oracle.emplace(k, &pool[k]).second;
            ASSERT_EQ(d.add(&pool[k]), expected) << "add " << k << " at step " << step;
        } else if (op < 9) {
            const bool expected = oracle.erase(k) == 1;
            ASSERT_EQ(d.remove(&probes[k]), expected) << "remove " << k << " at step " << step;
        } else {
            const auto found = oracle.find(k);
            ASSERT_EQ(d.find(&k), found == oracle.end() ? nullptr : found->second);
        }
        const std::string fault = invariantFaults(d);
        ASSERT_EQ(fault, "") << "after step " << step;
        if (step % 97 == 0) {
            std::vector<int> keys;
            // std::map iterates in rising key order, so its keys need no sorting before the
            // comparison.
            for (const auto& kv : oracle)
                keys.push_back(kv.first);
            ASSERT_EQ(keysForward(d), keys) << "at step " << step;
            ASSERT_EQ(d.size(), oracle.size());
        }
        // Both sides are emptied together, so the second half of the run builds on a cleared
        // dictionary.
        if (step == 3000) {
            d.clear();
            oracle.clear();
        }
    }
}

} // namespace
