// The bulk operations that every array and linked list shares, run on each
// of them with the other collection of each kind.

#include "kbl/base/ArrayList.h"
#include "kbl/base/DLinkList.h"
#include "kbl/base/LinkList.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

using KBL::Collection;
using KBL::Iterator;
using KBL::XList;

// Elements are pointers into this one array, so the same letter has the same address in every list
// and can be found again by pointer.
const char kNames[] = "abcdefghijklmnopqrstuvwxyz";
// Takes a to z only, since c - 'a' is the index. The cast is there because the lists hold char*;
// the tests only read through it.
char* el(char c) { return const_cast<char*>(&kNames[c - 'a']); }

enum class Kind { Link, Array, DLink };

// The caller owns the new list.
XList<char>* makeList(Kind kind) {
    switch (kind) {
    case Kind::Link:
        return new KBL::LinkList<char>;
    case Kind::Array:
        return new KBL::ArrayList<char>;
    case Kind::DLink:
        return new KBL::DLinkList<char>;
    }
    return nullptr;
}

// Builds the string from the iterator alone, so it works for every kind of list. The iterator
// belongs to the caller, hence the unique_ptr.
std::string contents(const Collection<char>& c) {
    std::string s;
    std::unique_ptr<Iterator<char>> it(c.iterator());
    while (it->isValid())
        s += *it->next();
    return s;
}

// A collection that counts the iterators it hands out and takes back, so
// that a bulk operation that loses one shows.
class CountingList : public KBL::LinkList<char> {
public:
    class CountedIterator : public KBL::LinkIterator<char> {
    public:
        // The count goes up here and down in the destructor, so live is the number of iterators
        // not yet deleted. The list must outlive its iterators, which write to its counter.
        CountedIterator(const KBL::InnerLinkList* c, int* live) : LinkIterator(c), alive(live) {
            ++*alive;
        }
        ~CountedIterator() override { --*alive; }
        int* alive;
    };
    Iterator<char>* iterator() const override { return new CountedIterator(&chain, &live); }
    // Mutable because iterator() is const and still has to count.
    mutable int live = 0;
};

typedef std::function<bool(XList<char>&, const Collection<char>&)> Bulk;

// One bulk call on a list that holds the letters of start, with a second list holding other.
// result is what the call returns, after what the first list then holds.
struct Case {
    const char* start;
    const char* other;
    const char* note;
    Bulk op;
    bool result;
    const char* after;
    const char* arrayAfter; // 0: as the linked lists
    // Arrays differ where a position of 0 reaches an insert-after call: they insert at the front
    // and succeed, while the linked lists refuse. An element that is not found ends up as position
    // 0 too.
    int arrayResult;        // -1: as the linked lists
};

// Makes a table entry of a call, with l as the list under test and o as the other one. An
// expression with a bare comma needs its own parentheses, as in the assignReversed row, or the
// macro would see two arguments.
#define BULK(expr) [](XList<char>& l, const Collection<char>& o) { return (expr); }

