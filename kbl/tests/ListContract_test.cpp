// One contract run against every list type through the common interfaces,
// with the places where the types answer differently spelled out per type.

#include "kbl/tests/ListTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

using KBL::Iterator;
using KBL::List;
using KBL::test::contents;
using Kind = KBL::test::ListKind;

// Elements that can also be the links of an intrusive list. Deleting one
// writes its name into a log.
struct Item : KBL::NDLinkListNode<Item> {
    Item() {}
    // Overrides a virtual destructor, so deleting an item through its node base still writes the
    // log. Names are appended in the order of deletion, which lets a test check the order as well
    // as the set.
    ~Item() override {
        if (deaths)
            *deaths += name;
    }
    char name = '?';
    // Null means that the deletion is not logged. The string is borrowed and must outlive the
    // item.
    std::string* deaths = nullptr;
};

// Items named a to z, fresh for every case (an intrusive list links them).
struct Pool {
    Pool() {
        for (int i = 0; i < 26; ++i)
            items[i].name = static_cast<char>('a' + i);
    }
    // Takes 'a' to 'z' only. A letter always maps to the same item, so a start text such as "abab"
    // puts two pointers to one item into the list, which an intrusive list cannot hold.
    Item* operator()(char c) { return &items[c - 'a']; }
    Item items[26];
};

// Drives both the choice of list and the skipping of cases; the name also becomes the last part of
// the test's name.
struct KindInfo {
    Kind kind;
    const char* name;
    bool intrusive; // a node is in one list at most; absent targets are outside the contract
};

const KindInfo kKinds[] = {
    {Kind::Link, "LinkList", false},
    {Kind::Array, "ArrayList", false},
    {Kind::DLink, "DLinkList", false},
    {Kind::NDLink, "NDLinkList", true},
    {Kind::Proxy, "ListProxyOfNDLinkList", true},
};

// Returns a new list that the caller must delete. Owning stays off by default because most tests
// append items of a Pool, which are members of an array and must not be deleted one by one.
List<Item>* makeList(Kind kind, bool owning = false) {
    return KBL::test::makeList<Item>(kind, owning);
}

// The same contents read by position, to catch a walk and an index that
// disagree.
std::string contentsByPosition(const List<Item>& list) {
    // Here getAt counts from 0, so the loop runs to size - 1. A null inside that range is written
    // as '-', which appears in no expected text and so makes the comparison fail.
    std::string s;
    for (unsigned i = 0; i < list.size(); ++i)
        s += list.getAt(i) ? list.getAt(i)->name : '-';
    return s;
}

// The overloads turn the different return types into text, so that one table can hold every
// expected result. The argument must be a bool, an Item* or an unsigned: a plain int would convert
// equally well to bool and to unsigned, and the call would not compile.
std::string R(bool b) { return b ? "true" : "false"; }
std::string R(Item* e) { return e ? std::string(1, e->name) : "null"; }
std::string R(unsigned n) { return std::to_string(n); }

// Receives the list and the pool at call time, because both are built anew for each case while the
// table is a constant.
typedef std::function<std::string(List<Item>&, Pool&)> Op;

// One row: the letters to append first, a note for failure messages, the call, its result as R
// writes it, and the contents expected afterwards.
struct Case {
    const char* start;
    const char* note;
    Op op;
    const char* result;
    const char* after;
    // Where a type answers differently: 0 means as above.
    const char* arrayResult;
    // Chosen independently of arrayResult, so a row may override the result, the contents or both.
    const char* arrayAfter;
    bool notIntrusive; // names an absent target or holds an element twice
};

// The argument must be a single macro argument: a comma outside parentheses would split it, so
// rows with a comma expression add a second pair. That form gives prepend and append a result to
// compare, and in the clear row it guarantees that size() is read after the list was emptied. The
// cast of p avoids an unused parameter warning in rows that name no item.
#define OP(expr) [](List<Item>& l, Pool& p) { (void)p; return R(expr); }

