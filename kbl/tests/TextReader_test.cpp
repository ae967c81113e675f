/*
 * Runs a TextReader against short texts held in strings, in three unit widths, and once against a
 * file on disk. A typical case builds a reader, makes one call and then drains the input, so that
 * it pins both the result and how much was consumed. String results belong to the caller, and a
 * failure arrives as an IOException whose code and unit are compared. The later tests look at the
 * stack of units read ahead: what bypasses it, what drops it and how it is refilled.
 */
#include "kbl/base/TextReader.h"

#include "kbl/base/FileFlow.h"
#include "kbl/base/LinkList.h"
#include "kbl/base/StringIFlow.h"

#include "TestFlows.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace KBL;
using namespace KBLTest;

namespace {

// A reader over an ASCII text in width T, owning the string and the flow.
template <class T> struct Reading {
    explicit Reading(const char* text) : s(widen<T>(text)), flow(&s), reader(&flow) {}
    // The rest of the input, read unit by unit; "" at its end.
    std::string rest() {
        std::unique_ptr<TString<T>> all(reader.readAll());
        return narrow(*all);
    }
    // Members are built in declaration order, and flow takes the address of s and reader that of
    // flow, so these three must stay in this order.
    TString<T> s;
    StringIFlow<T> flow;
    TextReader<T> reader;
};

// "<null>" for a null result; the string's text otherwise. Deletes it.
template <class T> std::string take(TString<T>* s) {
    // readLine answers null at the end of input where other reads answer an empty string; the
    // marker keeps the two apart.
    if (s == nullptr)
        return "<null>";
    std::string out = narrow(*s);
    delete s;
    return out;
}

// A 0-terminated list of 0-terminated words of width T.
template <class T> class Words {
public:
    Words(std::initializer_list<const char*> words) {
        for (const char* w : words)
            strings_.push_back(widen<T>(w));
        // All strings are in place before the first address is taken. A push_back that made the
        // vector grow would move them and leave the pointers and the list dangling.
        for (auto& s : strings_)
            pointers_.push_back(s.cStr());
        pointers_.push_back(nullptr);
        for (auto& s : strings_)
            list_.append(&s);
    }
    const T* const* pointers() const { return pointers_.data(); }
    const List<TString<T>>& list() const { return list_; }

private:
    std::vector<TString<T>> strings_;
    std::vector<const T*> pointers_;
    LinkList<TString<T>> list_;
};

template <class T> class TextReaderWidths : public ::testing::Test {};
typedef ::testing::Types<char, unsigned short, unsigned int> Widths;
TYPED_TEST_SUITE(TextReaderWidths, Widths);

} // namespace

TYPED_TEST(TextReaderWidths, ReadLineKeepsCarriageReturnsAndZeros) {
    typedef TypeParam T;
    TString<T> s = widen<T>("ab\r\n");
    // widen stops at the first 0, so the zero unit has to be appended by itself.
    s.append(T(0));
    s.append(widen<T>("cd\n\nz"));
    StringIFlow<T> flow(&s);
    TextReader<T> r(&flow);
    EXPECT_EQ(take(r.readLine()), "ab\r\n");
    EXPECT_EQ(r.lineCount(), 1);
    std::string withZero = take(r.readLine());
    EXPECT_EQ(withZero, std::string("\0cd\n", 4)) << "a 0 unit is ordinary here";
    EXPECT_EQ(take(r.readLine()), "\n");
    EXPECT_EQ(take(r.readLine()), "z");
    EXPECT_EQ(take(r.readLine()), "<null>");
    // Three, not four: the final "z" came back as a line but had no line feed to count.
    EXPECT_EQ(r.lineCount(), 3);

    // The flow's own line reading stops at the 0 unit instead.
    StringIFlow<T> again(&s);
    TextReader<T> r2(&again);
    delete r2.readLine();
    TString<T> line;
    // The next units are 0, c, d and a line feed. The first call stops at the 0 and gives an empty
    // line; the second goes on behind it and gives "cd\n".
    EXPECT_FALSE(r2.IFlow::readLine(line, false));
    EXPECT_EQ(narrow(line), "");
    EXPECT_FALSE(r2.IFlow::readLine(line, false));
    EXPECT_EQ(narrow(line), "cd\n");
}