// Positions count from 1. Range bounds may come in either order and other's order is kept: both 2,
// 4 and 4, 2 of "vwxyz" give wxy. A range that runs past the end is cut there, and a bound of 0
// makes the call fail. Removal stops at the first absent element without undoing earlier removals:
// "axc" taken from "abcd" removes a, stops at x and leaves "bcd".
const Case kCases[] = {
    {"q", "xyz", "addAll", BULK(l.addAll(o)), true, "qxyz", 0, -1},
    {"q", "xyz", "appendAll", BULK(l.appendAll(o)), true, "qxyz", 0, -1},
    {"q", "", "addAll of nothing", BULK(l.addAll(o)), true, "q", 0, -1},
    {"q", "xyz", "addRange(3, 1) keeps other's order", BULK(l.addRange(o, 3, 1)), true, "qxyz", 0,
     -1},
    {"q", "vwxyz", "addRange(2, 4)", BULK(l.addRange(o, 2, 4)), true, "qwxy", 0, -1},
    {"q", "xyz", "addRange past other's end", BULK(l.addRange(o, 2, 10)), true, "qyz", 0, -1},
    {"q", "xyz", "addRange(0, 2)", BULK(l.addRange(o, 0, 2)), false, "q", 0, -1},
    {"q", "xyz", "appendRange(2, 0)", BULK(l.appendRange(o, 2, 0)), false, "q", 0, -1},
    {"q", "xyz", "prependAll", BULK(l.prependAll(o)), true, "xyzq", 0, -1},
    {"", "xyz", "prependAll onto nothing", BULK(l.prependAll(o)), true, "xyz", 0, -1},
    {"ab", "vwxyz", "prependRange(4, 2)", BULK(l.prependRange(o, 4, 2)), true, "wxyab", 0, -1},
    {"ab", "vwxyz", "prependRange(0, 2)", BULK(l.prependRange(o, 0, 2)), false, "ab", 0, -1},
    {"ab", "xyz", "prependRange past other's end", BULK(l.prependRange(o, 3, 9)), true, "zab", 0,
     -1},
    {"abc", "xyz", "insertAllBefore(c)", BULK(l.insertAllBefore(el('c'), o)), true, "abxyzc", 0,
     -1},
    {"abc", "xyz", "insertAllBefore(absent)", BULK(l.insertAllBefore(el('q'), o)), false, "abc", 0,
     -1},
    {"abc", "xyz", "insertAllBefore(1)", BULK(l.insertAllBefore(1u, o)), true, "xyzabc", 0, -1},
    {"abc", "xyz", "insertAllBefore(0)", BULK(l.insertAllBefore(0u, o)), false, "abc", 0, -1},
    {"abc", "", "insertAllBefore(0) of nothing", BULK(l.insertAllBefore(0u, o)), true, "abc", 0,
     -1},
    {"abc", "vwxyz", "insertRangeBefore(2, 2..3)", BULK(l.insertRangeBefore(2u, o, 2, 3)), true,
     "awxbc", 0, -1},
    {"abc", "vwxyz", "insertRangeBefore(c, 5..4)", BULK(l.insertRangeBefore(el('c'), o, 5, 4)),
     true, "abyzc", 0, -1},
    {"abc", "vwxyz", "insertRangeBefore(absent) fails at other's element lo",
     BULK(l.insertRangeBefore(el('q'), o, 2, 3)), false, "abc", 0, -1},
    {"abc", "vw", "insertRangeBefore(absent) with other shorter than lo",
     BULK(l.insertRangeBefore(el('q'), o, 3, 4)), true, "abc", 0, -1},
    {"abc", "xyz", "insertAllAfter(b)", BULK(l.insertAllAfter(el('b'), o)), true, "abxyzc", 0, -1},
    {"abc", "xyz", "insertAllAfter(c)", BULK(l.insertAllAfter(el('c'), o)), true, "abcxyz", 0, -1},
    {"abc", "xyz", "insertAllAfter(absent)", BULK(l.insertAllAfter(el('q'), o)), false, "abc", 0,
     -1},
    {"abc", "xyz", "insertAllAfter(0)", BULK(l.insertAllAfter(0u, o)), false, "abc", "xyzabc", 1},
    {"abc", "vwxyz", "insertRangeAfter(3, 1..2)", BULK(l.insertRangeAfter(3u, o, 1, 2)), true,
     "abcvw", 0, -1},
    {"abc", "vwxyz", "insertRangeAfter(a, 2..3)", BULK(l.insertRangeAfter(el('a'), o, 3, 2)), true,
     "awxbc", 0, -1},
    {"abc", "vwxyz", "insertRangeAfter(absent) passes position 0 on",
     BULK(l.insertRangeAfter(el('q'), o, 2, 3)), false, "abc", "wxabc", 1},
    {"abc", "xyz", "insertRangeAfter(2, 0..1)", BULK(l.insertRangeAfter(2u, o, 0, 1)), false,
     "abc", 0, -1},
    {"abc", "vwxyz", "assignRange(2, 3)", BULK(l.assignRange(o, 2, 3)), true, "wx", 0, -1},
    {"abc", "vwxyz", "assignRange(0, 3) still clears", BULK(l.assignRange(o, 0, 3)), false, "", 0,
     -1},
    {"abc", "xyz", "assignAll", BULK(l.assignAll(o)), true, "xyz", 0, -1},
    {"abc", "xyz", "assignReversed", BULK((l.assignReversed(o), true)), true, "zyx", 0, -1},
    {"abcd", "abcx", "removeRange(1, 2)", BULK(l.removeRange(o, 1, 2)), true, "cd", 0, -1},
    {"abcd", "axc", "removeRange stops at an absent element", BULK(l.removeRange(o, 1, 3)), false,
     "bcd", 0, -1},
    {"abcd", "xbc", "removeRange(2, 3) skips what lies before",
     BULK(l.removeRange(o, 3, 2)), true, "ad", 0, -1},
    {"abcd", "bd", "removeAll", BULK(l.removeAll(o)), true, "ac", 0, -1},
    {"abcd", "axc", "removeAll stops at the first absent element", BULK(l.removeAll(o)), false,
     "bcd", 0, -1},
    {"abab", "a", "removeAll removes the first occurrence", BULK(l.removeAll(o)), true, "bab", 0,
     -1},
};

