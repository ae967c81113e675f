/*
 * Checks a string class with an owned buffer and the views onto it, for units of one, two and four
 * bytes, with number, search and most comparison tests on char alone. Many tests compare both the
 * text and the exact capacity, because they pin down when a change reuses the gap left by a front
 * erase, when it moves the text and when it reallocates. Helpers build the strings from ASCII
 * literals and copy the results into standard strings for comparison. The last tests follow short
 * texts between the string object itself and a separate block.
 */
#include "kbl/base/TString.h"

#include <gtest/gtest.h>

#include <new>
#include <string>

using namespace KBL;

namespace {

// Widens ASCII test text into the unit type under test.
template <class T> std::basic_string<T> units(const char* s) {
    // Going through unsigned char keeps bytes from 0x80 up from being sign-extended in the wider
    // units.
    std::basic_string<T> out;
    for (; *s; ++s)
        out.push_back(static_cast<T>(static_cast<unsigned char>(*s)));
    return out;
}

// Copies by pointer and length, since the units of a string or view need not be followed by a
// terminator.
template <class T> std::basic_string<T> text(const TSubString<T>& s) {
    return std::basic_string<T>(s.data(), s.length());
}

// The result has exactly the capacity of its text, which the growth tests build on: make("ab") has
// no unit to spare.
template <class T> TString<T> make(const char* s) {
    std::basic_string<T> u = units<T>(s);
    return TString<T>(u.c_str());
}

// Capacities are counted in bytes, so the tests multiply their unit counts by sizeof(T) to hold
// for all three widths.
template <class T> class StringWidths : public ::testing::Test {};
using Widths = ::testing::Types<char, unsigned short, unsigned int>;
TYPED_TEST_SUITE(StringWidths, Widths);

} // namespace

TYPED_TEST(StringWidths, ConstructionCapacities) {
    using T = TypeParam;
    TString<T> empty;
    EXPECT_EQ(empty.length(), 0u);
    EXPECT_EQ(empty.getCapacity(), 10 * sizeof(T)) << "default: 10 units";

    TString<T> fromNull(static_cast<const T*>(nullptr));
    EXPECT_EQ(fromNull.getCapacity(), 10 * sizeof(T));
    // With a null pointer the count of 5 is ignored and the default room is taken.
    TString<T> fromNullCount(static_cast<const T*>(nullptr), 5);
    EXPECT_EQ(fromNullCount.getCapacity(), 10 * sizeof(T));

    auto abc = units<T>("abcdef");
    TString<T> six(abc.c_str());
    EXPECT_EQ(six.getCapacity(), 6 * sizeof(T)) << "exactly the text";
    // A real pointer with count 0 is not the null case: it gets the smallest buffer instead of the
    // default ten units.
    TString<T> none(abc.c_str(), 0);
    EXPECT_EQ(none.length(), 0u);
    EXPECT_EQ(none.getCapacity(), 1u) << "at least one byte";
    TString<T> copy(six);
    EXPECT_EQ(text(copy), abc);
    EXPECT_EQ(copy.getCapacity(), 6 * sizeof(T));
    // A copy is sized by the length and not by the source's capacity, so the ten unused units are
    // not carried over.
    TString<T> copyOfEmpty(empty);
    EXPECT_EQ(copyOfEmpty.getCapacity(), 1u);
}