// The u suffix selects the overloads by position; a bare 0 could also mean a null element pointer.
// removeBefore and removeAfter keep the element they name, while removeRange removes both ends and
// takes them in either order: removeRange(3, 1) on "abcde" removes a, b and c and leaves "de".
// With repeated elements the ends are the first occurrences: in "abcab", b is at 2 and a at 1, so
// removeRange(b, a) leaves "cab".
const Case kCases[] = {
    // Positions are 1-based; only getAt takes an index.
    {"abcde", "get(0)", OP(l.get(0)), "null", "abcde", 0, 0, false},
    {"abcde", "get(1)", OP(l.get(1)), "a", "abcde", 0, 0, false},
    {"abcde", "get(size)", OP(l.get(5)), "e", "abcde", 0, 0, false},
    {"abcde", "getAt(0)", OP(l.getAt(0)), "a", "abcde", 0, 0, false},
    {"abcde", "getAt(size)", OP(l.getAt(5)), "null", "abcde", 0, 0, false},
    {"", "get(1) empty", OP(l.get(1)), "null", "", 0, 0, false},
    {"abcde", "indexOf(c)", OP(l.indexOf(p('c'))), "3", "abcde", 0, 0, false},
    {"abcde", "indexOf(absent)", OP(l.indexOf(p('x'))), "0", "abcde", 0, 0, false},
    {"abcde", "previousOf(first)", OP(l.previousOf(p('a'))), "null", "abcde", 0, 0, false},
    {"abcde", "previousOf(c)", OP(l.previousOf(p('c'))), "b", "abcde", 0, 0, false},
    {"abcde", "nextOf(last)", OP(l.nextOf(p('e'))), "null", "abcde", 0, 0, false},
    {"abcde", "nextOf(c)", OP(l.nextOf(p('c'))), "d", "abcde", 0, 0, false},
    {"abcde", "previousOf(absent)", OP(l.previousOf(p('x'))), "null", "abcde", 0, 0, false},
    {"", "nextOf on empty", OP(l.nextOf(p('a'))), "null", "", 0, 0, false},
    {"abcde", "first", OP(l.first()), "a", "abcde", 0, 0, false},
    {"abcde", "last", OP(l.last()), "e", "abcde", 0, 0, false},
    {"", "first empty", OP(l.first()), "null", "", 0, 0, false},
    {"", "last empty", OP(l.last()), "null", "", 0, 0, false},
    {"abcde", "contains(first)", OP(l.contains(p('a'))), "true", "abcde", 0, 0, false},
    {"abcde", "contains(absent)", OP(l.contains(p('x'))), "false", "abcde", 0, 0, false},
    {"", "contains on empty", OP(l.contains(p('a'))), "false", "", 0, 0, false},
    {"abcde", "size", OP(l.size()), "5", "abcde", 0, 0, false},
    {"", "isEmpty", OP(l.isEmpty()), "true", "", 0, 0, false},
    {"a", "isEmpty with one", OP(l.isEmpty()), "false", "a", 0, 0, false},
    // Adding.
    {"abcde", "add", OP(l.add(p('x'))), "true", "abcdex", 0, 0, false},
    {"abcde", "prepend", OP((l.prepend(p('x')), true)), "true", "xabcde", 0, 0, false},
    {"abcde", "append", OP((l.append(p('x')), true)), "true", "abcdex", 0, 0, false},
    {"", "prepend on empty", OP((l.prepend(p('x')), true)), "true", "x", 0, 0, false},
    {"abcde", "insertBefore(c, x)", OP(l.insertBefore(p('c'), p('x'))), "true", "abxcde", 0, 0,
     false},
    {"abcde", "insertBefore(a, x)", OP(l.insertBefore(p('a'), p('x'))), "true", "xabcde", 0, 0,
     false},
    {"abcde", "insertBefore(absent, x)", OP(l.insertBefore(p('y'), p('x'))), "false", "abcde", 0,
     0, true},
    {"abcde", "insertBefore(1, x)", OP(l.insertBefore(1u, p('x'))), "true", "xabcde", 0, 0, false},
    {"abcde", "insertBefore(size, x)", OP(l.insertBefore(5u, p('x'))), "true", "abcdxe", 0, 0,
     false},
    {"abcde", "insertBefore(0, x)", OP(l.insertBefore(0u, p('x'))), "false", "abcde", 0, 0, false},
    {"abcde", "insertBefore(size+1, x)", OP(l.insertBefore(6u, p('x'))), "false", "abcde", 0, 0,
     false},
    {"", "insertBefore(1, x) on empty", OP(l.insertBefore(1u, p('x'))), "false", "", 0, 0, false},
    {"abcde", "insertAfter(c, x)", OP(l.insertAfter(p('c'), p('x'))), "true", "abcxde", 0, 0,
     false},
    {"abcde", "insertAfter(e, x)", OP(l.insertAfter(p('e'), p('x'))), "true", "abcdex", 0, 0,
     false},
    {"abcde", "insertAfter(absent, x)", OP(l.insertAfter(p('y'), p('x'))), "false", "abcde", 0, 0,
     true},
    {"abcde", "insertAfter(0, x)", OP(l.insertAfter(0u, p('x'))), "false", "abcde", "true",
     "xabcde", false},
    {"", "insertAfter(0, x) on empty", OP(l.insertAfter(0u, p('x'))), "false", "", "true", "x",
     false},
    {"abcde", "insertAfter(size, x)", OP(l.insertAfter(5u, p('x'))), "true", "abcdex", 0, 0,
     false},
    {"abcde", "insertAfter(2, x)", OP(l.insertAfter(2u, p('x'))), "true", "abxcde", 0, 0, false},
    {"abcde", "insertAfter(size+1, x)", OP(l.insertAfter(6u, p('x'))), "false", "abcde", 0, 0,
     false},
    // Removing one.
    {"abcde", "remove(c)", OP(l.remove(p('c'))), "true", "abde", 0, 0, false},
    {"abcde", "remove(last)", OP(l.remove(p('e'))), "true", "abcd", 0, 0, false},
    {"abcde", "remove(absent)", OP(l.remove(p('x'))), "false", "abcde", 0, 0, true},
    {"a", "remove(only)", OP(l.remove(p('a'))), "true", "", 0, 0, false},
    {"abcde", "removeFirst", OP(l.removeFirst()), "a", "bcde", 0, 0, false},
    {"abcde", "removeLast", OP(l.removeLast()), "e", "abcd", 0, 0, false},
    {"", "removeFirst empty", OP(l.removeFirst()), "null", "", 0, 0, false},
    {"", "removeLast empty", OP(l.removeLast()), "null", "", 0, 0, false},
    {"abcde", "removeAt(1)", OP(l.removeAt(1u)), "true", "bcde", 0, 0, false},
    {"abcde", "removeAt(size)", OP(l.removeAt(5u)), "true", "abcd", 0, 0, false},
    {"abcde", "removeAt(0)", OP(l.removeAt(0u)), "false", "abcde", 0, 0, false},
    {"abcde", "removeAt(size+1)", OP(l.removeAt(6u)), "false", "abcde", 0, 0, false},
    // Changing in place.
    {"abcde", "replace(c, x)", OP(l.replace(p('c'), p('x'))), "true", "abxde", 0, 0, false},
    {"abcde", "replace(absent, x)", OP(l.replace(p('y'), p('x'))), "false", "abcde", 0, 0, true},
    {"abcde", "setAt(1, x)", OP(l.setAt(1u, p('x'))), "true", "xbcde", 0, 0, false},
    {"abcde", "setAt(size, x)", OP(l.setAt(5u, p('x'))), "true", "abcdx", 0, 0, false},
    {"abcde", "setAt(0, x)", OP(l.setAt(0u, p('x'))), "false", "abcde", 0, 0, false},
    {"abcde", "setAt(size+1, x)", OP(l.setAt(6u, p('x'))), "false", "abcde", 0, 0, false},
    {"abcde", "swap(1, size)", OP(l.swap(1u, 5u)), "true", "ebcda", 0, 0, false},
    {"abcde", "swap(4, 2)", OP(l.swap(4u, 2u)), "true", "adcbe", 0, 0, false},
    {"abcde", "swap(2, 3) neighbours", OP(l.swap(2u, 3u)), "true", "acbde", 0, 0, false},
    {"abcde", "swap(2, 2)", OP(l.swap(2u, 2u)), "true", "abcde", 0, 0, false},
    {"abcde", "swap(0, 1)", OP(l.swap(0u, 1u)), "false", "abcde", 0, 0, false},
    {"abcde", "swap(1, size+1)", OP(l.swap(1u, 6u)), "false", "abcde", 0, 0, false},
    {"abcde", "swap(b, d)", OP(l.swap(p('b'), p('d'))), "true", "adcbe", 0, 0, false},
    {"abcde", "swap(e, a)", OP(l.swap(p('e'), p('a'))), "true", "ebcda", 0, 0, false},
    {"abcde", "swap(b, absent)", OP(l.swap(p('b'), p('x'))), "false", "abcde", 0, 0, true},
    // Removing stretches.
    {"abcde", "removeBefore(c)", OP(l.removeBefore(p('c'))), "true", "cde", 0, 0, false},
    {"abcde", "removeBefore(first)", OP(l.removeBefore(p('a'))), "true", "abcde", 0, 0, false},
    {"abcde", "removeBefore(absent)", OP(l.removeBefore(p('x'))), "false", "abcde", 0, 0, true},
    {"abcde", "removeBefore(1)", OP(l.removeBefore(1u)), "true", "abcde", 0, 0, false},
    {"abcde", "removeBefore(size)", OP(l.removeBefore(5u)), "true", "e", 0, 0, false},
    {"abcde", "removeBefore(0)", OP(l.removeBefore(0u)), "false", "abcde", 0, 0, false},
    {"abcde", "removeBefore(size+1)", OP(l.removeBefore(6u)), "false", "abcde", 0, 0, false},
    {"abcde", "removeAfter(c)", OP(l.removeAfter(p('c'))), "true", "abc", 0, 0, false},
    {"abcde", "removeAfter(last)", OP(l.removeAfter(p('e'))), "true", "abcde", 0, 0, false},
    {"abcde", "removeAfter(absent)", OP(l.removeAfter(p('x'))), "false", "abcde", 0, 0, true},
    {"abcde", "removeAfter(1)", OP(l.removeAfter(1u)), "true", "a", 0, 0, false},
    {"abcde", "removeAfter(size)", OP(l.removeAfter(5u)), "true", "abcde", 0, 0, false},
    {"abcde", "removeAfter(0)", OP(l.removeAfter(0u)), "false", "abcde", 0, 0, false},
    {"abcde", "removeAfter(size+1)", OP(l.removeAfter(6u)), "false", "abcde", 0, 0, false},
    {"abcde", "removeRange(b, d)", OP(l.removeRange(p('b'), p('d'))), "true", "ae", 0, 0, false},
    {"abcde", "removeRange(d, b)", OP(l.removeRange(p('d'), p('b'))), "true", "ae", 0, 0, false},
    {"abc", "removeRange(b, a)", OP(l.removeRange(p('b'), p('a'))), "true", "c", 0, 0, false},
    {"abcde", "removeRange(c, c)", OP(l.removeRange(p('c'), p('c'))), "true", "abde", 0, 0, false},
    {"abcde", "removeRange(a, e)", OP(l.removeRange(p('a'), p('e'))), "true", "", 0, 0, false},
    {"abcde", "removeRange(c, last)", OP(l.removeRange(p('c'), p('e'))), "true", "ab", 0, 0,
     false},
    {"abcde", "removeRange(b, absent)", OP(l.removeRange(p('b'), p('x'))), "false", "abcde", 0, 0,
     true},
    {"abcde", "removeRange(3, 1)", OP(l.removeRange(3u, 1u)), "true", "de", 0, 0, false},
    {"abcde", "removeRange(2, 2)", OP(l.removeRange(2u, 2u)), "true", "acde", 0, 0, false},
    {"abcde", "removeRange(4, size)", OP(l.removeRange(4u, 5u)), "true", "abc", 0, 0, false},
    {"abcde", "removeRange(0, 2)", OP(l.removeRange(0u, 2u)), "false", "abcde", 0, 0, false},
    {"abcde", "removeRange(1, size+1)", OP(l.removeRange(1u, 6u)), "false", "abcde", 0, 0, false},
    {"abcde", "clear", OP((l.clear(), l.size())), "0", "", 0, 0, false},
    // An element held twice: searches find the first occurrence.
    {"abab", "indexOf(twice)", OP(l.indexOf(p('b'))), "2", "abab", 0, 0, true},
    {"abab", "remove(twice)", OP(l.remove(p('a'))), "true", "bab", 0, 0, true},
    {"abab", "nextOf(twice)", OP(l.nextOf(p('b'))), "a", "abab", 0, 0, true},
    {"abab", "replace(twice)", OP(l.replace(p('b'), p('x'))), "true", "axab", 0, 0, true},
    {"abcab", "removeRange(b, a)", OP(l.removeRange(p('b'), p('a'))), "true", "cab", 0, 0, true},
};

