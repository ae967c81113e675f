#include "kbl/base/ListProxy.h"
#include "kbl/base/NDLinkList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using KBL::Iterator;
using KBL::ListProxy;
using KBL::NDLinkList;
using KBL::NDLinkListNode;

// A node that writes its name into a log when it is deleted, so that a test
// can tell exactly which nodes a list deleted.
struct Named : NDLinkListNode<Named> {
    Named(char n, std::string* log) : name(n), deaths(log) {}
    ~Named() override { *deaths += name; }
    char name;
    std::string* deaths;
};

std::string contents(const KBL::List<Named>& list) {
    std::string s;
    std::unique_ptr<Iterator<Named>> it(list.iterator());
    while (it->isValid())
        s += it->next()->name;
    return s;
}

// Walks the links both ways and checks them against each other.
std::string linkFaults(const NDLinkList<Named>& list) {
    std::string fault;
    const Named* prev = nullptr;
    const Named* n = list.first();
    if (n && n->previous)
        fault += "head has a previous link; ";
    for (unsigned guard = 0; n && guard < 1000; ++guard) {
        if (n->previousLink() != prev)
            fault += std::string("previous link of ") + n->name + "; ";
        prev = n;
        n = n->nextLink();
    }
    if (list.last() != prev)
        fault += "tail is not the last node; ";
    return fault;
}

// Nodes a..h, owned by the fixture unless a test hands them to an owner.
class NDLinkListTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 8; ++i)
            nodes[i] = new Named(static_cast<char>('a' + i), &deaths);
    }
    void TearDown() override {
        for (Named* n : nodes)
            delete n;
    }
    Named* node(char c) { return nodes[c - 'a']; }
    // The list now owns these nodes; the fixture forgets them.
    void handOver(const char* names) {
        for (; *names; ++names)
            nodes[*names - 'a'] = nullptr;
    }
    void fill(KBL::List<Named>& list, const char* names) {
        for (; *names; ++names)
            list.append(node(*names));
    }

    std::string deaths;
    Named* nodes[8];
};

TEST_F(NDLinkListTest, OwningListDeletesOnClearAndDestruction) {
    {
        NDLinkList<Named> owner(true);
        fill(owner, "abc");
        handOver("abc");
        owner.clear();
        EXPECT_EQ(deaths, "abc");
        EXPECT_TRUE(owner.isEmpty());
        EXPECT_EQ(owner.last(), nullptr);
        fill(owner, "de");
        handOver("de");
    }
    EXPECT_EQ(deaths, "abcde") << "destruction deletes the rest";
}

TEST_F(NDLinkListTest, BorrowingListLeavesNodesAliveAndFree) {
    {
        NDLinkList<Named> borrower(false);
        fill(borrower, "abc");
        borrower.clear();
        EXPECT_EQ(deaths, "");
        for (char c : std::string("abc")) {
            EXPECT_EQ(node(c)->next, nullptr);
            EXPECT_EQ(node(c)->previous, nullptr);
        }
        fill(borrower, "def");
    }
    EXPECT_EQ(deaths, "");
    for (char c : std::string("def")) {
        EXPECT_EQ(node(c)->next, nullptr) << c;
        EXPECT_EQ(node(c)->previous, nullptr) << c;
    }
}

TEST_F(NDLinkListTest, SingleRemovalsUnlinkButNeverDelete) {
    NDLinkList<Named> owner(true);
    fill(owner, "abcdef");
    handOver("abcdef");
    Named* b = owner.get(2);
    EXPECT_TRUE(owner.remove(b));
    EXPECT_EQ(b->next, nullptr);
    EXPECT_EQ(b->previous, nullptr);
    Named* a = owner.removeFirst();
    Named* f = owner.removeLast();
    Named* d = owner.getAt(1);
    EXPECT_TRUE(owner.removeAt(2));
    Named* x = new Named('x', &deaths);
    Named* c = owner.first();
    EXPECT_TRUE(owner.replace(c, x));
    EXPECT_EQ(deaths, "") << "nothing taken out one at a time is deleted";
    EXPECT_EQ(contents(owner), "xe");
    EXPECT_EQ(linkFaults(owner), "");
    for (Named* n : {a, b, c, d, f}) {
        EXPECT_EQ(n->next, nullptr) << n->name;
        EXPECT_EQ(n->previous, nullptr) << n->name;
        delete n;
    }
    deaths.clear();
}

