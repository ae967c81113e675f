/*
 * Checks LinkList<char> both through its public calls and node by node. Tests build a list from a
 * text with fill, read it back through an iterator with contents, and let chainFaults walk the raw
 * nodes reached through list.chain. Much of the checking concerns iterators that stay open while
 * the list changes: an iterator keeps its node, not its element, so a removal or an append can
 * change what it reads. The order in which iterators are opened and elements removed therefore
 * matters in these tests.
 */
#include "kbl/base/LinkList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using KBL::InnerLinkList;
using KBL::Iterator;
using KBL::LinkList;

// Elements are the characters of a fixed text, so that a list's contents
// read back as a string.
const char kItems[] = "abcdefghij";
// Accepts 'a' to 'j' only. The same letter yields the same address each time, so the tests compare
// pointers, not characters.
char* item(char c) { return const_cast<char*>(&kItems[c - 'a']); }

std::string contents(const LinkList<char>& list) {
    std::string s;
    // iterator() hands over an object that the caller must delete, hence the unique_ptr.
    std::unique_ptr<Iterator<char>> it(list.iterator());
    while (it->isValid())
        s += *it->next();
    return s;
}

void fill(LinkList<char>& list, const char* text) {
    for (; *text; ++text)
        list.append(item(*text));
}

// The chain must hold size + 1 nodes with the sentinel last, pointing to
// itself with a null element.
std::string chainFaults(const InnerLinkList& c) {
    std::string fault;
    unsigned n = 0;
    const InnerLinkList::Node* p = c.head;
    // The limit of 1000 ends the walk when a broken chain loops without reaching the tail; the
    // check below then reports it.
    for (; p != c.tail && n < 1000; p = p->next) {
        ++n;
        if (p->next == p)
            fault += "a real node points to itself; ";
    }
    if (p != c.tail)
        fault += "tail not reached; ";
    if (c.tail->next != c.tail)
        fault += "sentinel does not point to itself; ";
    if (c.tail->element != nullptr)
        fault += "sentinel keeps an element; ";
    return fault;
}

TEST(LinkList, NewListIsEmpty) {
    LinkList<char> list;
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(list.size(), 0u);
    EXPECT_EQ(list.first(), nullptr);
    EXPECT_EQ(list.last(), nullptr);
    std::unique_ptr<Iterator<char>> it(list.iterator());
    EXPECT_FALSE(it->isValid());
    EXPECT_EQ(it->first(), nullptr);
    EXPECT_EQ(it->last(), nullptr);
    EXPECT_EQ(it->index(), 0u);
    EXPECT_EQ(chainFaults(list.chain), "");
}

TEST(LinkList, SearchesNeverLeaveTheirValueInTheSentinel) {
    LinkList<char> list;
    fill(list, "a");
    // Both a search that hits and searches that miss run before the list is emptied, so a value
    // left in the sentinel by either kind would show at the end.
    EXPECT_EQ(list.previousOf(item('a')), nullptr);
    EXPECT_EQ(list.nextOf(item('a')), nullptr);
    EXPECT_FALSE(list.contains(item('j')));
    EXPECT_EQ(list.indexOf(item('j')), 0u);
    EXPECT_EQ(list.removeFirst(), item('a'));
    EXPECT_EQ(chainFaults(list.chain), "");
    std::unique_ptr<Iterator<char>> it(list.iterator());
    EXPECT_EQ(it->first(), nullptr) << "a searched value left behind would show here";
    EXPECT_EQ(list.first(), nullptr);
}

TEST(LinkList, RemoveMovesTheSuccessorIntoTheRemovedNode) {
    LinkList<char> list;
    fill(list, "abc");
    std::unique_ptr<Iterator<char>> onB(list.iterator());
    onB->next();
    ASSERT_EQ(onB->current(), item('b'));
    EXPECT_TRUE(list.remove(item('b')));
    EXPECT_EQ(contents(list), "ac");
    EXPECT_EQ(onB->current(), item('c')) << "the iterator's node now holds what followed";
    EXPECT_EQ(onB->index(), 2u);

    // Opened only after b is gone: removing b freed the node that had held c, so an earlier
    // iterator on c would dangle.
    std::unique_ptr<Iterator<char>> onLast(list.iterator());
    onLast->last();
    ASSERT_EQ(onLast->current(), item('c'));
    EXPECT_TRUE(list.removeAt(2));
    EXPECT_FALSE(onLast->isValid()) << "the last node became the sentinel";
    EXPECT_EQ(contents(list), "a");
    EXPECT_EQ(chainFaults(list.chain), "");
}

