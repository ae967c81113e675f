/*
 * Table tests for the three steps that fit converted braille lines to a page width: finding the
 * break, cutting a line into pieces and resolving the marks around foreign passages. The line end
 * carries meaning throughout: CR LF ends a paragraph, while a lone LF says that it continues on
 * the next line. Positions and widths count bytes.
 */
#include "editor/formats/ConverterLineLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

TEST(ConverterLineLayout, BreakPosition) {
    struct Case { const char* line; size_t cells; size_t at; const char* note; };
    // A blank is preferred, then a number sign or a 7, and last the full width. Leading blanks are
    // passed over first, since a break after them would leave a line of blanks. In the last row
    // the double-byte space takes 2 bytes, so the number sign is at 4.
    const Case cases[] = {
        {"ABC DEF GHI", 9, 8, "after the last blank"},
        {"  ABCDEFGHIJ", 8, 8, "blanks only at the head: at cells"},
        {"  ABC#DEFGH", 8, 5, "before the number sign"},
        {"ABC7DEFGHIJ", 8, 3, "before a 7"},
        {"#ABCDEFGHIJ", 8, 8, "a number sign in the first column does not count"},
        {"  #ABCDEFGH", 8, 8, "nor one right after the leading blanks"},
        {"AB#CD EFGHIJ", 8, 6, "a blank wins over a number sign"},
        {"\x81\x40" "AB#CDEFGH", 8, 4, "the double-byte space leads too"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(breakPosition(c.line, c.cells), c.at) << c.note;
}

TEST(ConverterLineLayout, Lines) {
    std::string forty = "AAAAAAAAAA BBBBBBBBBB CCCCCCCCCCCC DDDDDD"; // 41 characters
    struct Case { std::string in; size_t cells; Lines out; const char* note; };
    // Blanks at a break are dropped once the line is full, but a blank that fits stays at its end.
    // Width 0 has to return at once, because cutting off 0 cells would not shorten the rest.
    const Case cases[] = {
        {"ABC\r\n", 32, {"ABC\r\n"}, "fits: ends its paragraph"},
        {"ABC\n", 32, {"ABC\n"}, "fits: continues"},
        {"\r\n", 32, {"  \r\n"}, "an empty line is two blanks"},
        {"\n", 32, {"  \r\n"}, "also without the return"},
        {forty + "\r\n", 32, {"AAAAAAAAAA BBBBBBBBBB \n", "CCCCCCCCCCCC DDDDDD\r\n"}, "40 cells into 32 at the last blank"},
        {"AAAAAAAAAA BBBBBBBBBB CCCCCCCCCC DDDDDDDD\r\n", 32,
         {"AAAAAAAAAA BBBBBBBBBB CCCCCCCCCC\n", "DDDDDDDD\r\n"}, "a blank at the break column"},
        {"AAAAAAAAAAAAAAAAAAAA#BBBBBBBBBBBBBBBBBBB\r\n", 32,
         {"AAAAAAAAAAAAAAAAAAAA\n", "#BBBBBBBBBBBBBBBBBBB\r\n"}, "no blank: before the number sign"},
        {"ABCDE\r\n", 5, {"ABCDE\r\n"}, "exactly full with its mark"},
        {"ABCDE   \r\n", 5, {"ABCDE\r\n"}, "blanks then the mark: the blanks go"},
        {"ABCDE  FG\r\n", 5, {"ABCDE\n", "FG\r\n"}, "the run of blanks is skipped"},
        {"ABCDE  \n", 5, {"ABCDE\n", "\n"}, "a continuing line leaves an empty rest"},
        {"ABCDE\fXY\r\n", 5, {"ABCDE\f\r\n"}, "a form feed at the break ends the page, the rest goes"},
        {"ABC\f\r\n", 5, {"ABC\f\r\n"}, "a page end that fits"},
        {"ABCDEFGHIJKL\r\n", 5, {"ABCDE\n", "FGHIJ\n", "KL\r\n"}, "no break point at all"},
        {"ABC\r\n", 0, {}, "no width: nothing, never a loop"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(layoutLine(c.in, c.cells), c.out) << c.note;
}

TEST(ConverterLineLayout, ForeignMarks) {
    struct Case { std::string pending; std::string next; std::string pendingOut; std::string nextOut; const char* note; };
    // An opening mark becomes 8 and a closing mark 0, and the blank on the inner side goes. If one
    // line ends with a closing mark and the next starts with an opening one, both marks vanish and
    // the blanks stay.
    const Case cases[] = {
        {"AB \x1c" "CD \x1d\r\n", "EF\r\n", "AB 8CD0\r\n", "EF\r\n", "a passage inside one line"},
        {"\x1c ABC \x1d  \r\n", "  \x1c DEF\r\n", "8ABC   \r\n", "   DEF\r\n", "the passage goes on to the next line"},
        {"ABC\x1d\n", "X\x1c\r\n", "ABC0\n", "X\x1c\r\n", "a start that is not first stays"},
    };
    for (const Case& c : cases) {
        // Both strings are changed in place, as a pair can span the two lines.
        std::string p = c.pending, n = c.next;
        resolveForeignMarks(&p, &n);
        EXPECT_EQ(p, c.pendingOut) << c.note;
        EXPECT_EQ(n, c.nextOut) << c.note;
    }
}

} // namespace