// A string made without a buffer reads as empty and takes one, exactly as
// large as the text, with the first change that puts text in.
TYPED_TEST(StringWidths, UnallocatedTakesItsBufferWithTheFirstText) {
    using T = TypeParam;
    typedef typename TString<T>::Unallocated Unallocated;
    {
        // Braces are needed here: with round brackets the line would declare a function.
        TString<T> s{Unallocated()};
        EXPECT_EQ(s.length(), 0u);
        EXPECT_EQ(s.getCapacity(), 0u);
        EXPECT_EQ(s.compare(units<T>("").c_str()), 0);
        // Changes that put nothing in take nothing.
        s.assign(units<T>("").c_str(), 0);
        s.append(units<T>("").c_str());
        EXPECT_TRUE(s.insert(0, units<T>("").c_str()));
        // Erasing a unit from an empty text and chopping from it are refused, and refusal must not
        // take a buffer either.
        EXPECT_FALSE(s.erase(0, 1));
        EXPECT_FALSE(s.chopLast(static_cast<T>('a')));
        EXPECT_FALSE(s.chopFirst(static_cast<T>('a')));
        s.clear();
        EXPECT_EQ(s.getCapacity(), 0u);
        EXPECT_EQ(TString<T>(s).length(), 0u);
        EXPECT_EQ(s.getCapacity(), 0u) << "copying reads only";
    }
    // The changes are lambdas without captures, so they convert to plain function pointers;
    // capacityUnits is multiplied by sizeof(T) when it is checked.
    struct Case {
        const char* what;
        void (*change)(TString<T>&);
        const char* expected;
        unsigned capacityUnits;
    };
    // Buffers are taken exactly as large as needed, also when the second single unit grows 1 to 2.
    // The exceptions are reserve, which adds one unit to the four asked for and gives 5, and cStr,
    // which needs one unit for the terminator of an empty text.
    const Case cases[] = {
        {"assign", [](TString<T>& s) { s.assign(units<T>("abc").c_str()); }, "abc", 3},
        {"append run", [](TString<T>& s) { s.append(units<T>("abcd").c_str()); }, "abcd", 4},
        {"append unit", [](TString<T>& s) { s.append(static_cast<T>('z')); }, "z", 1},
        {"append units", [](TString<T>& s) { s.append(static_cast<T>('y')); s.append(static_cast<T>('z')); }, "yz", 2},
        {"insert", [](TString<T>& s) { EXPECT_TRUE(s.insert(0, units<T>("xy").c_str())); }, "xy", 2},
        {"insert past end", [](TString<T>& s) { EXPECT_FALSE(s.insert(1, units<T>("xy").c_str())); }, "", 0},
        {"reserve", [](TString<T>& s) { s.reserve(4); s.append(units<T>("abcd").c_str()); }, "abcd", 5},
        {"cStr", [](TString<T>& s) { EXPECT_EQ(s.cStr()[0], T(0)); }, "", 1},
    };
    for (const Case& c : cases) {
        TString<T> s{Unallocated()};
        c.change(s);
        EXPECT_EQ(text(s), units<T>(c.expected)) << c.what;
        EXPECT_EQ(s.getCapacity(), c.capacityUnits * sizeof(T)) << c.what;
    }
}

TYPED_TEST(StringWidths, AppendGrowthRules) {
    using T = TypeParam;
    // One unit at a time: ten fit, the eleventh grows to exactly eleven.
    TString<T> s;
    for (int i = 0; i < 10; ++i) {
        s.append(static_cast<T>('a' + i));
        EXPECT_EQ(s.getCapacity(), 10 * sizeof(T)) << "unit " << i;
    }
    s.append(static_cast<T>('k'));
    EXPECT_EQ(s.getCapacity(), 11 * sizeof(T));
    EXPECT_EQ(text(s), units<T>("abcdefghijk"));

    // Ten units at once fill the ten without reallocating; one more grows.
    auto ten = units<T>("0123456789");
    TString<T> source(ten.c_str());
    TString<T> t;
    t.append(source);
    EXPECT_EQ(t.getCapacity(), 10 * sizeof(T));
    t.append(static_cast<T>('x'));
    EXPECT_EQ(t.getCapacity(), 11 * sizeof(T));
    EXPECT_EQ(text(t), units<T>("0123456789x"));

    // Growth without slack: each append reallocates to exactly the new end.
    TString<T> g = make<T>("ab");
    auto cd = units<T>("cde");
    g.append(cd.c_str());
    EXPECT_EQ(g.getCapacity(), 5 * sizeof(T));
}

TYPED_TEST(StringWidths, FrontGapIsUsedBeforeGrowing) {
    using T = TypeParam;
    TString<T> s = make<T>("abcdef");
    // Erasing at the front only widens the gap: the 6 units are now gap 3 and text 3, with no room
    // behind the text.
    ASSERT_TRUE(s.erase(0, 3));
    EXPECT_EQ(text(s), units<T>("def"));
    auto xy = units<T>("xy");
    s.append(TString<T>(xy.c_str()));
    EXPECT_EQ(text(s), units<T>("defxy"));
    EXPECT_EQ(s.getCapacity(), 6 * sizeof(T)) << "moved into the gap, not grown";
    // The gap is now 1 unit: another unit moves the text once more.
    s.append(static_cast<T>('z'));
    EXPECT_EQ(text(s), units<T>("defxyz"));
    EXPECT_EQ(s.getCapacity(), 6 * sizeof(T));
    // The six letters now fill the buffer with no gap left, so this unit has to grow it to 7.
    s.append(static_cast<T>('!'));
    EXPECT_EQ(s.getCapacity(), 7 * sizeof(T));
    EXPECT_EQ(text(s), units<T>("defxyz!"));
}