TEST(LinkList, AppendMovesAnIteratorAtTheEndOntoTheNewElement) {
    LinkList<char> list;
    fill(list, "a");
    std::unique_ptr<Iterator<char>> it(list.iterator());
    it->next();
    ASSERT_FALSE(it->isValid());
    // The iterator stands on the sentinel, which takes b and becomes a real node, with a new
    // sentinel behind it.
    list.append(item('b'));
    EXPECT_TRUE(it->isValid());
    EXPECT_EQ(it->next(), item('b'));
    EXPECT_FALSE(it->isValid());
}

TEST(LinkList, RemoveRangeKeepsTheFirstNode) {
    struct Case {
        const char* start;
        unsigned a, b;
        const char* expected;
        bool ok;
    };
    const Case cases[] = {
        {"abcde", 2, 4, "ae", true},
        {"abcde", 4, 2, "ae", true},
        {"abcde", 3, 5, "ab", true}, // the first node becomes the sentinel
        {"abcde", 1, 5, "", true},
        {"abcde", 3, 3, "abde", true},
        {"abcde", 0, 3, "abcde", false},
        {"abcde", 2, 6, "abcde", false},
    };
    for (const Case& c : cases) {
        LinkList<char> list;
        fill(list, c.start);
        std::unique_ptr<Iterator<char>> it(list.iterator());
        // Walks to the lower of the two positions. For 2,4 that is one step, onto b; after the
        // removal this node holds e, which is getAt(1), since getAt counts from 0. For 3,5 the
        // node becomes the sentinel and both sides are null.
        for (unsigned i = 1; i < (c.a < c.b ? c.a : c.b) && i < 5; ++i)
            it->next();
        EXPECT_EQ(list.removeRange(c.a, c.b), c.ok) << c.a << "," << c.b;
        EXPECT_EQ(contents(list), c.expected) << c.a << "," << c.b;
        EXPECT_EQ(chainFaults(list.chain), "");
        if (c.ok) {
            EXPECT_EQ(it->current(), list.getAt((c.a < c.b ? c.a : c.b) - 1))
                << "an iterator on the first removed node sees what followed the stretch";
        }
    }
}

TEST(LinkList, RemoveLastAndRemoveFirst) {
    LinkList<char> list;
    fill(list, "abc");
    EXPECT_EQ(list.removeLast(), item('c'));
    EXPECT_EQ(list.removeFirst(), item('a'));
    EXPECT_EQ(contents(list), "b");
    EXPECT_EQ(list.removeLast(), item('b'));
    EXPECT_EQ(list.removeLast(), nullptr);
    EXPECT_EQ(list.removeFirst(), nullptr);
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(chainFaults(list.chain), "");
    // Filling again shows that an emptied list still has a usable head and tail.
    fill(list, "de");
    EXPECT_EQ(contents(list), "de");
}

TEST(LinkList, IteratorPrevWalksBackAndFallsOffTheFront) {
    LinkList<char> list;
    fill(list, "abc");
    std::unique_ptr<Iterator<char>> it(list.iterator());
    EXPECT_EQ(it->last(), item('c'));
    EXPECT_EQ(it->index(), 3u);
    std::string back;
    // prev() returns the element it stands on and then steps back, so the call that returns a also
    // moves to the end and stops the loop.
    while (it->isValid())
        back += *it->prev();
    EXPECT_EQ(back, "cba");
    EXPECT_EQ(it->index(), 3u) << "at the end the index is the size";
    EXPECT_EQ(it->prev(), nullptr) << "prev at the end stays there";
    EXPECT_FALSE(it->isValid());
}

} // namespace
