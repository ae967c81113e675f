#include "editor/print/EmbosserStream.h"
#include "editor/print/tests/PrintTestSupport.h"

#include <gtest/gtest.h>

namespace {

const int L = 18;

// One braille line of a page at line `lineOnPage` (L: the page's last),
// with the ink file's lines.
struct LineCase {
    int id;
    const char* braille;
    int lineOnPage;
    std::vector<std::string> ink;
    const char* bytes; // tokens
};

std::string putOne(const LineCase& c, int* lineCounter = nullptr) {
    CaptureOutput out;
    EmbosserStream stream(c.id, out, EmbosserOptions());
    MemoryInkLines ink(c.ink);
    stream.run().lineCounter = c.lineOnPage;
    stream.putLine(c.braille, &ink, L);
    if (lineCounter != nullptr)
        *lineCounter = stream.run().lineCounter;
    return out.bytesTaken;
}

TEST(EmbosserStream, LinesOfModelsWithoutCompanionLine) {
    const LineCase kCases[] = {
        {0, "ABC  \n", 3, {}, "A B C SP SP CR LF"},   // the line end made CR LF; plain models keep blanks
        {0, "ABC\r\n", L, {}, "A B C"},               // the last line of a page goes without line end
        {0, "ABC\r\n", 0, {}, "A B C"},
        {0, "\r\n", 3, {}, "SP SP CR LF"},            // an empty line is two blanks
        {0, "AB\fC\r\n", 3, {}, "A B C CR LF"},       // the form feed goes, the page is full
        {0, "A\fB\fCD\r\n", 3, {}, "A B FF D CR LF"}, // a second form feed loses the character after it
        {15, "AB  \r\n", 3, {}, "A B CR LF"},         // BMP320 trims the blanks
        {21, "AB \r\n", 3, {}, "A B SP CR LF"},       // plain BT-201: the line as it is
        {21, "AB\r\n", L, {}, "A B"},
        {18, "AB\r\n", 3, {}, ""},                    // DOG-Multi keeps it for the page end
    };
    for (const LineCase& c : kCases)
        EXPECT_EQ(hexBytes(fromTokens(c.bytes)), hexBytes(putOne(c))) << c.id << " " << c.braille;
}

TEST(EmbosserStream, FormFeedFillsThePage) {
    int counter = 0;
    putOne({0, "AB\f\r\n", 3, {}, ""}, &counter);
    EXPECT_EQ(L, counter);
    putOne({0, "AB\r\n", 3, {}, ""}, &counter);
    EXPECT_EQ(3, counter);
}

TEST(EmbosserStream, LinesWithInkOrKanaLines) {
    const LineCase kCases[] = {
        // BT-201 with ink: the ink line framed T..Z, the braille line B..Z CR LF.
        {22, "ABC\r\n", 3, {"Rxyz  \n"}, "ESC ESC T x y z ESC ESC Z ESC ESC B A B C ESC ESC Z CR LF"},
        {22, "ABC\r\n", L, {"Rxyz\n"}, "ESC ESC T x y z ESC ESC Z ESC ESC B A B C ESC ESC Z CR LF"},
        // An ink line with a form feed ends there; one starting 1A is empty;
        // past the ink file's end the ink line is empty.
        {23, "A\r\n", 3, {"Rab\fcd\n"}, "ESC ESC T a b ESC ESC Z ESC ESC B A ESC ESC Z CR LF"},
        {23, "A\r\n", 3, {"\x1A" "ab\n"}, "ESC ESC T ESC ESC Z ESC ESC B A ESC ESC Z CR LF"},
        {23, "A\r\n", 3, {}, "ESC ESC T ESC ESC Z ESC ESC B A ESC ESC Z CR LF"},
        // Pairs of blanks become full-width spaces.
        {22, "A\r\n", 3, {"Ra  b\n"}, "ESC ESC T a <81> <40> b ESC ESC Z ESC ESC B A ESC ESC Z CR LF"},
        // BT2000 kana: prefix, the kana line in half-width kana, suffix, the braille line.
        {14, "ABC\r\n", 3, {"R\x83\x4B\x8A\xBF\x82\xCF\x8A\xBF\n"},
         "ESC P ESC l EM <B6> <DE> SP <CA> <DF> CR LF ESC B ESC l A A B C CR LF"},
        {14, "\r\n", 3, {"R\n"}, "ESC P ESC l EM CR LF ESC B ESC l A SP SP CR LF"},
    };
    for (const LineCase& c : kCases)
        EXPECT_EQ(hexBytes(fromTokens(c.bytes)), hexBytes(putOne(c))) << c.id << " " << c.braille;
}

TEST(EmbosserStream, Bt201InkLineIsCutToThirtyThreeCharacters) {
    const std::string forty = "0123456789012345678901234567890123456789";
    const std::string bytes = putOne({22, "A\r\n", 3, {"R" + forty + "\n"}, ""});
    EXPECT_EQ("\x1B\x1BT" + forty.substr(0, 33) + "\x1B\x1BZ\x1B\x1B" "BA\x1B\x1BZ\r\n", bytes);
}

// The BMP320 ink models send a page at its end: the ink lines, then the
// braille lines, each ink line with three full-width spaces in front.
TEST(EmbosserStream, Bmp320PageBuffers) {
    CaptureOutput out;
    EmbosserStream stream(16, out, EmbosserOptions());
    stream.sendSetup(1, L, 32, 0);
    out.take();
    MemoryInkLines ink({"Tab\n", "R\x8A\xBF\n"});
    stream.run().lineCounter = 1;
    stream.putLine("AB\r\n", &ink, L);
    stream.run().lineCounter = L;
    stream.putLine("CD\r\n", &ink, L);
    EXPECT_EQ("", out.bytesTaken);
    EXPECT_TRUE(stream.endPage(false));
    const std::string spaces = "ESC K ESC ENQ ! ! ESC ENQ ESC ENQ ! ! ESC ENQ ESC ENQ ! ! ESC ENQ";
    EXPECT_EQ(hexBytes(fromTokens("STX ESC H " + spaces + " ESC H a b CR LF " + spaces +
                                  " ESC ENQ <34> <41> ESC ENQ CR LF SOH A B CR LF C D CR LF FF")),
              hexBytes(out.take()));
    // The last page: its lines, then ETX; an empty last page sends nothing.
    MemoryInkLines more({"Tc\n"});
    stream.run().lineCounter = 1;
    stream.putLine("E\r\n", &more, L);
    EXPECT_TRUE(stream.sendJobEnd());
    EXPECT_EQ(hexBytes(fromTokens("STX ESC H " + spaces + " ESC H c CR LF SOH E CR LF ETX")), hexBytes(out.take()));
    EXPECT_TRUE(stream.sendJobEnd());
    EXPECT_EQ("", out.take());
}

// A page of long kanji lines outgrows what the printer's page buffers were
// once sized for (7,520 bytes); all of it is sent.
TEST(EmbosserStream, Bmp320LongPageIsSentWhole) {
    CaptureOutput out;
    EmbosserStream stream(17, out, EmbosserOptions());
    std::string kanji;
    for (int i = 0; i < 64; ++i)
        kanji += "\x8A\xBF";
    for (int line = 1; line <= 40; ++line) {
        MemoryInkLines ink({"R" + kanji + "\n"});
        stream.run().lineCounter = line;
        stream.putLine(std::string(32, 'A') + "\r\n", &ink, 40);
    }
    EXPECT_GT(stream.bmp320().inkText().size(), 7520u);
    const std::size_t ink = stream.bmp320().inkText().size(), braille = stream.bmp320().brailleText().size();
    stream.endPage(false);
    EXPECT_EQ(3 + ink + 1 + braille + 1, out.bytesTaken.size());
    EXPECT_EQ(40u * 34, braille);
}

TEST(EmbosserStream, DogMultiLinesGoToThePageTables) {
    CaptureOutput out;
    EmbosserStream stream(19, out, EmbosserOptions());
    MemoryInkLines ink({"Tab\n", "R\x8A\xBF\n"});
    stream.run().lineCounter = 1;
    stream.putLine("AB\r\n", &ink, L);
    stream.run().lineCounter = 2;
    stream.putLine("C\r\n", &ink, L);
    EXPECT_EQ("", out.bytesTaken);
    EXPECT_TRUE(stream.endPage(false));
    EXPECT_EQ(hexBytes(fromTokens("STX NUL <02> <06> NUL FS . a b CR LF <08> NUL FS & <34> <41> FS . CR LF "
                                  "STX SOH <02> <04> A B CR LF <03> C CR LF")),
              hexBytes(out.take()));
}

} // namespace
