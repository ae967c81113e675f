#include "editor/formats/BesPage.h"

#include "editor/braille/BrailleCodes.h"
#include "editor/testsupport/HexBytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const unsigned char* raw(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

TEST(BesCells, PageCellsAndBrailleAscii) {
    struct Case { unsigned char cell; char nabcc; };
    const Case cases[] = {
        {0xA0, ' '}, {0xA1, 'A'}, {0xDF, '='}, {0xDC, '#'}, {0xB5, 'O'},
        {0x9F, 0},   {0x41, 0},   {0xE0, 0},   {0xFF, 0},   {0x0D, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(besCellToNabcc(c.cell), c.nabcc) << int(c.cell);
    EXPECT_EQ(nabccToBesCells("A a#= \x7f~"), fromHex("a1 a0 a1 dc df a0 a0 b8"));
    for (unsigned cell = 0xA1; cell <= 0xDF; ++cell)
        EXPECT_EQ(nabccToBesCell(besCellToNabcc(static_cast<unsigned char>(cell))), cell);
}

TEST(BesCells, DigitsAndControlBytes) {
    const unsigned char digits[] = {0xBA, 0xA1, 0xA3, 0xA9, 0xB9, 0xB1, 0xAB, 0xBB, 0xB3, 0xAA};
    for (unsigned d = 0; d < 10; ++d)
        EXPECT_EQ(besDigitValue(digits[d]), d);
    EXPECT_EQ(besDigitValue(0xA0), 10u);
    EXPECT_EQ(besDigitValue(0xDC), 10u);
    for (unsigned b = 0; b < 256; ++b) {
        bool control = b == 0xFE || b == 0xF6 || b == 0xF5 || b == 0xF4 || b == 0xFF;
        EXPECT_EQ(isBesControlByte(static_cast<unsigned char>(b)), control) << b;
    }
}

TEST(BesPage, PageNumberInTheHeadLine) {
    // Ten cells per line: the number sign belongs at column 5.
    struct Case { const char* head; bool numbered; unsigned number; std::string text; const char* note; };
    const Case cases[] = {
        {"a1 a3 a9 a0 a0 dc a1 a3", true, 12, "ABC", "two digits, line ends early"},
        {"a1 a0 a0 a0 a0 dc a1 a3 a9 b9", true, 1234, "A", "four digits up to the end"},
        {"a1 a0 a0 dc a1 a3 a0 a0 a0 a0", false, 0, "A  #AB    ", "sign three columns too far left"},
        {"a0 a0 a0 a0 a0 a0 a0 dc a1 a3", false, 0, "       #AB", "the same digits ending the line"},
        {"a1 a0 a0 a0 a0 dc a1 a0 a3", false, 0, "A    #A B", "a blank among the digits"},
        {"a1 a0 a0 a0 a0 dc a0", false, 0, "A    # ", "no first digit"},
        {"a1 a0 a0 a0 a0 dc", false, 0, "A    #", "shorter than cells - 4"},
        {"a1 a2 0d a0 a0 dc ba", true, 0, "A1", "number 0; the text stops at a byte without a cell"},
        {"", false, 0, "", "empty head line"},
    };
    for (const Case& c : cases) {
        BesPage page(10);
        std::string bytes = fromHex(c.head);
        page.setHeadLine(raw(bytes), static_cast<unsigned>(bytes.size()));
        EXPECT_EQ(page.rawHeadLine(), bytes) << c.note;
        EXPECT_EQ(page.hasPageNumber(), c.numbered) << c.note;
        EXPECT_EQ(page.pageNumber(), c.number) << c.note;
        EXPECT_EQ(page.headText(), c.text) << c.note;
    }
}

TEST(BesPage, SameHeadIgnoresTheNumbers) {
    struct Case { const char* a; const char* b; bool same; };
    const Case cases[] = {
        {"a1 a0 a0 a0 a0 dc a1", "a1 a0 a0 a0 a0 dc a3 a3", true},
        {"a1 a0 a0 a0 a0 dc a1", "a1", false}, // one without a number
        {"a1", "a1 a0", false},
        {"a3 a0 a0 a0 a0 dc a1", "a1 a0 a0 a0 a0 dc a1", false},
    };
    for (const Case& c : cases) {
        BesPage a(10), b(10);
        std::string x = fromHex(c.a), y = fromHex(c.b);
        a.setHeadLine(raw(x), static_cast<unsigned>(x.size()));
        b.setHeadLine(raw(y), static_cast<unsigned>(y.size()));
        EXPECT_EQ(a.isSameHead(b), c.same) << c.a << " / " << c.b;
    }
}

TEST(BesLine, Ends) {
    struct Case { const char* bytes; bool paragraph; bool page; const char* nabcc; };
    const Case cases[] = {
        {"a1 a3 0d", true, false, "AB"}, {"a1 0c", false, true, "A"}, {"a1 a0", false, false, "A "},
        {"", false, false, ""},          {"a1 0d a3", false, false, "A"}, // stops at the first end
        {"a1 41 e0 a3", false, false, "AB"},                              // bytes without a cell skipped
        // Lines long enough to be taken eight cells at a time.
        {"a1 a3 a9 b9 b1 ab bb b3 aa a0 a1 0d", true, false, "ABCDEFGHI A"},
        {"a1 a3 a9 b9 b1 ab bb b3 0c", false, true, "ABCDEFGH"},
        {"a1 a3 a9 0d b9 b1 ab bb b3 aa", false, false, "ABC"},
        {"a1 a3 a9 b9 b1 ab bb 41 b3 aa df e0 a1 a3 a9 b9 b1 ab bb", false, false, "ABCDEFGHI=ABCDEFG"},
        {"a0 a0 a0 a0 a0 a0 a0 9f df df df df df df df a1", false, false, "       =======A"},
    };
    for (const Case& c : cases) {
        std::string b = fromHex(c.bytes);
        BesLine line(0, 0, false, raw(b), static_cast<unsigned>(b.size()));
        EXPECT_EQ(line.isEmpty(), b.empty()) << c.bytes;
        EXPECT_EQ(line.endsParagraph(), c.paragraph) << c.bytes;
        EXPECT_EQ(line.endsPage(), c.page) << c.bytes;
        EXPECT_EQ(line.toNabcc(), c.nabcc) << c.bytes;
        // Appended after what is there, which stays untouched.
        std::string joined = "XY";
        EXPECT_EQ(line.appendNabcc(&joined), std::string(c.nabcc).size()) << c.bytes;
        EXPECT_EQ(joined, std::string("XY") + c.nabcc) << c.bytes;
    }
    BesLine line(0, 0, false, nullptr, 0);
    line.appendBlank();
    EXPECT_EQ(line.text, fromHex("a0"));
}

// Cells of every length hold their own bytes; copies and moves must keep
// their bytes and leave nothing shared.
TEST(BesCells, CopiesMovesAndGrowth) {
    struct Case { size_t length; const char* note; };
    const Case cases[] = {{0, "empty"}, {5, "in place"}, {44, "in place up to the last byte"},
                          {45, "one beyond"}, {300, "long"}};
    for (const Case& c : cases) {
        std::string bytes;
        for (size_t i = 0; i < c.length; ++i)
            bytes += static_cast<char>(0xA1 + i % 60);
        BesCells cells(raw(bytes), bytes.size());
        EXPECT_EQ(cells, bytes) << c.note;
        BesCells copy(cells);
        copy.push_back('\x0d');
        EXPECT_EQ(cells, bytes) << c.note;
        EXPECT_EQ(copy, bytes + '\x0d') << c.note;
        BesCells assigned(raw(bytes), 3);
        assigned = copy;
        EXPECT_EQ(assigned, copy) << c.note;
        assigned = assigned;
        EXPECT_EQ(assigned, bytes + '\x0d') << c.note;
        BesCells moved(std::move(copy));
        EXPECT_EQ(moved, bytes + '\x0d') << c.note;
        EXPECT_TRUE(copy.empty()) << c.note;
        BesCells target(raw(bytes), bytes.size());
        target = std::move(moved);
        EXPECT_EQ(target, bytes + '\x0d') << c.note;
        target.push_back('\xa0');
        EXPECT_EQ(target.str(), bytes + "\x0d\xa0") << c.note;
        EXPECT_FALSE(target == cells) << c.note;
    }
}

// The character of one byte, taken from the dot patterns themselves.
char referenceChar(unsigned byte) {
    return byte < 0xA0 || byte > 0xDF ? 0 : byte == 0xA0 ? ' ' : dotsToNabcc(byte - 0xA0);
}

// Cells of every kind as the background of a line: blanks, letters and
// signs from all over the cell range.
std::string backgroundCells(size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i)
        s += static_cast<char>(0xA0 + (i * 29 + 7) % 64);
    return s;
}

// The characters of a line and its first word as the dot patterns and
// the line ends say, byte by byte.
std::string referenceNabcc(const std::string& bytes, unsigned* firstWord) {
    std::string expected;
    unsigned word = 0;
    bool inWord = true;
    for (char ch : bytes) {
        const unsigned x = static_cast<unsigned char>(ch);
        if (x == BesByte::kParagraphEnd || x == BesByte::kPageEnd)
            break;
        if (x == BesByte::kBlank)
            inWord = false;
        if (referenceChar(x) == 0)
            continue;
        expected += referenceChar(x);
        if (inWord)
            ++word;
    }
    *firstWord = word;
    return expected;
}

// Every byte, in every place of a line that cells are taken from eight at
// a time or one by one, turns into what the byte's own character and the
// line ends say.
TEST(BesLine, EveryByteInEveryPlace) {
    const size_t lengths[] = {1, 7, 8, 9, 16, 23, 33, 44, 45, 60};
    for (size_t length : lengths) {
        // Every place in the first blocks, some later, and the last two.
        std::vector<size_t> places;
        for (size_t at = 0; at < length; at += (at < 18 ? 1 : 5))
            places.push_back(at);
        for (size_t back : {2, 1})
            if (length >= back)
                places.push_back(length - back);
        for (size_t at : places)
            for (unsigned b = 0; b < 256; ++b) {
                std::string bytes = backgroundCells(length);
                bytes[at] = static_cast<char>(b);
                unsigned word = 0;
                const std::string expected = referenceNabcc(bytes, &word);
                BesLine line(0, 0, false, raw(bytes), static_cast<unsigned>(bytes.size()));
                const std::string where = std::to_string(length) + " cells, byte " + std::to_string(b) + " at " +
                                          std::to_string(at);
                ASSERT_EQ(line.toNabcc(), expected) << where;
                ASSERT_EQ(line.firstWordLength(), word) << where;
                // Nothing is written past the characters counted.
                std::string written(length + 8, '\x7f');
                const size_t n = line.writeNabcc(&written[0]);
                ASSERT_EQ(written.substr(0, n), expected) << where;
                ASSERT_EQ(written.substr(n), std::string(length + 8 - n, '\x7f')) << where;
            }
    }
}

// Every two cells side by side, in every place of a block of eight and
// in the last eight cells of a line, which are taken together.
TEST(BesLine, EveryPairOfCells) {
    for (unsigned first = 0xA0; first <= 0xDF; ++first)
        for (unsigned second = 0xA0; second <= 0xDF; ++second) {
            std::string bytes;
            std::string expected;
            for (unsigned k = 0; k < 11; ++k) {
                const unsigned b = k % 2 == 0 ? first : second;
                bytes += static_cast<char>(b);
                expected += referenceChar(b);
            }
            BesLine line(0, 0, false, raw(bytes), static_cast<unsigned>(bytes.size()));
            ASSERT_EQ(line.toNabcc(), expected) << first << " " << second;
            bytes += '\x0d';
            BesLine ended(0, 0, false, raw(bytes), static_cast<unsigned>(bytes.size()));
            ASSERT_EQ(ended.toNabcc(), expected) << first << " " << second;
        }
}

std::string hexOf(const std::string& bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (char c : bytes) {
        out += kDigits[static_cast<unsigned char>(c) >> 4];
        out += kDigits[static_cast<unsigned char>(c) & 15];
        out += ' ';
    }
    return out;
}

// Every way of taking the cells that this processor has gives the same
// characters, and writes nothing past them: over lines of every length
// up to 40 made of every cell value, with every byte that is no cell in
// several places, and with the line ends closing them.
TEST(BesLine, EveryWayOfTakingCellsAgrees) {
    const BesNabcc::Way ways[] = {BesNabcc::ByBytes, BesNabcc::ByPairs, BesNabcc::ByShuffles,
                                  BesNabcc::ByAvxShuffles};
    std::vector<std::string> lines;
    for (size_t length = 0; length <= 40; ++length) {
        // Every cell value in every place: the cells rotate through all 64.
        for (unsigned shift = 0; shift < 64; shift += 7) {
            std::string cells;
            for (size_t i = 0; i < length; ++i)
                cells += static_cast<char>(0xA0 + (i * 5 + shift) % 64);
            lines.push_back(cells);
            lines.push_back(cells + '\x0d');
            lines.push_back(cells + '\x0c');
        }
        if (length == 0)
            continue;
        const std::string background = backgroundCells(length);
        const size_t places[] = {0, length / 3, length / 2, length - 1};
        for (unsigned b = 0; b < 256; ++b) {
            if (b >= 0xA0 && b <= 0xDF)
                continue;
            for (size_t at : places) {
                std::string bytes = background;
                bytes[at] = static_cast<char>(b);
                lines.push_back(bytes);
                lines.push_back(bytes + '\x0d');
            }
        }
    }
    for (const std::string& bytes : lines) {
        unsigned word = 0;
        const std::string expected = referenceNabcc(bytes, &word);
        for (BesNabcc::Way way : ways) {
            if (!BesNabcc::canTake(way))
                continue;
            std::string written(bytes.size() + 4, '\x7f');
            const size_t n = BesNabcc::write(way, raw(bytes), bytes.size(), &written[0]);
            const std::string where = "way " + std::to_string(way) + ", line " + hexOf(bytes);
            ASSERT_EQ(written.substr(0, n), expected) << where;
            ASSERT_EQ(written.substr(n), std::string(bytes.size() + 4 - n, '\x7f')) << where;
        }
        BesLine line(0, 0, false, raw(bytes), static_cast<unsigned>(bytes.size()));
        ASSERT_EQ(line.toNabcc(), expected) << hexOf(bytes);
        ASSERT_EQ(line.firstWordLength(), word) << hexOf(bytes);
        ASSERT_EQ(BesNabcc::firstWordLengthByBytes(raw(bytes), bytes.size()), word) << hexOf(bytes);
    }
}

// The first control byte from a start to an end, as a byte by byte scan
// finds it, for every byte in every place, including bytes of the top
// range that end nothing.
TEST(BesCells, NextControlByteAsAScanFindsIt) {
    auto scan = [](const std::string& s, size_t from, size_t end) {
        size_t i = from;
        while (i < end && !isBesControlByte(static_cast<unsigned char>(s[i])))
            ++i;
        return i;
    };
    const size_t length = 41;
    for (unsigned b = 0; b < 256; ++b)
        for (size_t at = 0; at < length; ++at) {
            std::string bytes = backgroundCells(length);
            bytes[at] = static_cast<char>(b);
            for (size_t from : {0, 1, 5, 9})
                for (size_t end : {at, at + 1, length}) {
                    if (from > end)
                        continue;
                    ASSERT_EQ(nextBesControlByte(raw(bytes), from, end), scan(bytes, from, end))
                        << "byte " << b << " at " << at << " from " << from << " to " << end;
                    // The word by word scan stays the one of builds without
                    // the vector instructions, so it is held to the same.
                    ASSERT_EQ(BesScan::nextControlByteInWords(raw(bytes), from, end), scan(bytes, from, end))
                        << "byte " << b << " at " << at << " from " << from << " to " << end << " by words";
                }
        }
    // Bytes of the top range that end nothing, before one that does, in
    // the same block or in the next.
    struct Case { const char* bytes; size_t found; };
    const Case cases[] = {
        {"a1 f7 a2 fe a3 a4 a5 a6 a7 a8", 3},
        {"f0 f1 f2 f3 f7 f8 f9 fa fb fc fd a1 a2 a3 a4 a5 f4 a6", 16},
        {"a1 a2 a3 a4 a5 a6 a7 fd a1 a2 a3 a4 a5 a6 a7 fc a1 a2 a3 a4 a5 a6 a7 ff a1", 23},
        {"fd fd fd fd fd fd fd fd fd fd fd fd fd fd fd fd fd fd", 18},
    };
    for (const Case& c : cases) {
        const std::string bytes = fromHex(c.bytes);
        EXPECT_EQ(nextBesControlByte(raw(bytes), 0, bytes.size()), c.found) << c.bytes;
        EXPECT_EQ(BesScan::nextControlByteInWords(raw(bytes), 0, bytes.size()), c.found) << c.bytes;
    }
}

// A line read from a file views the file's bytes: it holds its own
// length only, never writes to them when it grows, and its copies keep
// their bytes once the viewed ones are gone or changed.
TEST(BesCells, ViewsKeepTheirLengthAndNeverWriteTheBytes) {
    const std::string bytes = backgroundCells(100);
    const size_t lengths[] = {0, 1, 43, 44, 45, 80};
    for (size_t length : lengths) {
        std::string file = bytes;
        const std::string own = bytes.substr(0, length);
        BesLine line(3, 1, true, BesCells::viewOf(raw(file), length));
        EXPECT_EQ(line.text, own) << length;
        EXPECT_EQ(line.headIndent, 3u);
        EXPECT_EQ(line.bottomIndent, 1u);
        EXPECT_TRUE(line.heading);
        BesLine copy = line;
        copy.appendBlank();
        EXPECT_EQ(copy.text, own + '\xa0') << length;
        EXPECT_EQ(line.toNabcc(), BesLine(0, 0, false, raw(own), static_cast<unsigned>(length)).toNabcc());
        BesLine grown = line;
        BesLine moved(std::move(line));
        moved.appendBlank();
        EXPECT_EQ(moved.text, own + '\xa0') << length;
        EXPECT_EQ(file, bytes) << length;
        // The viewed bytes change and go; the copies stay as they were.
        file.assign(file.size(), '\x0c');
        file = std::string();
        EXPECT_EQ(grown.text, own) << length;
        EXPECT_EQ(copy.text, own + '\xa0') << length;
        EXPECT_EQ(moved.text, own + '\xa0') << length;
    }
}

// A line's indents and heading mark sit in the room its cells leave at
// their end: whatever is done to the cells leaves them as they were.
TEST(BesLine, ChangingTheCellsKeepsIndentsAndHeading) {
    const std::string shortCells = backgroundCells(3), longCells = backgroundCells(50);
    struct Case { const char* what; void (*change)(BesLine&, const std::string&, const std::string&); };
    const Case cases[] = {
        {"a blank appended", [](BesLine& l, const std::string&, const std::string&) { l.appendBlank(); }},
        {"cells viewed", [](BesLine& l, const std::string& s, const std::string&) {
             l.text = BesCells::viewOf(raw(s), s.size());
         }},
        {"cells copied", [](BesLine& l, const std::string&, const std::string& g) {
             const BesCells other(raw(g), g.size());
             l.text = other;
         }},
        {"cells moved", [](BesLine& l, const std::string&, const std::string& g) {
             l.text = BesCells(raw(g), g.size());
         }},
        {"cells emptied", [](BesLine& l, const std::string&, const std::string&) { l.text = BesCells(); }},
        {"another line's cells", [](BesLine& l, const std::string& s, const std::string&) {
             BesLine other(0, 0, false, raw(s), static_cast<unsigned>(s.size()));
             l.text = std::move(other.text);
         }},
    };
    for (const Case& c : cases)
        for (bool owned : {false, true}) {
            BesLine line = owned ? BesLine(37, 5, true, raw(longCells), static_cast<unsigned>(longCells.size()))
                                 : BesLine(37, 5, true, BesCells::viewOf(raw(longCells), longCells.size()));
            c.change(line, shortCells, longCells);
            EXPECT_EQ(line.headIndent, 37u) << c.what << (owned ? ", owned" : ", viewed");
            EXPECT_EQ(line.bottomIndent, 5u) << c.what << (owned ? ", owned" : ", viewed");
            EXPECT_TRUE(line.heading) << c.what << (owned ? ", owned" : ", viewed");
        }
}

TEST(BesPage, SerializeWritesIndentsOnlyWhenTheyChange) {
    struct LineSpec { unsigned head; unsigned bottom; bool heading; const char* bytes; };
    struct Case { const char* head; std::vector<LineSpec> lines; const char* body; const char* note; };
    const Case cases[] = {
        {"", {}, "fd", "an empty page"},
        {"a1", {{0, 0, false, "a3 0d"}}, "fd a1 fe a3 0d", "no indents at all"},
        {"",
         {{2, 0, true, "a1"}, {2, 0, false, "a3"}, {2, 1, false, "0d"}, {0, 1, true, "0c"}},
         "fd f6 a2 f4 fe a1 fe a3 f5 a1 fe 0d f6 a0 f4 fe 0c",
         "first line compared with 0, then with the line before"},
        {"", {{37, 37, false, ""}}, "fd f6 c5 f5 c5 fe", "the largest indents"},
    };
    for (const Case& c : cases) {
        BesPage page(32);
        std::string h = fromHex(c.head);
        page.setHeadLine(raw(h), static_cast<unsigned>(h.size()));
        for (const LineSpec& l : c.lines) {
            std::string b = fromHex(l.bytes);
            page.addLine(BesLine(l.head, l.bottom, l.heading, raw(b), static_cast<unsigned>(b.size())));
        }
        std::string out;
        page.serialize(&out);
        EXPECT_EQ(out, fromHex(c.body)) << c.note;
    }
}

} // namespace
