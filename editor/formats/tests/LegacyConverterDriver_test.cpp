#include "editor/formats/LegacyConverter.h"

#include "editor/formats/BrailleFileTypes.h"
#include "editor/formats/tests/FormatsTestData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

CalendarDate fixedDate() { return CalendarDate{2026, 3, 4}; }

// A document's braille pages as .dyx: 12 cells, 4 lines a page, heads with
// numbers, a paragraph over two lines, a page ended early, blank lines; the
// last page is full, as the document's writer fills it.
const char kDyx[] =
    "#dyx:1.0\r\n#mode:BR_E2_J\r\n#char/line:12\r\n#line/page:4\r\n#header:yes\r\n#pageno:yes\r\n"
    "#firstpageno:1\r\n#hastenji:yes\r\n#hastext:no\r\n#haskana:no\r\n@tenji\r\n"
    "TTITLE\r\nRABC DEF\r\nC'GHI JKL MN\r\nRO PQR 7S7\r\n"
    "TTITLE\r\nP\"STUVW\r\n"
    "TTITLE\r\nR#ABC\r\nR\r\nR  XY\r\n"
    "TTITLE\r\nR,ZZ\r\nR\r\nR\r\n@endtenji\r\n";

std::string besOf(const std::string& dyx) {
    std::string bes;
    EXPECT_EQ(LegacyConverter().dyxToBrailleBytes(dyx, &bes), 1);
    return bes;
}

// The braille section of a BES file read back, each line with its letter
// and without its trailing blanks.
Strings tenjiLines(const std::string& bes) {
    std::string dyx;
    EXPECT_TRUE(LegacyConverter().brailleBytesToDyx(bes, "char/line:12\nline/page:4\nmode:BR_E2_J\n", 0, &dyx));
    Strings lines;
    size_t from = dyx.find("@tenji\r\n") + 8;
    for (size_t at; (at = dyx.find("\r\n", from)) != std::string::npos; from = at + 2) {
        std::string line = dyx.substr(from, at - from);
        if (line == "@endtenji")
            break;
        line.erase(line.find_last_not_of(' ') + 1);
        lines.push_back(line);
    }
    return lines;
}

std::string convert(const std::string& input, int from, int to, int lines = 4, int cells = 12,
                    bool pageNumbers = true) {
    LegacyConverter converter(nullptr, fixedDate);
    std::string out, eil;
    EXPECT_TRUE(converter.convertBytes(input, from, to, lines, cells, pageNumbers, &out, &eil))
        << from << " to " << to << " failed: " << static_cast<int>(converter.lastFailure());
    return out;
}

// BSE and NAB end every line with CR LF and mark no page end: their pages
// come back as paragraph lines, a short page filled with blank lines.
Strings asBseLines(const Strings& lines, size_t linesPerPage) {
    Strings out;
    size_t inPage = 0;
    for (const std::string& line : lines) {
        if (line[0] == 'T')
            inPage = 0;
        out.push_back(line[0] == 'T' ? line : "R" + line.substr(1));
        ++inPage;
        if (line[0] == 'P')
            for (; inPage < linesPerPage; ++inPage)
                out.push_back("R");
    }
    return out;
}

TEST(LegacyConverterDriver, RoundTripsKeepCellsAndLines) {
    std::string bes = besOf(kDyx);
    Strings original = tenjiLines(bes);
    ASSERT_EQ(original.size(), 14u);
    struct Case { int type; bool marksLineEnds; };
    const Case cases[] = {
        {BseBrailleFile, false}, {NabBrailleFile, false}, {Ld2BrailleFile, true},
        {Ld3BrailleFile, true},  {BetBrailleFile, true},  {BesBrailleFile, true},
    };
    for (const Case& c : cases) {
        std::string file = convert(bes, BesBrailleFile, c.type);
        std::string back = convert(file, c.type, BesBrailleFile);
        EXPECT_EQ(tenjiLines(back), c.marksLineEnds ? original : asBseLines(original, 4)) << "type " << c.type;
        // And once more: a second trip changes nothing.
        EXPECT_EQ(convert(convert(back, BesBrailleFile, c.type), c.type, BesBrailleFile), back) << "type " << c.type;
    }
}

} // namespace

namespace {

TEST(LegacyConverterDriver, BrlJoinsLinesAndGetsHeadsBack) {
    std::string brl = convert(besOf(kDyx), BesBrailleFile, BrlBrailleText);
    EXPECT_EQ(brl, "ABC DEF\r\n'GHI JKL MNO PQR 7S7\r\n\"STUVW\f#ABC\r\n\r\n  XY\r\n,ZZ\r\n\r\n\r\n");
    Strings lines = tenjiLines(convert(brl, BrlBrailleText, BesBrailleFile));
    EXPECT_EQ(lines, Strings({"T       #A", "RABC DEF", "C'GHI JKL MNO", "RPQR 7S7", "T       #B", "P\"STUVW",
                              "T       #C", "R#ABC", "R", "R  XY", "T       #D", "R,ZZ", "R", "R"}));
}

} // namespace