TYPED_TEST(StringWidths, EraseCases) {
    using T = TypeParam;
    // A position equal to the length is valid as long as nothing is to be erased there, and a
    // range must lie wholly inside the text. Refused rows expect the text unchanged.
    struct Case { unsigned pos, n; bool ok; const char* result; };
    const Case cases[] = {
        {2, 10, false, "abcde"}, // runs past the end: refused, not cut short
        {5, 0, true, "abcde"},   // nothing at the end
        {5, 1, false, "abcde"},  // at the end
        {6, 0, false, "abcde"},  // beyond the end
        {0, 2, true, "cde"},     // front: the gap grows
        {3, 2, true, "abc"},     // tail
        {1, 1, true, "acde"},    // front side is shorter
        {3, 1, true, "abce"},    // back side is shorter
        {0, 5, true, ""},
    };
    for (const Case& c : cases) {
        // Each row starts from a fresh string, so that gaps left by one erase do not influence the
        // next.
        TString<T> s = make<T>("abcde");
        EXPECT_EQ(s.erase(c.pos, c.n), c.ok) << c.pos << "+" << c.n;
        EXPECT_EQ(text(s), units<T>(c.result)) << c.pos << "+" << c.n;
    }
}

TYPED_TEST(StringWidths, AssignKeepsOrGrowsCapacity) {
    using T = TypeParam;
    TString<T> s = make<T>("abcdefgh");
    auto shorter = units<T>("xy");
    s.assign(shorter.c_str());
    EXPECT_EQ(text(s), shorter);
    EXPECT_EQ(s.getCapacity(), 8 * sizeof(T)) << "a shorter assign keeps the buffer";
    auto longer = units<T>("0123456789ab");
    s.assign(TString<T>(longer.c_str()));
    EXPECT_EQ(s.getCapacity(), 12 * sizeof(T));
    // A view into the string itself.
    s.assign(TSubString<T>(s, 2, 3));
    // Source and target share one buffer here: three units from offset 2 of "0123456789ab" are
    // "234", and they must not be overwritten before they are read.
    EXPECT_EQ(text(s), units<T>("234"));
    // Clearing drops the text but keeps the 12 units for later use.
    s.clear();
    EXPECT_EQ(s.length(), 0u);
    EXPECT_EQ(s.getCapacity(), 12 * sizeof(T));
}

TYPED_TEST(StringWidths, AppendingItselfAfterMoves) {
    using T = TypeParam;
    TString<T> s = make<T>("abc");
    // The buffer is full, so it has to grow while its own text is the source. The old units must
    // stay readable until they are copied.
    s.append(s);
    EXPECT_EQ(text(s), units<T>("abcabc"));
    // From offset 4 of "abcabc" the view covers "bc", and the append again grows the buffer it
    // looks into.
    TSubString<T> tail(s, 4);
    s.append(tail);
    EXPECT_EQ(text(s), units<T>("abcabcbc"));
}

TYPED_TEST(StringWidths, Views) {
    using T = TypeParam;
    TString<T> s = make<T>("hello world");
    // Eleven units less offset 6 leave 5, so the requested 100 is cut to that.
    TSubString<T> v(s, 6, 100);
    EXPECT_EQ(v.length(), 5u) << "cut back to the source";
    EXPECT_EQ(text(v), units<T>("world"));
    EXPECT_EQ(v.offset(), 6u);
    EXPECT_EQ(*v.pointerAt(1), static_cast<T>('o'));
    EXPECT_EQ(v.endPointer(), s.endPointer());
    TSubString<T> rest(s, 6);
    EXPECT_EQ(text(rest), units<T>("world"));
    // A view follows its string's front gap, since offsets are relative to the text.
    s.erase(0, 6);
    TSubString<T> moved(s, 1, 3);
    EXPECT_EQ(text(moved), units<T>("orl"));
    // A copy of a string as a view sees the whole text.
    TSubString<T> whole = s;
    EXPECT_EQ(text(whole), units<T>("world"));
    // The string reports offset 0 in spite of the six units erased in front, as offsets count from
    // the start of the text.
    EXPECT_EQ(s.offset(), 0u);
}