class XListBulk : public ::testing::TestWithParam<Kind> {};

TEST_P(XListBulk, Operations) {
    const Kind kind = GetParam();
    for (const Case& c : kCases) {
        // Each case runs with all three kinds as the other list, since a bulk operation may not
        // depend on what kind it reads from.
        for (Kind otherKind : {Kind::Link, Kind::Array, Kind::DLink}) {
            // New lists for each case, because the operation changes the first one.
            std::unique_ptr<XList<char>> list(makeList(kind));
            std::unique_ptr<XList<char>> other(makeList(otherKind));
            for (const char* s = c.start; *s; ++s)
                list->append(el(*s));
            for (const char* s = c.other; *s; ++s)
                other->append(el(*s));
            const bool array = kind == Kind::Array;
            // For insertAllAfter(0) the table says false, but arrayResult is 1, so an array must
            // return true and hold "xyzabc".
            const bool result = array && c.arrayResult >= 0 ? c.arrayResult == 1 : c.result;
            const char* after = array && c.arrayAfter ? c.arrayAfter : c.after;
            EXPECT_EQ(c.op(*list, *other), result) << c.note;
            EXPECT_EQ(contents(*list), after) << c.note;
            EXPECT_EQ(contents(*other), c.other) << c.note << ": other is left as it was";
        }
    }
}

TEST_P(XListBulk, EveryOperationGivesItsIteratorBack) {
    CountingList other;
    for (char c : std::string("xyz"))
        other.append(el(c));
    std::unique_ptr<XList<char>> list(makeList(GetParam()));
    list->append(el('a'));
    // The calls mix successes with failures, such as the bound 0 here, because an early return is
    // where an iterator could be left behind. Their results are not checked.
    list->addRange(other, 0, 1);
    list->addRange(other, 1, 2);
    list->prependAll(other);
    // 0u picks the overload that takes a position; a plain 0 could also convert to a null element
    // pointer.
    list->insertAllBefore(0u, other);
    list->insertRangeAfter(99u, other, 1, 3);
    list->insertAllAfter(el('q'), other);
    list->removeAll(other);
    list->removeAll(other); // stops early: x is gone
    list->removeRange(other, 1, 3);
    // Replaces the whole contents, so the final "zyx" does not depend on how the earlier calls
    // went.
    list->assignReversed(other);
    EXPECT_EQ(other.live, 0);
    EXPECT_EQ(contents(*list), "zyx");
}

// Calls through the concrete type and not through XList: a class that declares one removeRange
// hides the inherited ones, and then this would not compile.
template <class L> void removeThroughEveryOverload(const char* name) {
    L list;
    KBL::LinkList<char> other;
    for (char c : std::string("abcdefg"))
        list.append(el(c));
    other.append(el('b'));
    other.append(el('c'));
    // Removes b and c, the elements of other, and leaves "adefg".
    EXPECT_TRUE(list.removeRange(other, 1, 2)) << name;
    // Removes by position, here a and d, and leaves "efg".
    EXPECT_TRUE(list.removeRange(1u, 2u)) << name;
    // Removes from one element to another with the ends given in reverse, so f and g go and e is
    // left.
    EXPECT_TRUE(list.removeRange(el('g'), el('f'))) << name;
    EXPECT_EQ(contents(list), "e") << name;
}

TEST(XListBulkOverloads, ConcreteListsKeepEveryRemoveRange) {
    removeThroughEveryOverload<KBL::LinkList<char>>("LinkList");
    removeThroughEveryOverload<KBL::ArrayList<char>>("ArrayList");
    removeThroughEveryOverload<KBL::DLinkList<char>>("DLinkList");
}

// Indexed by the value of Kind, so the order must follow the enum.
const char* const kKindNames[] = {"LinkList", "ArrayList", "DLinkList"};

// Runs both XListBulk tests once for each kind. The last argument names the runs, and gtest needs
// those names to be unique.
INSTANTIATE_TEST_SUITE_P(AllXLists, XListBulk,
                         ::testing::Values(Kind::Link, Kind::Array, Kind::DLink),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                             return std::string(kKindNames[static_cast<int>(info.param)]);
                         });

} // namespace
