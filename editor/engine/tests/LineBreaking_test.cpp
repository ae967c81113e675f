/*
 * Checks how texts in code page 932 bytes are cut into lines and how ruled lines are drawn, under
 * the three rules Plain, Japanese and Braille. Most tests loop over constant tables whose rows
 * hold a rule, the inputs, the expected result and a note printed on failure. The fit table is run
 * twice, once through the call that takes the rule and once through the function for that rule, so
 * both paths must agree. A slow reference walk is then compared with the fits on generated texts.
 * The walk asks the tested code for its character classes, so two further tests pin those classes
 * byte by byte.
 */
#include "editor/engine/layout/LineBreaking.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

using LineBreaking::Rule;

namespace {

// Shift_JIS characters used below, as code page 932 bytes.
#define A_ "\x82\xA0"       // hiragana a
#define I_ "\x82\xA2"       // hiragana i
#define U_ "\x82\xA4"       // hiragana u
#define E_ "\x82\xA6"       // hiragana e
#define O_ "\x82\xA8"       // hiragana o
#define MARU "\x81\x42"     // ideographic full stop
#define KAGI "\x81\x75"     // left corner bracket
#define SO "\x83\x5C"       // katakana so: its trail byte is the yen byte
#define LINE "\x84\x9F"     // box drawings light horizontal
// The bytes 88 9F repeated look like lead bytes at every position, so looking backwards from a cut
// cannot tell where a character begins.
#define AKAN "\x88\x9F"     // a kanji whose trail byte lies in the lead byte range

// One row for both kFitCases and kBreakCases. The text is measured with strlen, so a row cannot
// contain a zero byte.
struct FitCase {
    Rule rule;
    // Counted in columns: a one-byte character takes one and a two-byte character two. Values
    // below 0 act as 0.
    int width;
    // The limit is this column plus the width, and TAB stops are counted from column 0, not from
    // here. With start 3 and unit 4 a TAB moves only to column 4.
    int startColumn;
    // Values below 1 act as 1, so a TAB then takes one column.
    int tabUnit;
    const char* text;
    // A length in bytes, not in characters or columns. In "abc" TAB "de" at width 8 the TAB
    // reaches column 8 but the answer is 4.
    int expected;
    const char* note;
};

// Some literals are split, such as "\xA2" "c", because a hex escape swallows every hex digit after
// it; the pieces are joined only after the escapes are read. For a worked Japanese row take "a"
// KAGI AKAN at width 3: a ends at column 1, KAGI at 3, AKAN would end at 5 and overflows. KAGI may
// not end the line, so its two bytes go too and 1 is left.
const FitCase kFitCases[] = {
    {Rule::Japanese, 10, 0, 8, A_ I_ U_ E_ O_ MARU, 8, "the full stop may not begin a line: o moves with it"},
    {Rule::Plain, 10, 0, 8, A_ I_ U_ E_ O_ MARU, 10, "plain fit keeps five characters"},
    {Rule::Japanese, 8, 0, 8, A_ I_ U_ KAGI E_, 6, "the bracket may not end a line: it moves down"},
    {Rule::Plain, 8, 0, 8, A_ I_ U_ KAGI E_, 8, "plain fit breaks after the bracket"},
    {Rule::Japanese, 6, 0, 8, A_ I_ MARU MARU, 4, "only one character moves: the next line begins with a stop"},
    {Rule::Japanese, 12, 0, 8, A_ I_ U_ MARU, 8, "everything fits"},
    {Rule::Japanese, 1, 0, 8, A_ I_, 0, "the first character overflows"},
    {Rule::Japanese, 3, 0, 8, "ab(c", 2, "one-byte parenthesis may not end a line"},
    {Rule::Japanese, 3, 0, 8, "abc)", 2, "one-byte parenthesis may not begin a line"},
    {Rule::Japanese, 3, 0, 8, "ab\xA2" "c", 2, "half-width opening corner bracket may not end a line"},
    {Rule::Japanese, 3, 0, 8, "ab\\c", 2, "the yen byte may not end a line"},
    {Rule::Japanese, 3, 0, 8, "abc\xDE", 2, "half-width voiced sound mark may not begin a line"},
    {Rule::Japanese, 3, 0, 8, "abcd", 3, "letters break anywhere"},
    {Rule::Japanese, 2, 0, 8, SO "c", 2, "a yen trail byte is part of its character"},
    {Rule::Japanese, 4, 0, 8, KAGI "\t" MARU, 3, "a TAB crossing the limit stays and no rule applies"},
    {Rule::Plain, 5, 0, 8, "abc\tde", 4, "plain fit keeps the crossing TAB"},
    {Rule::Plain, 8, 0, 8, "abc\tde", 4, "a TAB up to the limit fits, d overflows"},
    {Rule::Plain, 4, 4, 8, "abcdef", 4, "the limit counts from the start column"},
    {Rule::Plain, 10, 3, 4, "\tab", 3, "a TAB from column 3 stops at 4"},
    {Rule::Plain, 3, 0, 8, "ab\x82", 3, "a lead byte at the end counts as one byte"},
    {Rule::Japanese, 3, 0, 8, "ab\x82", 3, "the same in the Japanese rules"},
    {Rule::Plain, 2, 0, 8, "ab\x82", 2, "the lone lead byte overflows as one column"},
    {Rule::Plain, 2, 0, 0, "a\tb", 2, "tab unit 0: a TAB takes one column"},
    {Rule::Plain, 2, 0, -3, "a\tb", 2, "negative tab unit: a TAB takes one column"},
    {Rule::Plain, -4, 0, 8, "ab", 0, "negative width counts as 0"},
    {Rule::Japanese, 5, 0, 8, "", 0, "empty text"},
    // Trail bytes in the lead byte range: only a walk from the start tells
    // where characters begin.
    {Rule::Japanese, 5, 0, 8, "a" AKAN AKAN AKAN, 5, "the character at the width starts there"},
    {Rule::Japanese, 4, 0, 8, "a" AKAN AKAN AKAN, 3, "the width falls on a trail byte"},
    {Rule::Japanese, 4, 0, 8, AKAN AKAN MARU, 2, "the stop pulls a character whose bytes all look like leads"},
    {Rule::Japanese, 3, 0, 8, "a" KAGI AKAN, 1, "the bracket before the width moves down"},
    {Rule::Plain, 3, 0, 8, "\x81\x81\x81\x81" "b", 2, "lead bytes as trail bytes pair up from the start"},
    {Rule::Plain, 4, 0, 8, "\x81\x81\x81\x81" "b", 4, "four lead bytes are two characters"},
    {Rule::Plain, 4, 0, 8, "a\x81\x81\x81\x81" "b", 3, "one byte ahead, the pairs shift"},
    {Rule::Braille, 8, 0, 8, "ABC DEF GHI", 8, "two words and the space, the third word moves"},
    {Rule::Braille, 8, 0, 8, "ABCDEFGHIJ", 8, "a word longer than the line is cut"},
    {Rule::Braille, 20, 0, 8, "ABC\x0B" "DEFG", 4, "a forced end ends the line although more fits"},
    {Rule::Braille, 8, 0, 8, "ABCDEFGH\x0BIJ", 9, "a forced end just behind the line stays on it"},
    {Rule::Braille, 8, 0, 8, "ABCDEFGH   IJ", 11, "a space at the width takes the space run"},
    {Rule::Braille, 8, 0, 8, "ABCDEFGH   ", 11, "spaces up to the end"},
    {Rule::Braille, 8, 0, 8, "ABCDEFG HIJ", 8, "the last space is the last cell of the line"},
    {Rule::Braille, 8, 0, 8, "AB CDEFGHIJK", 3, "the long second word moves"},
    {Rule::Braille, 8, 0, 8, "AB CD", 5, "everything fits"},
    {Rule::Braille, 8, 4, 1, "AB\tCD EFGH", 6, "columns and tabs play no part in braille"},
    {Rule::Braille, 0, 0, 8, " AB", 1, "width 0 with a leading space"},
    {Rule::Braille, -2, 0, 8, "AB", 0, "negative width counts as 0"},
    {Rule::Braille, 8, 0, 8, "", 0, "empty text"},
};

// Goes through the call that picks the fit from the rule, so a wrong dispatch shows up here even
// when the single functions are right.
TEST(LineBreaking, FitLength) {
    for (const FitCase& c : kFitCases) {
        const int length = static_cast<int>(std::strlen(c.text));
        EXPECT_EQ(LineBreaking::fitLength(c.rule, c.width, c.startColumn, c.tabUnit, c.text, length),
                  c.expected)
            << c.note;
    }
}

// Runs the same rows with the dispatch taken out. When this passes and FitLength fails, the fault
// lies in choosing the function, not in measuring.
TEST(LineBreaking, NamedFitsAgreeWithTheRule) {
    for (const FitCase& c : kFitCases) {
        const int length = static_cast<int>(std::strlen(c.text));
        int direct = 0;
        switch (c.rule) {
        case Rule::Plain:
            direct = LineBreaking::plainFitLength(c.width, c.startColumn, c.tabUnit, c.text, length);
            break;
        case Rule::Japanese:
            direct = LineBreaking::breakJapaneseLine(c.width, c.startColumn, c.tabUnit, c.text, length);
            break;
        case Rule::Braille:
            // Takes no start column and no tab unit. The row with start 4 and a TAB must still
            // give 6: the first eight bytes are "AB", TAB, "CD", space, "EF", and the cut falls
            // behind the space at index 5.
            direct = LineBreaking::wrapBrailleLine(c.width, c.text, length);
            break;
        }
        EXPECT_EQ(direct, c.expected) << c.note;
    }
}

// Expected values for breakLength, which differs from fitLength only under the braille rule in
// these rows. "AB CDEFGHIJK" at width 8 gives 8 here, where the fit table has 3 because the long
// word moves down.
const FitCase kBreakCases[] = {
    {Rule::Japanese, 8, 0, 8, A_ I_ U_ KAGI E_, 6, "running heads keep the Japanese rules"},
    {Rule::Plain, 8, 0, 8, A_ I_ U_ KAGI E_, 8, "plain formatter cuts plainly"},
    {Rule::Braille, 8, 0, 8, "ABC DEF GHI", 8, "braille heads are cut at the width"},
    {Rule::Braille, 8, 0, 8, "AB CDEFGHIJK", 8, "no word wrap in a braille head"},
    {Rule::Braille, 8, 0, 8, "ABC", 3, "shorter than the width"},
    {Rule::Braille, 8, 0, 8, "AB\x0B" "CD", 5, "a forced end means nothing in a head"},
    {Rule::Braille, -1, 0, 8, "ABC", 0, "negative width counts as 0"},
};

// Rows go through the rule dispatch only; there is no second pass through named functions as there
// is for the fits.
TEST(LineBreaking, BreakLength) {
    for (const FitCase& c : kBreakCases) {
        const int length = static_cast<int>(std::strlen(c.text));
        EXPECT_EQ(LineBreaking::breakLength(c.rule, c.width, c.startColumn, c.tabUnit, c.text, length),
                  c.expected)
            << c.note;
    }
}

TEST(LineBreaking, ResultNeverExceedsTheGivenLength) {
    // Only the first bytes of a longer buffer belong to the text.
    const char text[] = "AB CD" A_ I_ "\t" MARU "EFGH";
    // The buffer holds 16 bytes before its terminator, and every prefix from 0 to 16 is tried.
    // Some prefixes end between the two bytes of a character, for example length 6 inside the
    // first kana, where reading the trail byte would already be outside the text.
    for (Rule rule : {Rule::Plain, Rule::Japanese, Rule::Braille})
        for (int length = 0; length <= static_cast<int>(sizeof text) - 1; ++length)
            for (int width = 0; width < 16; ++width) {
                // Widths go up to 15, so a short prefix is often narrower than the line. Returning
                // the width itself instead of the text's end would fail here.
                EXPECT_LE(LineBreaking::fitLength(rule, width, 0, 4, text, length), length);
                EXPECT_LE(LineBreaking::breakLength(rule, width, 0, 4, text, length), length);
            }
}

// A plain walk over every character from the start, the way a line is
// measured by definition, against the fitting on texts of lead bytes,
// trail bytes in and out of the lead range, TABs, and characters of the
// Japanese classes.
int walkedFit(bool japanese, int width, int startColumn, int tabUnit, const std::string& text) {
    const int length = static_cast<int>(text.size());
    // An absolute column, compared with absolute columns below. A negative width puts it at the
    // start column, so the first character already overflows.
    const int limit = startColumn + (width < 0 ? 0 : width);
    const int unit = tabUnit < 1 ? 1 : tabUnit;
    // The variable previous holds the byte length of the last character accepted, and 0 means that
    // none has been accepted yet.
    int column = startColumn, i = 0, previous = 0;
    while (i < length) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // A lead byte takes whatever byte follows as its trail, even a TAB or a letter. As the
        // very last byte it has no partner and counts as one byte and one column.
        const bool lead = ((c >= 0x80 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) && i + 1 < length;
        const int n = lead ? 2 : 1;
        const bool tab = c == '\t';
        // Moves to the next multiple of the unit, by at least one column: with unit 4, column 3
        // goes to 4 and column 4 goes to 8. Other characters take as many columns as bytes.
        const int after = tab ? (column / unit + 1) * unit : column + n;
        // Ending exactly on the limit still fits, hence the strict comparison.
        if (after > limit) {
            // Tested before the Japanese rules, because a TAB that crosses the limit stays on the
            // line and nothing moves down with it.
            if (tab)
                return i + 1;
            // With nothing accepted there is no character to move down, so the result is 0 even if
            // the overflowing character may not begin a line.
            if (!japanese || previous == 0)
                return i;
            const int nextLen = ((c >= 0x80 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) && i + 1 < length ? 2 : 1;
            // Looks at the two characters on either side of the cut. Only one character is moved
            // and the new cut is not checked again, so two stops in a row can leave one at the
            // start of the next line.
            if (LineBreaking::mayNotEndLine(text.data() + i - previous, previous) ||
                LineBreaking::mayNotBeginLine(text.data() + i, nextLen))
                return i - previous;
            return i;
        }
        column = after;
        previous = n;
        i += n;
    }
    // The whole text fits, so no cut is made and the class rules are not asked, even if the last
    // character may not end a line.
    return length;
}

TEST(LineBreaking, FitsAgreeWithAWalkFromTheStart) {
    // The lone lead bytes 81 and E0 pair with the first byte of the piece that follows, so joined
    // pieces shift character borders in ways a list of whole characters would not. 81 followed by
    // "a" becomes one character of two columns.
    const char* const pieces[] = {"a", " ", "\t", "(", ")", "\x5C", "\xA2", "\xDE", "\x81", "\xE0",
                                  AKAN, A_, MARU, KAGI, SO, "\x81\x81", "\x9F\xE0"};
    const int count = static_cast<int>(sizeof pieces / sizeof pieces[0]);
    // A fixed seed makes every run produce the same texts, so a reported round can be reached
    // again. The unsigned arithmetic wraps around by definition.
    unsigned seed = 12345;
    int compared = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        seed = seed * 1103515245u + 12345u;
        // Uses the upper bits, since the low bits of such a generator repeat quickly. The result
        // lies between 0 and 23, so empty texts occur, and the longest possible text has 46 bytes,
        // more than the widest line tried.
        const int parts = static_cast<int>(seed >> 16) % 24;
        for (int k = 0; k < parts; ++k) {
            seed = seed * 1103515245u + 12345u;
            text += pieces[(seed >> 16) % static_cast<unsigned>(count)];
        }
        // Most lines of a book carry no TAB: keep most texts without.
        if (round % 3 != 0)
            for (char& c : text)
                if (c == '\t')
                    c = 'b';
        // Widths run from -1 to 38, which includes the negative case. Start 5 is not a multiple of
        // the tab unit 4, so TABs are also measured from between two stops.
        for (int width = -1; width < 40; width += 3)
            for (int start : {0, 5}) {
                const int plain = walkedFit(false, width, start, 4, text);
                const int japanese = walkedFit(true, width, start, 4, text);
                const int length = static_cast<int>(text.size());
                // An ASSERT, so the first mismatch ends the test instead of repeating one fault
                // over thousands of combinations. The round in the message identifies the text.
                ASSERT_EQ(LineBreaking::plainFitLength(width, start, 4, text.data(), length), plain)
                    << "width " << width << " text of " << length << " bytes, round " << round;
                ASSERT_EQ(LineBreaking::breakJapaneseLine(width, start, 4, text.data(), length), japanese)
                    << "width " << width << " text of " << length << " bytes, round " << round;
                ++compared;
            }
    }
    // Guards against loop bounds changed so that nothing is compared and the test passes empty.
    EXPECT_GT(compared, 0);
}

// The one-byte classes, exactly.
TEST(LineBreaking, OneByteClasses) {
    const std::string noEnd = "\x60\x22\x3C\x24\x28\x5B\x7B\xA2\x5C";
    const std::string noBegin = "'>!%),.:;?]}\xA1\xA3\xA4\xA5\xA7\xA8\xA9\xAA\xAB\xAC\xAD\xAE\xAF\xB0\xDE\xDF";
    // The sizes catch a slip in the escapes, such as two bytes merging into one, before the tables
    // are used as the truth.
    ASSERT_EQ(noEnd.size(), 9u);
    ASSERT_EQ(noBegin.size(), 28u);
    // Covers all byte values, including 0: find looks only at the nine or 28 stored bytes and not
    // at the terminator, so 0 is expected in neither class. Lone lead bytes are in neither class
    // as well.
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        EXPECT_EQ(LineBreaking::mayNotEndLine(&c, 1), noEnd.find(c) != std::string::npos) << b;
        EXPECT_EQ(LineBreaking::mayNotBeginLine(&c, 1), noBegin.find(c) != std::string::npos) << b;
    }
}