TYPED_TEST(TextReaderWidths, EmptyInput) {
    typedef TypeParam T;
    Reading<T> in("");
    TextReader<T>& r = in.reader;
    // Reads that may take any number of units give an empty string here, readLine gives null, and
    // calls that need at least one unit raise code 1.
    EXPECT_EQ(take(r.readLine()), "<null>");
    EXPECT_EQ(take(r.readAll()), "");
    EXPECT_EQ(take(r.readWhile(T('a'))), "");
    EXPECT_EQ(take(r.readWhileIn(widen<T>("abc"))), "");
    EXPECT_EQ(ioCode([&] { r.readUntil(T('a')); }), 1);
    EXPECT_EQ(ioCode([&] { r.readUnit(); }), 1);
    EXPECT_EQ(ioCode([&] { r.readIf(T('a')); }), 1);
}

TYPED_TEST(TextReaderWidths, ReadUntilOneUnit) {
    typedef TypeParam T;
    Reading<T> in("a\tb");
    EXPECT_EQ(take(in.reader.readUntil(T('\t'))), "a");
    EXPECT_EQ(ioCode([&] { in.reader.readUntil(T('\t')); }), 1) << "text after the last delimiter is lost";
    // The failed search consumed the b while looking for a tab, so no unit is left for this read.
    EXPECT_EQ(ioCode([&] { in.reader.readUnit(); }), 1);
}

TYPED_TEST(TextReaderWidths, ReadUntilOneString) {
    typedef TypeParam T;
    struct Case { const char* input; const char* delimiter; const char* result; const char* rest; };
    // In "aXab" the X breaks the match begun by the first a; both go into the text and the later
    // "ab" ends it, giving "aX". In "xaab" the second a breaks the match and is not taken as a new
    // start, so the b matches nothing and the input runs out.
    const Case cases[] = {
        {"x--y", "--", "x", "y"},
        {"xab", "ab", "x", ""},
        {"xaab", "ab", "<end>", ""},   // the unit that broke a match is not retried
        {"aXab", "ab", "aX", ""},      // a failed partial match goes into the text
        {"abab", "ab", "", "ab"},
        {"a-b-c", "-", "a", "b-c"},
        {"none", "zz", "<end>", ""},
    };
    for (const Case& c : cases) {
        Reading<T> in(c.input);
        TString<T> d = widen<T>(c.delimiter);
        std::string got;
        try {
            got = take(in.reader.readUntil(d.cStr()));
        } catch (const IOException& e) {
            got = e.code == 1 ? "<end>" : "<other>";
        }
        EXPECT_EQ(got, c.result) << c.input << " / " << c.delimiter;
        if (got != "<end>") {
            EXPECT_EQ(in.rest(), c.rest) << c.input;
        }
    }
    // The view and pointer-and-length forms give the same.
    Reading<T> view("1::2");
    TString<T> colon = widen<T>("::x");
    // The view covers two units of "::x". A search that ran on to the terminating 0 would look for
    // all three, which the input lacks, and end with code 1.
    TSubString<T> part(colon, 0, 2);
    EXPECT_EQ(take(view.reader.readUntil(part)), "1");
    Reading<T> counted("1::2");
    EXPECT_EQ(take(counted.reader.readUntil(colon.data(), 2)), "1");
}

TYPED_TEST(TextReaderWidths, ReadUntilSeveralStrings) {
    typedef TypeParam T;
    struct Case { const char* input; std::initializer_list<const char*> delimiters; const char* result; const char* rest; };
    // The delimiters are matched side by side. In "abcd", "bc" completes on the c, before "abcd"
    // can complete on the d, so the text is "a" in either listing order. In "cab" both complete on
    // the same b; index 0 wins and leaves "c", where the longer one would have left nothing.
    const Case cases[] = {
        {"abcd", {"bc", "abcd"}, "a", "d"},
        {"abcd", {"abcd", "bc"}, "a", "d"},   // the first to complete wins
        {"x;y,z", {",", ";"}, "x", "y,z"},
        {"cab", {"ab", "cab"}, "c", ""},     // both complete on b: the lower index
        {"q", {"r", "s"}, "<end>", ""},
    };
    for (const Case& c : cases) {
        Words<T> words(c.delimiters);
        // Form 0 passes the null-terminated array, form 1 the list; both must agree on each row.
        for (int form = 0; form < 2; ++form) {
            Reading<T> in(c.input);
            std::string got;
            try {
                got = take(form == 0 ? in.reader.readUntil(words.pointers()) : in.reader.readUntil(words.list()));
            } catch (const IOException& e) {
                got = e.code == 1 ? "<end>" : "<other>";
            }
            EXPECT_EQ(got, c.result) << c.input << " form " << form;
            if (got != "<end>") {
                EXPECT_EQ(in.rest(), c.rest) << c.input << " form " << form;
            }
        }
    }
}