TEST_F(NDLinkListTest, StretchRemovalsDropNodes) {
    struct Case {
        const char* op;
        const char* left;
        const char* dropped;
    };
    const Case cases[] = {
        {"removeBefore(d)", "defgh", "abc"},
        {"removeBefore(1)", "abcdefgh", ""},
        {"removeAfter(e)", "abcde", "fgh"},
        {"removeAfter(8)", "abcdefgh", ""},
        {"removeRange(c,e)", "abfgh", "cde"},
        {"removeRange(e,c)", "abfgh", "cde"},
        {"removeRange(1,8)", "", "abcdefgh"},
        {"removeRange(8,7)", "abcdef", "gh"},
    };
    for (bool owns : {true, false}) {
        for (const Case& c : cases) {
            deaths.clear();
            {
                NDLinkList<Named> list(owns);
                fill(list, "abcdefgh");
                const std::string op = c.op;
                bool ok = false;
                if (op == "removeBefore(d)")
                    ok = list.removeBefore(node('d'));
                else if (op == "removeBefore(1)")
                    ok = list.removeBefore(1u);
                else if (op == "removeAfter(e)")
                    ok = list.removeAfter(node('e'));
                else if (op == "removeAfter(8)")
                    ok = list.removeAfter(8u);
                else if (op == "removeRange(c,e)")
                    ok = list.removeRange(node('c'), node('e'));
                else if (op == "removeRange(e,c)")
                    ok = list.removeRange(node('e'), node('c'));
                else if (op == "removeRange(1,8)")
                    ok = list.removeRange(1u, 8u);
                else if (op == "removeRange(8,7)")
                    ok = list.removeRange(8u, 7u);
                EXPECT_TRUE(ok) << c.op;
                EXPECT_EQ(contents(list), c.left) << c.op;
                EXPECT_EQ(linkFaults(list), "") << c.op;
                EXPECT_EQ(deaths, owns ? c.dropped : "") << c.op << (owns ? " owning" : "");
                if (owns)
                    handOver(c.dropped);
                for (const char* p = c.dropped; !owns && *p; ++p)
                    EXPECT_TRUE(node(*p)->next == nullptr && node(*p)->previous == nullptr)
                        << c.op << ": " << *p << " is free";
                // Hand the remaining nodes back to the fixture.
                list.chain.owns = false;
                list.clear();
            }
            TearDown();
            SetUp();
        }
    }
}

TEST_F(NDLinkListTest, PositionsAndFailures) {
    NDLinkList<Named> list(false);
    EXPECT_FALSE(list.insertBefore(1u, node('a'))) << "empty list";
    EXPECT_FALSE(list.insertAfter(1u, node('a')));
    EXPECT_TRUE(list.add(nullptr)) << "a null node is ignored";
    EXPECT_TRUE(list.isEmpty());
    fill(list, "abc");
    EXPECT_EQ(list.getAt(0), node('a'));
    EXPECT_EQ(list.get(1), node('a'));
    EXPECT_EQ(list.get(0), nullptr);
    EXPECT_EQ(list.getAt(3), nullptr);
    EXPECT_EQ(list.indexOf(node('d')), 0u) << "a node of no list";
    EXPECT_EQ(list.indexOf(node('c')), 3u);
    EXPECT_EQ(list.previousOf(nullptr), nullptr);
    EXPECT_EQ(list.nextOf(nullptr), nullptr);
    EXPECT_EQ(list.nextOf(node('a')), node('b'));
    EXPECT_FALSE(list.insertBefore(0u, node('d')));
    EXPECT_FALSE(list.insertBefore(4u, node('d')));
    EXPECT_FALSE(list.insertBefore(1u, nullptr));
    EXPECT_FALSE(list.insertAfter(0u, node('d')));
    EXPECT_FALSE(list.insertBefore(node('a'), nullptr));
    EXPECT_FALSE(list.replace(nullptr, node('d')));
    EXPECT_FALSE(list.swap(nullptr, node('a')));
    EXPECT_FALSE(list.removeAfter(nullptr));
    EXPECT_FALSE(list.removeRange(node('a'), nullptr));
    EXPECT_FALSE(list.removeAt(0u));
    EXPECT_FALSE(list.setAt(4u, node('d')));
    EXPECT_EQ(contents(list), "abc");
    EXPECT_TRUE(list.insertBefore(1u, node('d')));
    EXPECT_TRUE(list.insertAfter(4u, node('e')));
    EXPECT_TRUE(list.insertAfter(node('d'), node('f')));
    EXPECT_TRUE(list.insertBefore(node('c'), node('g')));
    EXPECT_EQ(contents(list), "dfabgce");
    EXPECT_TRUE(list.setAt(2u, node('h')));
    EXPECT_EQ(node('f')->next, nullptr);
    EXPECT_EQ(contents(list), "dhabgce");
    EXPECT_EQ(linkFaults(list), "");
}