// The two-byte classes: every character of the tables, and nothing else
// among the symbols and kana rows.
TEST(LineBreaking, TwoByteClasses) {
    const std::string noEnd =
        "\x81\x65\x81\x67\x81\x71\x81\x73\x81\x75\x81\x77\x81\x79\x81\x6B\x81\x90\x81\x69\x81\x6D"
        "\x81\x6F\x81\x92\x81\x8F";
    const std::string noBegin =
        "\x81\x91\x81\x8B\x81\x66\x81\x68\x81\xF1\x81\x8C\x81\x8D\x81\x8E\x81\x41\x81\x42\x81\x58"
        "\x81\x72\x81\x74\x81\x76\x81\x78\x81\x7A\x81\x6C\x82\x9F\x82\xA1\x82\xA3\x82\xA5\x82\xA7"
        "\x82\xC1\x82\xE1\x82\xE3\x82\xE5\x82\xEC\x81\x4A\x81\x4B\x81\x54\x81\x55\x83\x40\x83\x42"
        "\x83\x44\x83\x46\x83\x48\x83\x62\x83\x83\x83\x85\x83\x87\x83\x8E\x83\x95\x83\x96\x81\x45"
        "\x81\x5B\x81\x52\x81\x53\x81\x49\x81\x93\x81\x6A\x81\x43\x81\x44\x81\x46\x81\x47\x81\x48"
        "\x81\x6E\x81\x70";
    ASSERT_EQ(noEnd.size(), 14u * 2);
    ASSERT_EQ(noBegin.size(), 57u * 2);
    // Steps by two so that a match lies on a whole character and cannot join the trail byte of one
    // entry with the lead byte of the next.
    auto contains = [](const std::string& table, const char* ch) {
        for (size_t i = 0; i < table.size(); i += 2)
            if (table[i] == ch[0] && table[i + 1] == ch[1])
                return true;
        return false;
    };
    int ends = 0, begins = 0;
    // Sweeps 4 lead bytes with 189 trail bytes each. That includes 7F, which is no valid trail
    // byte and has to be in neither class.
    for (int lead = 0x81; lead <= 0x84; ++lead)
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            const char ch[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            const bool end = LineBreaking::mayNotEndLine(ch, 2);
            const bool begin = LineBreaking::mayNotBeginLine(ch, 2);
            EXPECT_EQ(end, contains(noEnd, ch)) << lead << " " << trail;
            EXPECT_EQ(begin, contains(noBegin, ch)) << lead << " " << trail;
            ends += end;
            begins += begin;
        }
    // The totals equal the table sizes, which shows that the table entries are distinct and all
    // lie within the swept range. A doubled entry or one with a lead byte above 84 would leave the
    // count short.
    EXPECT_EQ(ends, 14);
    EXPECT_EQ(begins, 57);
}