// Each TEST_P of this fixture runs once per entry of kKinds, which it reads with GetParam().
class ListContract : public ::testing::TestWithParam<KindInfo> {};

TEST_P(ListContract, Operations) {
    const KindInfo& kind = GetParam();
    for (const Case& c : kCases) {
        // An intrusive list finds the neighbours of an element in the element itself, so it cannot
        // be asked to work on an absent target or to hold an item twice.
        if (c.notIntrusive && kind.intrusive)
            continue;
        // Declared before the list so that it is destroyed after it: the intrusive lists link the
        // pool's items themselves. A new pool per case also keeps links from one case out of the
        // next.
        Pool pool;
        std::unique_ptr<List<Item>> list(makeList(kind.kind));
        for (const char* s = c.start; *s; ++s)
            list->append(pool(*s));
        const bool array = kind.kind == Kind::Array;
        // For insertAfter(0, x) on "abcde" the array expects "true" and "xabcde", the others
        // "false" and "abcde". An override of 0 falls back to the common value.
        const char* result = array && c.arrayResult ? c.arrayResult : c.result;
        const char* after = array && c.arrayAfter ? c.arrayAfter : c.after;
        // The call under test runs here, inside the assertion, so it must stay ahead of the checks
        // below that look at the changed list. These are EXPECT checks, so one failing row does
        // not hide the rest.
        EXPECT_EQ(c.op(*list, pool), result) << c.note << " on " << c.start;
        EXPECT_EQ(contents(*list), after) << c.note << " on " << c.start;
        EXPECT_EQ(contentsByPosition(*list), after) << c.note << " on " << c.start;
        // The expected text has one letter per element, so its length is the expected size.
        EXPECT_EQ(list->size(), std::string(after).size()) << c.note;
        EXPECT_EQ(list->isEmpty(), *after == 0) << c.note;
        EXPECT_EQ(R(list->first()), *after ? std::string(1, after[0]) : "null") << c.note;
        // The index of the last letter is computed only for a text that is not empty; for an empty
        // one, size() - 1 would wrap around.
        EXPECT_EQ(R(list->last()), *after ? std::string(1, after[std::string(after).size() - 1])
                                          : "null")
            << c.note;
    }
}