TYPED_TEST(TextReaderWidths, UnusableArgumentsAreCode10AndReadNothing) {
    typedef TypeParam T;
    Reading<T> in("abc");
    TextReader<T>& r = in.reader;
    TString<T> empty;
    Words<T> none({});
    Words<T> withEmpty({"a", ""});
    const std::function<void()> ops[] = {
        [&] { r.readUntil(empty); },
        [&] { r.readUntil(empty.cStr()); },
        [&] { r.readUntil(empty.data(), 0); },
        [&] { r.readUntil(none.pointers()); },
        [&] { r.readUntil(none.list()); },
        [&] { r.readUntil(withEmpty.pointers()); },
        [&] { r.readUntil(withEmpty.list()); },
    };
    // Each call runs twice, once for the code and once for the unit. That works because a refused
    // call takes no input; rest() at the end confirms that "abc" is still complete.
    for (const auto& op : ops) {
        EXPECT_EQ(ioCode(op), 10);
        EXPECT_EQ(ioUnit(op), "kbl/base/TextReader");
    }
    // For the matching calls, having nothing to match is a plain miss, false or 0, and not a
    // failure.
    EXPECT_FALSE(r.readIf(empty));
    EXPECT_FALSE(r.readIf(empty.cStr()));
    EXPECT_EQ(r.readOneOf(none.pointers()), 0u);
    EXPECT_EQ(r.readOneOf(none.list()), 0u);
    EXPECT_EQ(in.rest(), "abc");
}

TYPED_TEST(TextReaderWidths, ReadIfRestoresTheInputOnAMiss) {
    typedef TypeParam T;
    struct Case { const char* input; const char* text; bool result; const char* rest; };
    // In "abd" the a and b match before the d fails, so three units have to be available again in
    // their old order.
    const Case cases[] = {
        {"abd", "abc", false, "abd"},
        {"abc!", "abc", true, "!"},
        {"x", "abc", false, "x"},
        {"GET /", "GET", true, " /"},
    };
    for (const Case& c : cases) {
        Reading<T> in(c.input);
        TString<T> text = widen<T>(c.text);
        EXPECT_EQ(in.reader.readIf(text), c.result) << c.input;
        EXPECT_EQ(in.rest(), c.rest) << c.input;
        Reading<T> again(c.input);
        EXPECT_EQ(again.reader.readIf(text.cStr()), c.result) << c.input;
        EXPECT_EQ(again.rest(), c.rest) << c.input;
    }
    Reading<T> shortInput("ab");
    TString<T> abc = widen<T>("abc");
    // The input ends before a mismatch can be seen, so the call raises code 1 in place of
    // answering false, and the a and b are not put back.
    EXPECT_EQ(ioCode([&] { shortInput.reader.readIf(abc); }), 1);
    EXPECT_EQ(shortInput.rest(), "") << "the units matched stay consumed";

    Reading<T> unit("xy");
    EXPECT_FALSE(unit.reader.readIf(T('y')));
    EXPECT_TRUE(unit.reader.readIf(T('x')));
    EXPECT_EQ(unit.rest(), "y");
}

TYPED_TEST(TextReaderWidths, ReadOneOfCases) {
    typedef TypeParam T;
    struct Case { const char* input; std::initializer_list<const char*> words; unsigned result; const char* rest; };
    // The result is the word's position counted from 1, or 0 for no match. The word that completes
    // first wins: with "abc" listed before "ab", the input "abc" still gives 2 and leaves the c.
    // "PUX" matches two units of "PUT", fails on the third and is restored whole.
    const Case cases[] = {
        {"abc", {"ab", "abc"}, 1, "c"},
        {"abc", {"abc", "ab"}, 2, "c"},
        {"abd", {"abc"}, 0, "abd"},
        {"POST /", {"GET", "PUT", "POST"}, 3, " /"},
        {"PUX", {"GET", "PUT", "POST"}, 0, "PUX"},
        {"x", {"", "x"}, 2, ""},          // an empty word never wins
        {"yz", {"", "x"}, 0, "yz"},
    };
    for (const Case& c : cases) {
        Words<T> words(c.words);
        for (int form = 0; form < 2; ++form) {
            Reading<T> in(c.input);
            unsigned got = form == 0 ? in.reader.readOneOf(words.pointers()) : in.reader.readOneOf(words.list());
            EXPECT_EQ(got, c.result) << c.input << " form " << form;
            EXPECT_EQ(in.rest(), c.rest) << c.input << " form " << form;
        }
    }
    Words<T> longer({"abc"});
    Reading<T> ends("ab");
    // Input that ends inside a possible match raises code 1; a result of 0 needs a real mismatch.
    EXPECT_EQ(ioCode([&] { ends.reader.readOneOf(longer.pointers()); }), 1);
}