// A row pairs a byte offset with the offset expected back. Under the Japanese rule that is the
// start of the character holding the byte; the other two rules return the offset unchanged.
struct AlignCase {
    Rule rule;
    const char* text;
    // May equal the text's length, which counts as a border and comes back as it is.
    int offset;
    int expected;
    const char* note;
};

const AlignCase kAlignCases[] = {
    {Rule::Japanese, A_ I_, 3, 2, "on the trail byte of the second character"},
    {Rule::Japanese, A_ I_, 1, 0, "on the trail byte of the first character"},
    {Rule::Japanese, A_ I_, 2, 2, "on a character start"},
    {Rule::Japanese, A_ I_, 4, 4, "at the end"},
    {Rule::Japanese, A_ I_, 0, 0, "offset 0"},
    {Rule::Japanese, "a" A_ "b", 2, 1, "after a one-byte character"},
    {Rule::Japanese, "a" A_ "b", 3, 3, "the byte after the two-byte character"},
    {Rule::Japanese, SO SO, 3, 2, "a yen trail byte is no character start"},
    {Rule::Plain, A_ I_, 3, 3, "the base formatter keeps the offset"},
    {Rule::Braille, A_ I_, 3, 3, "the braille layer keeps the offset"},
};

// The call gets no length, so the rows keep their offsets between 0 and the end of the text. For
// SO SO the bytes are 83 5C 83 5C, and offset 3 goes back to 2.
TEST(LineBreaking, AlignToChar) {
    for (const AlignCase& c : kAlignCases)
        EXPECT_EQ(LineBreaking::alignToChar(c.rule, c.text, c.offset), c.expected) << c.note;
}