// Runs a script of iterator calls over "abc" and records what each returned,
// then the index where the iterator stands.
std::string iteratorTrace(Kind kind, const std::string& script) {
    // Must outlive the list and the iterator, which refer to its items.
    Pool pool;
    std::unique_ptr<List<Item>> list(makeList(kind));
    for (char c : std::string("abc"))
        list->append(pool(c));
    std::unique_ptr<Iterator<Item>> it(list->iterator());
    std::string trace;
    for (char s : script) {
        // Stays null for a letter the switch does not know, which is then recorded as '-' like a
        // call that returned null.
        Item* e = nullptr;
        switch (s) {
        case 'n': e = it->next(); break;
        case 'p': e = it->prev(); break;
        case 'f': e = it->first(); break;
        case 'l': e = it->last(); break;
        case 'c': e = it->current(); break;
        }
        // One character per call, so a trace can be read against its script: "nnn" on the LinkList
        // gives "abc", followed by " index 3 done".
        trace += e ? e->name : '-';
    }
    trace += " index " + std::to_string(it->index());
    trace += it->isValid() ? " valid" : " done";
    // Checked for every script, so the two answers must be opposites wherever the walk ends.
    EXPECT_NE(it->isValid(), it->isDone());
    return trace;
}

TEST_P(ListContract, IteratorWalks) {
    const Kind k = GetParam().kind;
    struct Script {
        const char* calls;
        const char* note;
        // Expected per kind: LinkList, ArrayList, DLinkList, NDLinkList (the
        // proxy answers as its NDLinkList).
        const char* expected[4];
    };
    // next() and prev() return the element they stand on and then move, so three calls of next()
    // already reach the end. There the LinkList and DLinkList report the size, the NDLinkList
    // reports 0, and the array goes on counting: from 1, five steps lead to 6. In the circular
    // DLinkList the fourth next() returns null and moves on to a, and the fifth returns a and
    // stops on b, hence index 2. Backwards, "fppp" returns a, a, null and c and also stops on b.
    const Script scripts[] = {
        {"c", "a new iterator stands on the first element",
         {"a index 1 valid", "a index 1 valid", "a index 1 valid", "a index 1 valid"}},
        {"nnn", "forward walk",
         {"abc index 3 done", "abc index 4 done", "abc index 3 done", "abc index 0 done"}},
        {"nnnnn", "past the end; the doubly linked chain is circular",
         {"abc-- index 3 done", "abc-- index 6 done", "abc-a index 2 valid",
          "abc-- index 0 done"}},
        {"lppp", "backward walk",
         {"ccba index 3 done", "ccba index 0 done", "ccba index 3 done", "ccba index 0 done"}},
        {"fppp", "prev from the first element",
         {"aa-- index 3 done", "aa-- index 0 done", "aa-c index 2 valid", "aa-- index 0 done"}},
        {"nlfc", "first and last reposition",
         {"acaa index 1 valid", "acaa index 1 valid", "acaa index 1 valid",
          "acaa index 1 valid"}},
    };
    // Must follow the order of expected. The proxy has no column and shares the last one with
    // NDLink.
    const int column = k == Kind::Link ? 0 : k == Kind::Array ? 1 : k == Kind::DLink ? 2 : 3;
    for (const Script& s : scripts)
        EXPECT_EQ(iteratorTrace(k, s.calls), s.expected[column]) << s.note;
}

