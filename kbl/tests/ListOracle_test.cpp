// Random operation sequences on every list type, checked after every step
// against a standard container that does the same by plain index arithmetic.

#include "kbl/tests/ListTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <list>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using KBL::Iterator;
using KBL::List;
using KBL::test::contents;
using Kind = KBL::test::ListKind;

struct Item : KBL::NDLinkListNode<Item> {
    char name = '?';
};

// Must not exceed the 26 + 10 = 36 letters of the name string in runRandom, which is indexed by
// pool position.
const unsigned kPoolSize = 36;

// Builds the same front-to-back string as contents(), but walks from the last element to the
// first. Each name goes in at the front, so c, b, a visited in turn still reads abc, and a wrong
// backward link shows even when the forward walk is right.
std::string walkBack(const List<Item>& list) {
    std::string s;
    std::unique_ptr<Iterator<Item>> it(list.iterator());
    it->last();
    while (it->isValid())
        s.insert(s.begin(), it->prev()->name);
    return s;
}

// The model: any standard sequence of element pointers.
template <class Seq> class Model {
public:
    // The flag decides whether insertAfter(0) puts the element at the front, as expected of the
    // array list, or is refused, as expected of the other kinds.
    explicit Model(bool frontOnInsertAfterZero) : arrayRules(frontOnInsertAfterZero) {}

    unsigned size() const { return static_cast<unsigned>(s.size()); }
    typename Seq::iterator at(unsigned index) { return std::next(s.begin(), index); }
    // 0-based index of the first occurrence; size when absent.
    unsigned find(Item* e) const {
        // For an absent element std::find gives end(), whose distance is size(); has() relies on
        // that. With duplicates the first occurrence counts, so the lists must act on the first
        // one too.
        return static_cast<unsigned>(std::distance(s.begin(), std::find(s.begin(), s.end(), e)));
    }
    bool has(Item* e) const { return find(e) < size(); }
    std::string text() const {
        std::string t;
        for (Item* e : s)
            t += e->name;
        return t;
    }

    // Positions are 1-based, so position p is index p - 1. Both 0 and size + 1 are refused, hence
    // an empty list refuses every position.
    bool insertBefore(unsigned position, Item* e) {
        if (position == 0 || position > size())
            return false;
        s.insert(at(position - 1), e);
        return true;
    }
    bool insertAfter(unsigned position, Item* e) {
        // Position size is allowed and appends. Position 0 passes only under arrayRules and then
        // inserts at index 0, even into an empty sequence.
        if (position > size() || (position == 0 && !arrayRules))
            return false;
        s.insert(at(position), e);
        return true;
    }
    Item* removeAt(unsigned position) {
        if (position == 0 || position > size())
            return nullptr;
        Item* e = *at(position - 1);
        s.erase(at(position - 1));
        return e;
    }
    bool setAt(unsigned position, Item* e) {
        if (position == 0 || position > size())
            return false;
        *at(position - 1) = e;
        return true;
    }
    bool swap(unsigned a, unsigned b) {
        if (a == 0 || b == 0 || a > size() || b > size())
            return false;
        std::iter_swap(at(a - 1), at(b - 1));
        return true;
    }
    // Drops what stands in front of the position and keeps the element there: removeBefore(3) on
    // abcde erases indexes 0 and 1 and leaves cde. Position 1 drops nothing but still counts as
    // success.
    bool removeBefore(unsigned position) {
        if (position == 0 || position > size())
            return false;
        s.erase(s.begin(), at(position - 1));
        return true;
    }
    bool removeAfter(unsigned position) {
        if (position == 0 || position > size())
            return false;
        // Index position is the element just behind the kept one: removeAfter(3) on abcde leaves
        // abc. Position size erases an empty range and succeeds.
        s.erase(at(position), s.end());
        return true;
    }
    bool removeRange(unsigned a, unsigned b) {
        // Both ends are included and may come in either order: (4, 2) on abcde gives lo 2 and hi
        // 4, erases indexes 1 to 3 and leaves ae.
        const unsigned lo = std::min(a, b), hi = std::max(a, b);
        if (lo == 0 || hi > size())
            return false;
        s.erase(at(lo - 1), at(hi));
        return true;
    }
    // Positions of elements: 0 when absent.
    unsigned positionOf(Item* e) const { return has(e) ? find(e) + 1 : 0; }

    Seq s;
    bool arrayRules;
};