TYPED_TEST(StringWidths, ViewsFollowTheirStringWhenItsBufferMoves) {
    using T = TypeParam;
    // Views of views, copies and assignments all look at the string itself,
    // not at its buffer, which moves as the string grows.
    TString<T> s = make<T>("abc");
    TSubString<T> v(s, 1);
    // Offset 1 within a view that itself starts at 1 is offset 2 of the string, hence "c".
    TSubString<T> vv(v, 1);
    TSubString<T> copy(v);
    TSubString<T> assigned(s, 0, 1);
    // Assigning to a view points it at the other text and does not write into the string: it
    // covered "a" and now covers "abc".
    assigned = s;
    const T* before = s.data();
    s.append(make<T>("defghijklmnopqrstuvwxyz"));
    // If the buffer stayed where it was, even views holding raw pointers would pass the checks
    // below.
    ASSERT_NE(s.data(), before) << "the append must move the buffer for this check";
    EXPECT_EQ(text(v), units<T>("bc"));
    EXPECT_EQ(text(vv), units<T>("c"));
    EXPECT_EQ(text(copy), units<T>("bc"));
    // Views follow the buffer but keep the length they had, so this one does not take in the 23
    // appended letters.
    EXPECT_EQ(text(assigned), units<T>("abc"));
}

TYPED_TEST(StringWidths, CStrTerminatesWithoutChangingLength) {
    using T = TypeParam;
    TString<T> full = make<T>("abcd"); // fills its buffer, no gap
    T* p = full.cStr();
    // The terminator goes right behind the text at index 4 and is not counted in the length.
    EXPECT_EQ(p[4], T(0));
    EXPECT_EQ(full.length(), 4u);
    EXPECT_EQ(full.getCapacity(), 5 * sizeof(T)) << "grows by one unit";

    TString<T> gap = make<T>("xabcd");
    gap.erase(0, 1); // gap of one unit, text fills the rest
    // The pointer is fetched again because cStr may move the text; here it shifts one unit forward
    // into the gap to free the last unit.
    p = gap.cStr();
    EXPECT_EQ(gap.getCapacity(), 5 * sizeof(T)) << "moves into the gap";
    EXPECT_EQ(std::basic_string<T>(p), units<T>("abcd"));

    // The default ten units leave room behind "q", so the terminator needs neither a move nor a
    // larger buffer.
    TString<T> room;
    room.append(static_cast<T>('q'));
    EXPECT_EQ(std::basic_string<T>(room.cStr()), units<T>("q"));
}

// ---- char-only operations ----

TEST(String, InsertRules) {
    // Positions count from 0 and may equal the length, which appends; 6 in a text of five is
    // refused and changes nothing.
    struct Case { unsigned pos; const char* x; bool ok; const char* result; };
    const Case cases[] = {
        {6, "X", false, "abcde"},
        {5, "X", true, "abcdeX"}, // at the end: appends
        {0, "XY", true, "XYabcde"},
        {1, "XY", true, "aXYbcde"},
        {4, "", true, "abcde"},
    };
    for (const Case& c : cases) {
        String s("abcde");
        EXPECT_EQ(s.insert(c.pos, c.x), c.ok) << c.pos << c.x;
        EXPECT_EQ(text(s), std::string(c.result)) << c.pos << c.x;
    }
    // With a front gap, an insert in the first half moves the head into it.
    String g("0123456789");
    g.erase(0, 4); // "456789", gap 4
    // Only the "4" in front of the position has to move, one unit forward, which leaves a gap of
    // 3.
    ASSERT_TRUE(g.insert(1, 'x'));
    EXPECT_EQ(text(g), "4x56789");
    EXPECT_EQ(g.getCapacity(), 10u);
    // Seven units and two more make 9, which fits in 10, but the free room lies in front of the
    // text, so the gap has to be used here too.
    ASSERT_TRUE(g.insert(6, String("yz")));
    EXPECT_EQ(text(g), "4x5678yz9");
    EXPECT_EQ(g.getCapacity(), 10u);
    // No gap and no room: grows to exactly the new size.
    String n("abc");
    ASSERT_TRUE(n.insert(1, "--"));
    EXPECT_EQ(text(n), "a--bc");
    EXPECT_EQ(n.getCapacity(), 5u);
    // A view of the string itself.
    ASSERT_TRUE(n.insert(0, SubString(n, 3, 2)));
    EXPECT_EQ(text(n), "bca--bc");
}