TEST_P(ListContract, IteratorOnEmptyList) {
    std::unique_ptr<List<Item>> list(makeList(GetParam().kind));
    std::unique_ptr<Iterator<Item>> it(list->iterator());
    EXPECT_FALSE(it->isValid());
    EXPECT_TRUE(it->isDone());
    // All the calls use one iterator in turn, so repositioning must also cope with having no
    // element to stand on.
    EXPECT_EQ(it->current(), nullptr);
    EXPECT_EQ(it->first(), nullptr);
    EXPECT_EQ(it->last(), nullptr);
    EXPECT_EQ(it->next(), nullptr);
    // Read after next(), because the array's count moves even when there is no element to pass.
    const unsigned index = it->index();
    EXPECT_EQ(index, GetParam().kind == Kind::Array ? 1u : 0u)
        << "the array iterator counts its steps; the others read 0 on an empty list";
}

TEST_P(ListContract, WhichIteratorsSurviveARemove) {
    // Iterators stand on b, c and d of "abcde"; then c is removed. '?' marks
    // an iterator that must not be used afterwards: its node was freed.
    const Kind k = GetParam().kind;
    // onBCD has one character for each iterator, in the order b, c, d: the name of the element it
    // must read after the removal, or '?'.
    struct Expect {
        Kind kind;
        const char* onBCD;
    };
    const Expect table[] = {
        {Kind::Link, "bd?"},   // d moved into c's node and d's node was freed
        {Kind::Array, "bde"},  // positions: the elements behind c moved down
        {Kind::DLink, "b?d"},  // exactly c's node was freed
        {Kind::NDLink, "bcd"}, // c was only unlinked
        {Kind::Proxy, "bcd"},
    };
    const char* expected = nullptr;
    // Every kind needs a row in the table; without one, expected would stay null and be indexed
    // below.
    for (const Expect& e : table)
        if (e.kind == k)
            expected = e.onBCD;
    Pool pool;
    std::unique_ptr<List<Item>> list(makeList(k));
    for (char c : std::string("abcde"))
        list->append(pool(c));
    std::unique_ptr<Iterator<Item>> its[3];
    for (int i = 0; i < 3; ++i) {
        its[i].reset(list->iterator());
        // Runs i + 1 times, since a new iterator stands on a: one step leads to b, two to c, three
        // to d.
        for (int steps = 0; steps <= i; ++steps)
            its[i]->next();
        ASSERT_EQ(its[i]->current(), pool(static_cast<char>('b' + i)));
    }
    // Has to come after all the iterators are in place, as the test is about what this call does
    // to them. The ASSERT stops the test if nothing was removed, when the table would not apply.
    ASSERT_TRUE(list->remove(pool('c')));
    for (int i = 0; i < 3; ++i) {
        // Even reading such an iterator would touch freed memory, so it is left out instead of
        // being expected to return null.
        if (expected[i] == '?')
            continue;
        EXPECT_EQ(R(its[i]->current()), std::string(1, expected[i])) << "iterator " << i;
    }
    // The iterator still stands on c, which exists but is no longer linked. It returns c and then
    // finds no way on to d, so a walk over this list ends early when the current element is
    // removed.
    if (k == Kind::NDLink || k == Kind::Proxy) {
        EXPECT_EQ(its[1]->next(), pool('c')) << "an unlinked node is returned once more";
        EXPECT_FALSE(its[1]->isValid());
    }
    // The iterator that stood on c now reads d from the same node and goes on to e without
    // skipping anything. The one that stood on d lost its node and is dropped first.
    if (k == Kind::Link) {
        its[2].reset();
        EXPECT_EQ(its[1]->next(), pool('d'));
        EXPECT_EQ(its[1]->next(), pool('e'));
        EXPECT_FALSE(its[1]->isValid());
    }
    EXPECT_EQ(contents(*list), "abde");
}