TEST(LineBreaking, RuleString) {
    const struct {
        Rule rule;
        const char* expected;
    } cases[] = {{Rule::Plain, LINE}, {Rule::Japanese, LINE}, {Rule::Braille, "3"}};
    for (const auto& c : cases) {
        // The string comes back as a raw pointer that the caller has to delete, so it is wrapped
        // at once.
        std::unique_ptr<KBL::String> s(LineBreaking::makeRuleString(c.rule));
        EXPECT_EQ(std::string(s->data(), s->length()), c.expected);
    }
}

// A ruled line consists of a left end, repeated middles and a right end; the row gives its number
// and the width to fill.
struct RuleCase {
    Rule rule;
    // Held to the range 0 to 7: -1 draws like 0, and 8 or 1000 like 7.
    int number;
    // In columns, of which an ink character takes two and a braille cell one. At width 9 the two
    // ink ends use 4, and the remaining 5 hold two middles, giving 8 bytes. Both ends are drawn
    // even when they do not fit, so ink width 3 gives 4 bytes.
    int width;
    const char* expected;
    const char* note;
};

const RuleCase kRuleCases[] = {
    {Rule::Japanese, 0, 10, LINE LINE LINE LINE LINE, "plain line, three middles in ten columns"},
    {Rule::Japanese, 1, 10, "\x84\xA1" LINE LINE LINE "\x84\xA2", "box top"},
    {Rule::Japanese, 2, 9, "\x84\xA4" LINE LINE "\x84\xA3", "box bottom, odd width rounds down"},
    {Rule::Japanese, 3, 8, "\x84\xA1" LINE LINE "\x84\xA2", "second box top"},
    {Rule::Japanese, 4, 8, "\x84\xA4" LINE LINE "\x84\xA3", "second box bottom"},
    {Rule::Japanese, 5, 6, "\x81\xA1\x81\xA1\x81\xA1", "black squares"},
    {Rule::Japanese, 6, 6, "\x81\x50\x81\x50\x81\x50", "overline"},
    {Rule::Japanese, 7, 6, "\x81\x51\x81\x51\x81\x51", "low line"},
    {Rule::Japanese, 0, 3, LINE LINE, "no middle when the width is too small"},
    {Rule::Plain, 5, 4, "\x81\xA1\x81\xA1", "the base formatter draws in ink too"},
    {Rule::Braille, 0, 5, "33333", "braille line"},
    {Rule::Braille, 1, 5, "PCCC?", "braille box top"},
    {Rule::Braille, 2, 5, "V---#", "braille box bottom"},
    {Rule::Braille, 3, 4, "SCC:", "second braille box top"},
    {Rule::Braille, 4, 4, "<-->", "second braille box bottom"},
    {Rule::Braille, 5, 3, "===", "equals cells"},
    {Rule::Braille, 6, 3, "CCC", "upper cells"},
    {Rule::Braille, 7, 3, "---", "lower cells"},
    {Rule::Braille, 1, 1, "P?", "no middle cell"},
    {Rule::Braille, 8, 3, "---", "a number above 7 counts as 7"},
    {Rule::Braille, 1000, 3, "---", "far out of range"},
    {Rule::Japanese, -1, 6, LINE LINE LINE, "a negative number counts as 0"},
};

TEST(LineBreaking, RuleText) {
    for (const RuleCase& c : kRuleCases) {
        // Starts with old content to show that the result replaces it and is not appended.
        KBL::String out("stale");
        LineBreaking::ruleText(c.rule, c.number, c.width, out);
        EXPECT_EQ(std::string(out.data(), out.length()), c.expected) << c.note;
    }
}

} // namespace