TEST(String, ChopAndNumbers) {
    String s("0123");
    // A chop removes the unit only if it is the one named; the first here is '0', so '1' is
    // refused.
    EXPECT_FALSE(s.chopFirst('1'));
    EXPECT_TRUE(s.chopFirst('0'));
    // The number is read from the start of the text and not of the buffer, so the chopped '0' is
    // not seen.
    EXPECT_EQ(s.toUInt(), 123u);
    EXPECT_TRUE(s.chopLast('3'));
    EXPECT_EQ(text(s), "12");
    String e;
    EXPECT_FALSE(e.chopLast('x'));
    EXPECT_FALSE(e.chopFirst('x'));

    struct Case { const char* in; int toInt; unsigned toUInt; };
    // One leading sign is accepted by toInt and none by toUInt, so "+7" gives 7 and 0. A stray
    // character anywhere makes the whole result 0 rather than ending the number: "12a" is 0, not
    // 12. The largest 32-bit value reads as -1 when signed, and one more no longer fits and gives
    // 0.
    const Case cases[] = {
        {"-12", -12, 0}, {"+7", 7, 0}, {"1-2", 0, 0}, {"", 0, 0}, {"-", 0, 0},
        {"+", 0, 0},     {"-0", 0, 0}, {"12a", 0, 0}, {"42", 42, 42},
        {"4294967295", -1, 4294967295u}, // wraps in 32 bits
        {"4294967296", 0, 0},
    };
    for (const Case& c : cases) {
        String t(c.in);
        EXPECT_EQ(t.toInt(), c.toInt) << c.in;
        EXPECT_EQ(t.toUInt(), c.toUInt) << c.in;
    }
}

TEST(String, CompareIsSignedBytes) {
    // Results are exactly -1, 0 or 1. As a signed byte 0x82 is -126 and so below 'A' at 65, while
    // 0x60 is 96 and above 0x80 at -128. Where one text is the start of the other, the shorter one
    // comes first.
    struct Case { const char* a; const char* b; int cmp; int noCase; };
    const Case cases[] = {
        {"abc", "abcd", -1, -1},
        {"abd", "abcd", 1, 1},
        {"abc", "abc", 0, 0},
        {"abcd", "abc", 1, 1},
        {"\x82\xa0", "A", -1, -1}, // bytes 0x80-0xFF order before ASCII
        {"abc", "ABC", 1, 0},
        {"", "", 0, 0},
        {"", "a", -1, -1},
        {"\x82\x60", "\x82\x80", 1, 1}, // 0x60 is above the signed 0x80
        {"Z", "z", -1, 0},
        {"\xC1", "\xE1", -1, -1}, // Latin-1 letters do not fold
    };
    for (const Case& c : cases) {
        String a(c.a);
        // The pointer and the string overloads must agree, and equals must hold exactly where
        // compare gives 0.
        EXPECT_EQ(a.compare(c.b), c.cmp) << c.a << " vs " << c.b;
        EXPECT_EQ(a.compare(String(c.b)), c.cmp) << c.a << " vs " << c.b;
        EXPECT_EQ(a.compareNoCase(c.b), c.noCase) << c.a << " vs " << c.b;
        EXPECT_EQ(a.compareNoCase(String(c.b)), c.noCase) << c.a << " vs " << c.b;
        EXPECT_EQ(a.equals(c.b), c.cmp == 0);
    }
    // A Shift-JIS lead byte never folds (a fold by setting bit 5 would make 0x82 into 0xA2).
    EXPECT_EQ(String("\x82\xA0").compareNoCase("\xA2\xA0"), -1);
}

TEST(WString, CompareNoCaseIsUnsignedAndFoldsAscii) {
    // The arrays end in 0 because they are passed without a length.
    const unsigned short upper[] = {'P', 'A', 'T', 'H', 0};
    const unsigned short lower[] = {'p', 'a', 't', 'h', 0};
    const unsigned short high[] = {0x3042, 0};
    const unsigned short ascii[] = {'A', 0};
    WString a(upper);
    EXPECT_EQ(a.compareNoCase(lower), 0);
    EXPECT_EQ(a.compareNoCase(WString(lower)), 0);
    EXPECT_EQ(WString(high).compareNoCase(ascii), 1) << "16-bit units compare unsigned";
    // Swapping the operands must swap the sign: 0x3042 is above 'A' at 0x41.
    EXPECT_EQ(WString(ascii).compareNoCase(high), -1);
}

TEST(String, FindAndFindFast) {
    // Positions count from 1, so that 0 can mean not found: "cd" in "abcd" starts at index 2 and
    // gives 3. For an empty pattern find gives 1 and findFast gives 0.
    struct Case { const char* text; const char* pattern; unsigned find; unsigned fast; };
    const Case cases[] = {
        {"abcd", "", 1, 0},  // empty pattern differs between the two
        {"", "", 1, 0},
        {"abcd", "cd", 3, 3},
        {"abcd", "abcde", 0, 0},
        {"abcd", "x", 0, 0},
        {"abcabcabd", "abd", 7, 7},
        {"aaaaab", "aab", 4, 4},
        {"xyz", "xyz", 1, 1},
        {"\x82\xa0\x82\xa2\x82\xa4", "\x82\xa4", 5, 5},
        {"the quick brown fox jumps over the lazy dog", "lazy", 36, 36},
        {"abababababac", "ababac", 7, 7},
    };
    for (const Case& c : cases) {
        String t(c.text);
        String p(c.pattern);
        EXPECT_EQ(t.find(p), c.find) << c.text << " / " << c.pattern;
        EXPECT_EQ(t.findFast(p), c.fast) << c.text << " / " << c.pattern;
    }
}