TEST_P(ListContract, OnlyAnOwningListDeletesElements) {
    const KindInfo& kind = GetParam();
    for (bool owning : {false, true}) {
        // Owning is tried only with the intrusive kinds; the others run the borrowing half alone.
        if (owning && !kind.intrusive)
            continue;
        // Declared outside the inner block so that it can still be read after the list's
        // destructor has logged its deletions.
        std::string deaths;
        // Allocated one by one, unlike the items of a Pool, because an owning list deletes them.
        Item* heap[6];
        for (int i = 0; i < 6; ++i) {
            heap[i] = new Item;
            heap[i]->name = static_cast<char>('a' + i);
            heap[i]->deaths = &deaths;
        }
        {
            // The block ends the list's life before the last check, so that deletions made by its
            // destructor can be seen.
            std::unique_ptr<List<Item>> list(makeList(kind.kind, owning));
            for (int i = 0; i < 3; ++i)
                list->append(heap[i]);
            list->clear();
            EXPECT_EQ(deaths, owning ? "abc" : "") << kind.name << " clear";
            // The second three items go into the list that was just cleared, which also shows that
            // it can be used again.
            for (int i = 3; i < 6; ++i)
                list->append(heap[i]);
            Item* taken = list->removeFirst();
            EXPECT_EQ(taken, heap[3]);
            EXPECT_EQ(deaths, owning ? "abc" : "") << "removeFirst hands the element back";
            // The element now belongs to the test, whichever kind of list it came from. Its
            // deletion logs "d", and clearing the log afterwards leaves only what the destructor
            // adds: "ef" for an owning list, as e and f are still in it.
            delete taken;
            deaths.clear();
        }
        EXPECT_EQ(deaths, owning ? "ef" : "") << kind.name << " destruction";
        // A borrowing list left every element alive (d was deleted above).
        for (int i = 0; i < 6 && !owning; ++i) {
            // heap[3] is the element that was taken out and deleted; a second delete would be
            // undefined behaviour.
            if (i == 3)
                continue;
            // Turns the log off, as the check on it is done.
            heap[i]->deaths = nullptr;
            delete heap[i];
        }
    }
}

// GoogleTest needs these names to be unique and made of letters, digits or underscores, so a new
// entry in kKinds must keep to that.
INSTANTIATE_TEST_SUITE_P(AllLists, ListContract, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<KindInfo>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