// Applies one random operation per step to the list and the model, then compares result, contents
// in both directions, size and ends. A failing ASSERT returns from this function only, so the
// caller goes on with the next seed.
template <class Seq> void runRandom(Kind kind, unsigned seed, unsigned steps) {
    const bool intrusive = kind == Kind::NDLink || kind == Kind::Proxy;
    // Declared before the list so that it outlives it: locals are destroyed in reverse order, and
    // the links of an intrusive list run through these nodes. makeList is called without owning
    // because nodes on the stack must not be deleted.
    Item pool[kPoolSize];
    for (unsigned i = 0; i < kPoolSize; ++i)
        pool[i].name = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJ"[i];
    std::unique_ptr<List<Item>> list(KBL::test::makeList<Item>(kind));
    Model<Seq> model(kind == Kind::Array);
    // The output of mt19937 is fixed by the standard, and a plain modulo adds nothing that differs
    // between libraries, so the same seed replays the same sequence up to a failing step.
    std::mt19937 rng(seed);
    auto pick = [&](unsigned n) { return n ? static_cast<unsigned>(rng() % n) : 0u; };

    // An element to insert: anything for the plain lists (twice is fine),
    // a node in no list for the intrusive ones (null when none is free).
    auto fresh = [&]() -> Item* {
        if (!intrusive)
            return &pool[pick(kPoolSize)];
        // Membership is asked of the model, since a node has one pair of links and can stand in
        // one place only. Insertions stop once the size is above 24, so it peaks at 25 and at
        // least 36 - 25 = 11 nodes are free.
        std::vector<Item*> free;
        for (Item& it : pool)
            if (!model.has(&it))
                free.push_back(&it);
        return free.empty() ? nullptr : free[pick(static_cast<unsigned>(free.size()))];
    };
    // A target: mostly a held element; for the plain lists sometimes any.
    auto target = [&]() -> Item* {
        // Plain lists get an arbitrary pool item in one draw out of four; it may be absent, which
        // exercises the refusals. Intrusive lists are only asked about nodes they hold.
        if (model.size() && (intrusive || pick(4) != 0))
            return *model.at(pick(model.size()));
        return intrusive ? nullptr : &pool[pick(kPoolSize)];
    };
    auto position = [&]() { return pick(model.size() + 2); }; // 0 to size + 1

    for (unsigned step = 0; step < steps; ++step) {
        const unsigned op = pick(22);
        // Keep the lists short enough to cross both ends often.
        if (model.size() > 24 && op < 6)
            continue;
        std::string what;
        bool got = false, expected = false;
        Item* e = nullptr;
        // A continue inside the switch moves to the next step and skips the comparisons below.
        // Each one is taken before the list or the model has been touched.
        switch (op) {
        case 0:
            e = fresh();
            if (!e)
                continue;
            what = "append";
            list->append(e);
            model.s.push_back(e);
            got = expected = true;
            break;
        case 1:
            e = fresh();
            if (!e)
                continue;
            what = "prepend";
            list->prepend(e);
            model.s.insert(model.s.begin(), e);
            got = expected = true;
            break;
        case 2: {
            e = fresh();
            if (!e)
                continue;
            const unsigned p = position();
            what = "insertBefore(" + std::to_string(p) + ")";
            got = list->insertBefore(p, e);
            expected = model.insertBefore(p, e);
            break;
        }
        case 3: {
            e = fresh();
            if (!e)
                continue;
            const unsigned p = position();
            what = "insertAfter(" + std::to_string(p) + ")";
            got = list->insertAfter(p, e);
            expected = model.insertAfter(p, e);
            break;
        }
        case 4: {
            Item* t = target();
            e = fresh();
            if (!e || (!t && intrusive))
                continue;
            what = std::string("insertBefore(") + t->name + ")";
            got = list->insertBefore(t, e);
            // The list has changed by now but the model has not, so this is still t's position
            // before the insertion. An absent t gives 0, and the list must have answered false.
            const unsigned p = model.positionOf(t);
            expected = p && model.insertBefore(p, e);
            break;
        }
        case 5: {
            Item* t = target();
            e = fresh();
            if (!e || (!t && intrusive))
                continue;
            what = std::string("insertAfter(") + t->name + ")";
            got = list->insertAfter(t, e);
            const unsigned p = model.positionOf(t);
            expected = p && model.insertAfter(p, e);
            break;
        }
        case 6: {
            Item* t = target();
            if (!t)
                continue;
            what = std::string("remove(") + t->name + ")";
            got = list->remove(t);
            // An absent t has position 0, for which removeAt returns null, so false is expected.
            expected = model.removeAt(model.positionOf(t)) != nullptr;
            break;
        }
        case 7: {
            const unsigned p = position();
            what = "removeAt(" + std::to_string(p) + ")";
            got = list->removeAt(p);
            expected = model.removeAt(p) != nullptr;
            break;
        }
        case 8:
            what = "removeFirst";
            // The returned pointers themselves are compared; on an empty list both must be null.
            got = list->removeFirst() == model.removeAt(1);
            expected = true;
            break;
        case 9:
            what = "removeLast";
            got = list->removeLast() == model.removeAt(model.size());
            expected = true;
            break;
        case 10: {
            Item* t = target();
            e = fresh();
            if (!t || !e)
                continue;
            what = std::string("replace(") + t->name + ")";
            got = list->replace(t, e);
            expected = model.setAt(model.positionOf(t), e);
            break;
        }
        case 11: {
            e = fresh();
            if (!e)
                continue;
            const unsigned p = position();
            what = "setAt(" + std::to_string(p) + ")";
            got = list->setAt(p, e);
            expected = model.setAt(p, e);
            break;
        }
        case 12: {
            const unsigned a = position(), b = position();
            what = "swap(" + std::to_string(a) + "," + std::to_string(b) + ")";
            got = list->swap(a, b);
            expected = model.swap(a, b);
            break;
        }
        case 13: {
            Item* a = target();
            Item* b = target();
            if (!a || !b)
                continue;
            what = std::string("swap(") + a->name + "," + b->name + ")";
            got = list->swap(a, b);
            // Both positions are taken before either slot is written, since a lookup of b after
            // the first write could find the copy just stored. When a equals b, both writes put
            // the same pointer back.
            const unsigned pa = model.positionOf(a), pb = model.positionOf(b);
            expected = pa && pb;
            if (expected) {
                *model.at(pa - 1) = b;
                *model.at(pb - 1) = a;
            }
            break;
        }
        case 14: {
            Item* t = target();
            if (!t)
                continue;
            what = std::string("removeBefore(") + t->name + ")";
            got = list->removeBefore(t);
            expected = model.removeBefore(model.positionOf(t));
            break;
        }
        case 15: {
            const unsigned p = position();
            what = "removeBefore(" + std::to_string(p) + ")";
            got = list->removeBefore(p);
            expected = model.removeBefore(p);
            break;
        }
        case 16: {
            Item* t = target();
            if (!t || pick(3) != 0) // keep the lists from emptying too often
                continue;
            what = std::string("removeAfter(") + t->name + ")";
            got = list->removeAfter(t);
            expected = model.removeAfter(model.positionOf(t));
            break;
        }
        case 17: {
            const unsigned p = position();
            if (pick(3) != 0)
                continue;
            what = "removeAfter(" + std::to_string(p) + ")";
            got = list->removeAfter(p);
            expected = model.removeAfter(p);
            break;
        }
        case 18: {
            Item* a = target();
            Item* b = target();
            if (!a || !b)
                continue;
            what = std::string("removeRange(") + a->name + "," + b->name + ")";
            got = list->removeRange(a, b);
            // The model sorts the two positions, so the list has to accept a standing behind b.
            const unsigned pa = model.positionOf(a), pb = model.positionOf(b);
            expected = pa && pb && model.removeRange(pa, pb);
            break;
        }
        case 19: {
            const unsigned a = position(), b = position();
            what = "removeRange(" + std::to_string(a) + "," + std::to_string(b) + ")";
            got = list->removeRange(a, b);
            expected = model.removeRange(a, b);
            break;
        }
        case 20: {
            // Queries change nothing; compare each with the model.
            Item* t = target();
            // Runs from 0 to size, and the last value asks past the end and expects null. getAt
            // counts from 0 and get from 1, which is why get(i + 1) must give the same element.
            const unsigned i = pick(model.size() + 1);
            what = "queries";
            Item* atI = i < model.size() ? *model.at(i) : nullptr;
            got = list->getAt(i) == atI && list->get(i + 1) == atI && list->get(0) == nullptr;
            if (t) {
                const unsigned p = model.positionOf(t);
                // For b in abc, p is 2: before is index 0, a, and after is index 2, c. At the
                // ends, or when t is absent and p is 0, a missing neighbour is null.
                Item* before = p > 1 ? *model.at(p - 2) : nullptr;
                Item* after = p && p < model.size() ? *model.at(p) : nullptr;
                got = got && list->indexOf(t) == p && list->contains(t) == (p != 0) &&
                      list->previousOf(t) == before && list->nextOf(t) == after;
            }
            expected = true;
            break;
        }
        default:
            if (pick(8) != 0)
                continue;
            what = "clear";
            list->clear();
            model.s.clear();
            got = expected = true;
            break;
        }
        ASSERT_EQ(got, expected) << what << " at step " << step;
        const std::string text = model.text();
        ASSERT_EQ(contents(*list), text) << "after " << what << " at step " << step;
        ASSERT_EQ(walkBack(*list), text) << "after " << what << " at step " << step;
        ASSERT_EQ(list->size(), model.size());
        ASSERT_EQ(list->first(), model.size() ? model.s.front() : nullptr);
        ASSERT_EQ(list->last(), model.size() ? model.s.back() : nullptr);
    }
    if (intrusive) {
        // Destroying the list has to clear both links of the nodes it still held; nodes removed
        // earlier must be clear already.
        list.reset();
        for (Item& it : pool)
            EXPECT_TRUE(it.next == nullptr && it.previous == nullptr)
                << it.name << " is free after the list went";
    }
}

struct OracleRun {
    const char* name;
    Kind kind;
    bool vectorOracle;
};

class ListOracle : public ::testing::TestWithParam<OracleRun> {};

TEST_P(ListOracle, RandomSequences) {
    const OracleRun& run = GetParam();
    // Fixed seeds keep the runs repeatable. SCOPED_TRACE adds the seed to a failure message, which
    // otherwise names just the operation and the step.
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        if (run.vectorOracle)
            runRandom<std::vector<Item*>>(run.kind, seed, 3000);
        else
            runRandom<std::list<Item*>>(run.kind, seed, 3000);
    }
}

INSTANTIATE_TEST_SUITE_P(AllLists, ListOracle,
                         ::testing::Values(OracleRun{"LinkList", Kind::Link, false},
                                           OracleRun{"ArrayList", Kind::Array, true},
                                           OracleRun{"DLinkList", Kind::DLink, false},
                                           OracleRun{"NDLinkList", Kind::NDLink, false},
                                           OracleRun{"ListProxy", Kind::Proxy, false}),
                         [](const ::testing::TestParamInfo<OracleRun>& info) {
                             // gtest accepts only letters, digits and underscores in this suffix,
                             // and the names must be unique.
                             return std::string(info.param.name);
                         });

} // namespace