TEST(String, FindFastAgreesWithFindOnGeneratedText) {
    // A small alphabet gives many partial matches, where a wrong shift shows.
    unsigned seed = 12345;
    // The unsigned product wraps at 32 bits by design; the result takes bits 16 to 30, as the low
    // bits of such a generator repeat after short periods.
    auto next = [&seed] { seed = seed * 1103515245u + 12345u; return (seed >> 16) & 0x7FFF; };
    for (int round = 0; round < 500; ++round) {
        std::string hay, pat;
        // Texts have 0 to 59 units, so some are shorter than their pattern. Patterns have 1 to 5
        // and are never empty, since find and findFast disagree on the empty one.
        unsigned n = next() % 60, m = 1 + next() % 5;
        for (unsigned i = 0; i < n; ++i) hay.push_back(static_cast<char>('a' + next() % 3));
        for (unsigned i = 0; i < m; ++i) pat.push_back(static_cast<char>('a' + next() % 3));
        String t(hay.data(), static_cast<unsigned>(hay.size()));
        String p(pat.data(), static_cast<unsigned>(pat.size()));
        // The standard search serves as the reference; its index from 0 is turned into a position
        // from 1, and npos into 0.
        size_t expected = hay.find(pat);
        unsigned want = expected == std::string::npos ? 0 : static_cast<unsigned>(expected + 1);
        ASSERT_EQ(t.find(p), want) << hay << " / " << pat;
        ASSERT_EQ(t.findFast(p), want) << hay << " / " << pat;
    }
}

TEST(String, AssignmentOperatorReturnsCopy) {
    String a("first");
    String b("second");
    String r = (a = b);
    EXPECT_EQ(text(a), "second");
    EXPECT_EQ(text(r), "second");
    // Changing r shows whether it shares anything with a, which must keep "second".
    r.append('!');
    EXPECT_EQ(text(a), "second") << "the result is a copy";
    // A view can be assigned as well, and only the units it covers are copied.
    a = SubString(b, 0, 3);
    EXPECT_EQ(text(a), "sec");
}

// Room made ahead takes the appends that follow without moving the text,
// also behind a front gap; a string with room enough is left alone.
TYPED_TEST(StringWidths, ReserveMakesRoomBehindTheText) {
    typedef TypeParam T;
    const T abcdef[] = {'a', 'b', 'c', 'd', 'e', 'f'};
    // The array has no terminator, so the length must be given.
    TString<T> s(abcdef, 6);
    // This leaves a gap of 2 and a text of 4 that ends with the buffer, hence no tail room.
    ASSERT_TRUE(s.erase(0, 2));
    EXPECT_EQ(s.tailRoom(), 0u);
    s.reserve(5);
    EXPECT_EQ(s.getCapacity(), 12 * sizeof(T)) << "gap 2, text 4, room 5 and one more";
    EXPECT_EQ(s.tailRoom(), 6u);
    // The address is taken after the reserve, which may itself move the text; from here on it must
    // stay the same.
    const T* text = s.data();
    // This appends 'g' to 'k', the five units asked for, and leaves the one extra unit free.
    for (T c = 'g'; c < 'l'; ++c)
        s.append(c);
    EXPECT_EQ(s.data(), text) << "no unit moved";
    EXPECT_EQ(s.length(), 9u);
    EXPECT_EQ(s.data()[8], static_cast<T>('k'));
    unsigned capacity = s.getCapacity();
    // One unit is still free behind the text, so there is nothing to make room for.
    s.reserve(0);
    EXPECT_EQ(s.getCapacity(), capacity);
}

namespace {

// The first n letters from 'a' on, as units of T.
template <class T> std::basic_string<T> letters(unsigned n) {
    // Callers pass c_str() of the temporary result straight on, which is valid only until the end
    // of that statement, so the string has to copy the units.
    std::basic_string<T> out;
    for (unsigned i = 0; i < n; ++i)
        out.push_back(static_cast<T>('a' + i));
    return out;
}

// Whether the string's units lie inside the string object itself.
template <class T> bool unitsInside(const TString<T>& s) {
    // Compares the address of the units with the bytes the object occupies; units in a separate
    // block lie outside that range.
    const char* p = reinterpret_cast<const char*>(s.data());
    const char* o = reinterpret_cast<const char*>(&s);
    return p >= o && p < o + sizeof s;
}

} // namespace