TYPED_TEST(TextReaderWidths, ReadWhileAndCharacterSets) {
    typedef TypeParam T;
    Reading<T> run("aaab");
    EXPECT_EQ(take(run.reader.readWhile(T('a'))), "aaa");
    EXPECT_EQ(run.rest(), "b");

    struct Case { const char* input; const char* set; const char* result; const char* rest; };
    const Case cases[] = {
        {"123x", "0123456789", "123", "x"},
        {"x12", "0123456789", "", "x12"},
        {"  \t a", " \t", "  \t ", "a"},
        {"abc", "", "", "abc"},          // an empty set takes nothing
        {"42", "0123456789", "42", ""},  // the end of input ends the run
    };
    for (const Case& c : cases) {
        TString<T> set = widen<T>(c.set);
        for (int form = 0; form < 3; ++form) {
            Reading<T> in(c.input);
            TString<T>* got = form == 0   ? in.reader.readWhileIn(set)
                              : form == 1 ? in.reader.readWhileIn(set.cStr())
                                          : in.reader.readWhileIn(set.data(), set.length());
            EXPECT_EQ(take(got), c.result) << c.input << " form " << form;
            EXPECT_EQ(in.rest(), c.rest) << c.input << " form " << form;
        }
    }
}

TYPED_TEST(TextReaderWidths, LineCounting) {
    typedef TypeParam T;
    Reading<T> in("\n\nx\n");
    TextReader<T>& r = in.reader;
    EXPECT_EQ(r.lineCount(), 0);
    // The count follows units handed out or pushed back, so a line feed put back before any read
    // takes it from 0 to -1, and reading it again restores 0.
    r.putBack(T('\n'));
    EXPECT_EQ(r.lineCount(), -1) << "a pushed-back line feed takes one off";
    EXPECT_EQ(r.readUnit(), T('\n'));
    EXPECT_EQ(r.lineCount(), 0);
    EXPECT_EQ(take(r.readUntil(T('x'))), "\n\n");
    EXPECT_EQ(r.lineCount(), 2);
    EXPECT_FALSE(r.readIf(T('\n')) == false);
    EXPECT_EQ(r.lineCount(), 3);
    EXPECT_EQ(r.setLineCount(10), 10);
    EXPECT_EQ(r.lineCount(), 10);
    EXPECT_TRUE(r.rewind());
    EXPECT_EQ(r.lineCount(), 0);
    EXPECT_TRUE(r.isAtStart());
    EXPECT_EQ(take(r.readAll()), "\n\nx\n");
    EXPECT_EQ(r.lineCount(), 3) << "the refill does not count the lines it reads ahead";
}

TYPED_TEST(TextReaderWidths, ReadUnitsPassesTheEndOn) {
    typedef TypeParam T;
    Reading<T> in("ab");
    T buf[5] = {};
    // Starts at a value that cannot be the right count, so the 2 shows that the call sets it even
    // though it raises.
    unsigned got = 9;
    EXPECT_EQ(ioCode([&] { in.reader.readUnits(5, buf, &got); }), 1);
    EXPECT_EQ(got, 2u);
    EXPECT_EQ(buf[1], T('b'));
}

TEST(TextReader, TheInheritedReadsSkipTheStack) {
    Reading<char> in("abcdef");
    TextReader<char>& r = in.reader;
    EXPECT_EQ(r.readUnit(), 'a'); // the whole text is now on the stack
    EXPECT_EQ(ioCode([&] { r.readUShort(); }), 5);
    unsigned short w[2];
    unsigned got;
    EXPECT_EQ(ioCode([&] { r.read(2, w, &got); }), 5);
    char buf[4];
    // No exception is raised here: the source has nothing left, and the five units waiting on the
    // stack are not offered.
    r.read(4, buf, &got);
    EXPECT_EQ(got, 0u) << "the block read goes straight to the drained source";
    EXPECT_EQ(r.readChar(), 'b') << "the single read pops the stack";
}