TEST_F(NDLinkListTest, SwapMovesTheNodesThemselves) {
    struct Case {
        unsigned a, b;
        const char* expected;
    };
    const Case cases[] = {
        {1, 2, "bacde"}, {2, 1, "bacde"}, {1, 5, "ebcda"}, {2, 4, "adcbe"},
        {4, 5, "abced"}, {5, 4, "abced"}, {3, 3, "abcde"}, {1, 4, "dbcae"},
    };
    for (const Case& c : cases) {
        NDLinkList<Named> list(false);
        fill(list, "abcde");
        EXPECT_TRUE(list.swap(c.a, c.b));
        EXPECT_EQ(contents(list), c.expected) << c.a << "," << c.b;
        EXPECT_EQ(linkFaults(list), "") << c.a << "," << c.b;
        list.clear();
    }
    NDLinkList<Named> list(false);
    fill(list, "abc");
    EXPECT_FALSE(list.swap(0u, 1u));
    EXPECT_FALSE(list.swap(1u, 4u));
    EXPECT_TRUE(list.swap(node('c'), node('a')));
    EXPECT_EQ(contents(list), "cba");
    EXPECT_EQ(linkFaults(list), "");
}

TEST_F(NDLinkListTest, AppendAllFromMovesTheWholeChainInOrder) {
    const struct {
        const char* into;
        const char* from;
    } cases[] = {{"", ""}, {"ab", ""}, {"", "cd"}, {"ab", "cde"}, {"a", "b"}};
    for (const auto& c : cases) {
        NDLinkList<Named> into(false), from(false);
        fill(into, c.into);
        fill(from, c.from);
        into.chain.appendAllFrom(from.chain);
        const std::string both = std::string(c.into) + c.from;
        EXPECT_EQ(contents(into), both) << c.into << "+" << c.from;
        EXPECT_EQ(linkFaults(into), "") << c.into << "+" << c.from;
        EXPECT_TRUE(from.isEmpty());
        EXPECT_EQ(linkFaults(from), "");
        // The moved nodes can be taken out again one by one.
        if (!both.empty())
            into.remove(node(both.back()));
        EXPECT_EQ(contents(into), both.substr(0, both.empty() ? 0 : both.size() - 1));
        EXPECT_EQ(linkFaults(into), "");
        into.clear();
    }
    // A chain appended to itself stays as it was.
    NDLinkList<Named> list(false);
    fill(list, "abc");
    list.chain.appendAllFrom(list.chain);
    EXPECT_EQ(contents(list), "abc");
    EXPECT_EQ(linkFaults(list), "");
    list.clear();
}

TEST_F(NDLinkListTest, IteratorFollowsTheLinks) {
    NDLinkList<Named> list(false);
    {
        std::unique_ptr<Iterator<Named>> it(list.iterator());
        EXPECT_EQ(it->index(), 0u);
        EXPECT_FALSE(it->isValid());
    }
    fill(list, "abc");
    std::unique_ptr<Iterator<Named>> it(list.iterator());
    EXPECT_EQ(it->index(), 1u);
    EXPECT_EQ(it->last(), node('c'));
    EXPECT_EQ(it->index(), 3u);
    EXPECT_EQ(it->prev(), node('c'));
    EXPECT_EQ(it->prev(), node('b'));
    EXPECT_EQ(it->prev(), node('a'));
    EXPECT_FALSE(it->isValid());
    EXPECT_EQ(it->prev(), nullptr);
    EXPECT_EQ(it->first(), node('a'));
    it->next();
    ASSERT_EQ(it->current(), node('b'));
    list.remove(node('b'));
    EXPECT_EQ(it->next(), node('b')) << "an unlinked node is returned once more";
    EXPECT_FALSE(it->isValid()) << "its next link is null";
}

TEST_F(NDLinkListTest, ProxyForwardsAndDeletesItsTarget) {
    {
        ListProxy<Named> proxy(new NDLinkList<Named>(true));
        fill(proxy, "abcd");
        handOver("abcd");
        EXPECT_EQ(proxy.size(), 4u);
        EXPECT_EQ(proxy.get(1), proxy.getAt(0));
        EXPECT_EQ(proxy.get(0), nullptr);
        EXPECT_EQ(proxy.get(4)->name, 'd');
        EXPECT_TRUE(proxy.swap(1u, 4u));
        EXPECT_EQ(contents(proxy), "dbca");
        Named* b = proxy.get(2);
        EXPECT_TRUE(proxy.remove(b));
        EXPECT_EQ(deaths, "");
        delete b;
        EXPECT_TRUE(proxy.removeBefore(2u));
        EXPECT_EQ(deaths, "bd") << "the owning target drops the stretch";
        EXPECT_EQ(contents(proxy), "ca");
    }
    EXPECT_EQ(deaths, "bdca") << "deleting the proxy deleted the list and so its nodes";

    // Through the List interface, as the users hold it.
    deaths.clear();
    KBL::List<Named>* held = new ListProxy<Named>(new NDLinkList<Named>(false));
    fill(*held, "ef");
    delete held;
    EXPECT_EQ(deaths, "") << "a borrowing target frees its nodes instead";
    EXPECT_EQ(node('e')->next, nullptr);
}

} // namespace