// A text whose capacity fits in the string's pointer word is kept there,
// and moves between the word and a block of its own as the string changes,
// its units (front gap included) and its views intact.
TYPED_TEST(StringWidths, ShortTextsLiveInTheStringItself) {
    using T = TypeParam;
    typedef typename TString<T>::Unallocated Unallocated;
    // With pointers of 8 bytes this is 8, 4 or 2 units for the three widths, so the cases are
    // written in terms of w and not with fixed texts.
    const unsigned W = sizeof(void*) / sizeof(T); // units the word holds
    // The expected text and capacity are functions of w as well, so one table serves all widths.
    struct Case {
        const char* what;
        unsigned madeWith; // letters the string is made from; 0: unallocated
        void (*change)(TString<T>&, unsigned w);
        std::basic_string<T> (*expected)(unsigned w);
        unsigned (*capacityUnits)(unsigned w);
    };
    const Case cases[] = {
        {"the word full", 0, [](TString<T>& s, unsigned w) { s.assign(letters<T>(w).c_str()); },
         [](unsigned w) { return letters<T>(w); }, [](unsigned w) { return w; }},
        {"one past the word", 0, [](TString<T>& s, unsigned w) { s.assign(letters<T>(w + 1).c_str()); },
         [](unsigned w) { return letters<T>(w + 1); }, [](unsigned w) { return w + 1; }},
        {"a copy of a block holding a short text", 1,
         [](TString<T>& s, unsigned w) {
             // A block of w + 3 units is cut back to w letters. The copy is sized by the text
             // alone, so it fits in the word although its source sits in a block.
             TString<T> big(letters<T>(w + 3).c_str());
             ASSERT_TRUE(big.erase(w, 3));
             // A copy constructor needs an object yet to be made, so the string is ended here and
             // built anew at the same address. The caller's later destructor call then ends the
             // new one.
             s.~TString<T>();
             new (&s) TString<T>(big);
         },
         [](unsigned w) { return letters<T>(w); }, [](unsigned w) { return w; }},
        {"append within the word", 1, [](TString<T>& s, unsigned w) { s.append(letters<T>(w).c_str() + 1); },
         [](unsigned w) { return letters<T>(w); }, [](unsigned w) { return w; }},
        {"append past the word", 2, [](TString<T>& s, unsigned w) { s.append(letters<T>(w + 2).c_str() + 2); },
         [](unsigned w) { return letters<T>(w + 2); }, [](unsigned w) { return w + 2; }},
        {"a unit past the word", 0,
         [](TString<T>& s, unsigned w) {
             // The word is exactly full, so the next unit has to move the text into a block of w +
             // 1.
             s.assign(letters<T>(w).c_str());
             s.append(static_cast<T>('a' + w));
         },
         [](unsigned w) { return letters<T>(w + 1); }, [](unsigned w) { return w + 1; }},
        {"insert past the word", 0,
         [](TString<T>& s, unsigned w) {
             // Skipping 'a' leaves w - 1 letters. The first insert brings the text to w, which
             // still fits in the word; the second, at the end, takes it to w + 1 and into a block.
             s.assign(letters<T>(w).c_str() + 1);
             ASSERT_TRUE(s.insert(0, static_cast<T>('a')));
             ASSERT_TRUE(s.insert(w, static_cast<T>('a' + w)));
         },
         [](unsigned w) { return letters<T>(w + 1); }, [](unsigned w) { return w + 1; }},
        {"a short assign keeps the block", 0,
         [](TString<T>& s, unsigned w) {
             // Once in a block the text stays there: a single letter would fit in the word, but
             // the capacity remains w + 2.
             s.assign(letters<T>(w + 2).c_str());
             s.assign(letters<T>(1).c_str());
         },
         [](unsigned) { return letters<T>(1); }, [](unsigned w) { return w + 2; }},
        {"reserve past the word", 1,
         [](TString<T>& s, unsigned w) {
             // One letter, the w units asked for and one extra make w + 2, so the w appends below
             // fit without growing.
             s.reserve(w);
             for (unsigned i = 1; i <= w; ++i)
                 s.append(static_cast<T>('a' + i));
         },
         [](unsigned w) { return letters<T>(w + 1); }, [](unsigned w) { return w + 2; }},
        {"terminated in the word", 0,
         [](TString<T>& s, unsigned w) {
             // Taking off the last letter frees the unit that the terminator needs, so the text
             // can stay in the word.
             s.assign(letters<T>(w).c_str());
             ASSERT_TRUE(s.erase(w - 1, 1));
             EXPECT_EQ(std::basic_string<T>(s.cStr()), letters<T>(w - 1));
         },
         [](unsigned w) { return letters<T>(w - 1); }, [](unsigned w) { return w; }},
        {"terminated past the word", 0,
         [](TString<T>& s, unsigned w) {
             // With the word full there is no place for the terminator, and cStr has to move the
             // text into a block of w + 1.
             s.assign(letters<T>(w).c_str());
             EXPECT_EQ(std::basic_string<T>(s.cStr()), letters<T>(w));
         },
         [](unsigned w) { return letters<T>(w); }, [](unsigned w) { return w + 1; }},
        {"the front gap of the word", 0,
         [](TString<T>& s, unsigned w) {
             // The chop leaves a gap of one unit at the front, which the append then uses, so the
             // text of 'b' onwards still fills just the word.
             s.assign(letters<T>(w).c_str());
             ASSERT_TRUE(s.chopFirst(static_cast<T>('a')));
             s.append(static_cast<T>('a' + w));
         },
         [](unsigned w) { return letters<T>(w + 1).substr(1); }, [](unsigned w) { return w; }},
        {"chopped in the word", 0,
         [](TString<T>& s, unsigned w) {
             s.assign(letters<T>(w).c_str());
             ASSERT_TRUE(s.chopLast(static_cast<T>('a' + w - 1)));
             // The last letter is now the one before, so the same chop no longer matches.
             EXPECT_FALSE(s.chopLast(static_cast<T>('a' + w - 1)));
         },
         [](unsigned w) { return letters<T>(w - 1); }, [](unsigned w) { return w; }},
        {"assign from its own tail", 0,
         [](TString<T>& s, unsigned w) {
             s.assign(letters<T>(w).c_str());
             // Source and target overlap by all but one unit, so the order of copying matters:
             // each unit must be read before it is overwritten.
             s.assign(s.data() + 1, w - 1);
         },
         [](unsigned w) { return letters<T>(w).substr(1); }, [](unsigned w) { return w; }},
        {"append itself past the word", 0,
         [](TString<T>& s, unsigned w) {
             s.assign(letters<T>(w).c_str());
             // The source lies in the very word that is needed for the block's address, so its
             // units must be saved before the word is reused.
             s.append(s);
         },
         [](unsigned w) { return letters<T>(w) + letters<T>(w); }, [](unsigned w) { return 2 * w; }},
        {"insert a view of itself", 0,
         [](TString<T>& s, unsigned w) {
             s.assign(letters<T>(w).c_str());
             // The view covers the last letter, and the insert moves the text into a block while
             // that letter is still to be copied.
             ASSERT_TRUE(s.insert(0, TSubString<T>(s, w - 1, 1)));
         },
         [](unsigned w) { return letters<T>(w).substr(w - 1) + letters<T>(w); }, [](unsigned w) { return w + 1; }},
        {"a view follows the move into a block", 0,
         [](TString<T>& s, unsigned w) {
             s.assign(letters<T>(w).c_str());
             // The view is made while the units are in the word and read after they have gone to a
             // block, so it must look up the address through the string.
             TSubString<T> view(s, 1);
             s.append(letters<T>(w + 3).c_str() + w);
             EXPECT_EQ(text(view), letters<T>(w).substr(1));
         },
         [](unsigned w) { return letters<T>(w + 3); }, [](unsigned w) { return w + 3; }},
    };
    for (const Case& c : cases) {
        // Made in raw room, so that a case may make the string anew in place.
        alignas(TString<T>) unsigned char room[sizeof(TString<T>)];
        // A count of 0 starts from a string without a buffer, any other from that many letters.
        TString<T>* s = c.madeWith ? new (room) TString<T>(letters<T>(c.madeWith).c_str())
                                   : new (room) TString<T>(Unallocated());
        c.change(*s, W);
        EXPECT_EQ(text(*s), c.expected(W)) << c.what;
        const unsigned capacity = c.capacityUnits(W);
        EXPECT_EQ(s->getCapacity(), capacity * sizeof(T)) << c.what;
        // The rule goes by capacity and not by length: a short text in a larger block must be
        // reported as outside.
        EXPECT_EQ(unitsInside(*s), capacity * sizeof(T) <= sizeof(void*)) << c.what;
        // An object built by placement new is not destroyed automatically, so its block would leak
        // without this call.
        s->~TString<T>();
    }

    // An empty string without a buffer reads as an empty terminated text.
    TString<T> none{Unallocated()};
    // Even with capacity 0 the first unit can be read, and it lies in the string object itself.
    EXPECT_EQ(none.data()[0], T(0));
    EXPECT_TRUE(unitsInside(none));
}