TEST(TextReader, DetachedReaders) {
    TextReader<unsigned short> none(nullptr);
    EXPECT_FALSE(none.isOpen());
    EXPECT_FALSE(none.rewind());
    EXPECT_EQ(ioCode([&] { none.readUnit(); }), 6);
    EXPECT_EQ(ioUnit([&] { none.readUnit(); }), "kbl/base/IFilter");
    EXPECT_EQ(ioUnit([&] { none.putBack(1); }), "kbl/base/TextReader");
    EXPECT_EQ(ioCode([&] { delete none.readLine(); }), 6);

    Reading<char> in("abc");
    EXPECT_EQ(in.reader.readUnit(), 'a');
    EXPECT_TRUE(in.reader.close());
    EXPECT_EQ(ioCode([&] { in.reader.readUnit(); }), 6) << "read-ahead units are not read after close";
    EXPECT_EQ(ioUnit([&] { in.reader.readUnit(); }), "kbl/base/PushbackIFilter");

    String other("xyz");
    StringIFlow<char> flow(&other);
    // "bc" is still on the stack after close. With a source attached again, these units come out
    // before the x of the new text.
    in.reader.setSource(&flow);
    EXPECT_EQ(in.reader.readUnit(), 'b') << "the stack from the old source comes first";
}

TEST(TextReader, RewindDropsTheStackAndRewindsTheSource) {
    Reading<char> in("hello");
    EXPECT_EQ(in.reader.readUnit(), 'h');
    // The stack now holds an X in front of "ello". Rewinding the source without dropping the stack
    // would give "Xellohello".
    in.reader.putBack('X');
    EXPECT_TRUE(in.reader.rewind());
    EXPECT_EQ(in.rest(), "hello");
}

TEST(TextReader, RefillsInBlocks) {
    // A source that records the size of every block read asked of it.
    class Recording : public StringIFlow<char> {
    public:
        using StringIFlow<char>::StringIFlow;
        using IFlow::read;
        // The base call runs first because it sets *got, so the list holds the units delivered by
        // each call. The using line above keeps the other read overloads visible, which this
        // override would hide.
        void read(unsigned count, char* units, unsigned* got) override {
            StringIFlow<char>::read(count, units, got);
            blocks.push_back(*got);
        }
        std::vector<unsigned> blocks;
    };
    String big;
    // The repeating alphabet makes the unit at any index computable, so a lost or doubled unit at
    // the block border would show.
    for (unsigned i = 0; i < 20000; ++i)
        big.append(static_cast<char>('a' + i % 26));
    Recording flow(&big);
    TextReader<char> r(&flow);
    EXPECT_EQ(r.readUnit(), 'a');
    EXPECT_EQ(flow.blocks, std::vector<unsigned>({16384}));
    // Uses up the first block exactly: one unit was read above and 16383 follow, without a second
    // read of the source.
    for (unsigned i = 1; i < 16384; ++i)
        r.readUnit();
    EXPECT_EQ(flow.blocks.size(), 1u);
    // Index 16384 is 630 full alphabets plus 4, so an e. Reading it pulls in the remaining 20000 -
    // 16384 = 3616 units.
    EXPECT_EQ(r.readUnit(), static_cast<char>('a' + 16384 % 26));
    EXPECT_EQ(flow.blocks, std::vector<unsigned>({16384, 3616}));
    std::unique_ptr<String> rest(r.readAll());
    EXPECT_EQ(rest->length(), 3615u);
}

TEST(TextReader, ReadsAFileWhoseBlockReadEndsWithTheEndCode) {
    // The file flow reports its last short block by code 1 with the count set.
    std::string path = testing::TempDir() + "kbl_textreader.txt";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("one\ntwo", f);
    std::fclose(f);
    FileIFlow file;
    ASSERT_TRUE(file.open(path.c_str()));
    // The seven bytes fill less than one block, so the first refill already meets the end code;
    // the units that came with it must still be handed out.
    TextReader<char> r(&file);
    EXPECT_EQ(take(r.readLine()), "one\n");
    EXPECT_EQ(take(r.readLine()), "two");
    EXPECT_EQ(take(r.readLine()), "<null>");
    file.close();
    std::remove(path.c_str());
}
