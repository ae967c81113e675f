/*
 * These tests pin down what DyxDocument writes, byte by byte where they can. The small ones check
 * the letter of each line kind, the mode names, the header flags and the modes that are refused.
 * Two fill functions build sample documents whose bytes must equal stored files. The plain sample
 * goes both through toBytes and through write to disk against the same stored file, so a failure
 * of the disk test alone points at the file handling.
 */
#include "editor/braille/DyxDocument.h"

#include "editor/model/files/FileSystem.h"
#include "editor/testsupport/TestData.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DyxLine, LettersAndStyleKinds) {
    // The string has to come first: adding two chars would sum their codes instead of joining
    // them.
    EXPECT_EQ(std::string(1, DyxLine::letter(0)) + DyxLine::letter(1) + DyxLine::letter(2) + DyxLine::letter(3), "TPRC");
    std::string all;
    for (int k = 0; k < DyxLine::KindCount; ++k)
        all += DyxLine::letter(k);
    // The index in this string is the kind number, so inserting a kind anywhere but at the end
    // shifts the numbers used in the cases below.
    EXPECT_EQ(all, "TPRCft1234xyz-i");
    // Fifteen kinds take 0 to 14, so 15 and -1 are the nearest values outside; both fall back to
    // the letter of kind 2.
    EXPECT_EQ(DyxLine::letter(15), 'R');
    EXPECT_EQ(DyxLine::letter(-1), 'R');
    struct Case { int style; int kind; };
    // Pairs of style and expected kind: style 3 gives kind 9, written as '4', while styles 8, 9,
    // 12 and 15 share kind 2, written as 'R'.
    const Case cases[] = {
        {0, 6}, {3, 9}, {4, 10}, {6, 12}, {7, 5}, {8, 2}, {9, 2}, {10, 13}, {11, 14}, {12, 2}, {13, 0}, {14, 4}, {15, 2},
    };
    for (const Case& c : cases) {
        DyxLine line;
        line.setKindFromStyle(c.style);
        EXPECT_EQ(line.kind, c.kind) << c.style;
    }
}

TEST(DyxDocument, ModeNames) {
    const char* names[] = {"BR_J_E1", "BR_J_E2", "BR_J_COM", "BR_J_NAB", "BR_E1_J", "BR_E2_J", "BR_COM_J", "BR_NAB_J"};
    // Modes count from 1, so mode m stands at names[m - 1]; the values on either side, 0 and 9,
    // give a null name.
    for (int m = 1; m <= 8; ++m)
        EXPECT_STREQ(dyxModeName(m), names[m - 1]);
    EXPECT_EQ(dyxModeName(0), nullptr);
    EXPECT_EQ(dyxModeName(9), nullptr);
}

// Needs a document of three lines and two pages, as the indexes are page first, then line. Lines
// left alone here keep their default kind and show up in the expected file too.
void plain(DyxDocument* d) {
    d->cellsPerLine = 10;
    d->header = true;
    d->hasKana = false;
    d->brailleLine(0, 0).kind = DyxLine::Head;
    d->brailleLine(0, 0).setText("ABC");
    d->brailleLine(0, 1).kind = DyxLine::Continued;
    d->brailleLine(0, 1).setText("DEF");
    d->brailleLine(0, 2).kind = DyxLine::PageEnd;
    d->brailleLine(1, 0).kind = DyxLine::Head;
    d->textLine(0, 0).kind = DyxLine::Head;
    d->textLine(0, 0).setText("\x8c\xa9\x8f\x6f\x82\xb5"); // 見出し
    d->textLine(0, 1).kind = DyxLine::Continued;
    d->textLine(0, 1).setText("\x96\x7b\x95\xb6"); // 本文
    d->textLine(0, 2).kind = DyxLine::PageEnd;
}

void extended(DyxDocument* d) {
    // The highest mode that has a name, so the upper end of the range is also written out once.
    d->mode = 8;
    d->cellsPerLine = 32;
    d->firstPageNumber = 5;
    d->extended = true;
    d->hasText = false;
    d->brailleLine(0, 0).setKindFromStyle(7);
    d->brailleLine(0, 0).setText("A");
    d->brailleLine(0, 1).setKindFromStyle(0);
    d->brailleLine(0, 1).setText("B");
    d->kanaLine(0, 0).setKindFromStyle(4);
    d->kanaLine(0, 1).setKindFromStyle(10);
}

TEST(DyxDocument, WritesExpectedFiles) {
    struct Case { const char* file; int lines; int pages; void (*fill)(DyxDocument*); };
    const Case cases[] = {
        {"plain.dyx", 3, 2, plain},
        {"extended.dyx", 2, 1, extended},
    };
    for (const Case& c : cases) {
        DyxDocument doc(c.lines, c.pages);
        c.fill(&doc);
        std::string bytes;
        ASSERT_TRUE(doc.toBytes(&bytes)) << c.file;
        EXPECT_EQ(bytes, testDataBytes(c.file)) << c.file;
    }
}

TEST(DyxDocument, HeaderFlags) {
    struct Case { bool header; bool numbers; const char* h; const char* p; };
    const Case cases[] = {
        {true, true, "#header:yes\r\n", "#pageno:yes\r\n"},
        {true, false, "#header:yes\r\n", "#pageno:no\r\n"},
        {false, false, "#header:no\r\n", "#pageno:no\r\n"},
    };
    for (const Case& c : cases) {
        DyxDocument doc(2, 1);
        doc.header = c.header;
        doc.pageNumbers = c.numbers;
        std::string bytes;
        ASSERT_TRUE(doc.toBytes(&bytes));
        EXPECT_NE(bytes.find(c.h), std::string::npos);
        EXPECT_NE(bytes.find(c.p), std::string::npos);
        // Every section holds lines per page x page count lines.
        EXPECT_NE(bytes.find("@tenji\r\nR\r\nR\r\n@endtenji\r\n@text\r\nR\r\nR\r\n@endtext\r\n@kana\r\nR\r\nR\r\n@endkana\r\n"),
                  std::string::npos);
    }
}

TEST(DyxDocument, RefusesAModeOutsideTheRules) {
    for (int mode : {0, 9, -1}) {
        DyxDocument doc(2, 1);
        doc.mode = mode;
        std::string bytes;
        EXPECT_FALSE(doc.toBytes(&bytes)) << mode;
    }
    // With no lines and no pages the markers are still written, with nothing between them.
    DyxDocument empty(0, 0);
    std::string bytes;
    EXPECT_TRUE(empty.toBytes(&bytes));
    EXPECT_NE(bytes.find("@tenji\r\n@endtenji\r\n"), std::string::npos);
}

TEST(DyxDocument, WritesAFile) {
    PathString path;
    ASSERT_TRUE(FileSystem::tempPath(&path));
    for (char c : std::string("vorel-dyx-test.dyx"))
        path.append(static_cast<unsigned short>(c));
    DyxDocument doc(3, 2);
    plain(&doc);
    ASSERT_TRUE(doc.write(path));
    FileSystem::File file;
    ASSERT_TRUE(file.openForReading(path));
    // The file is fetched with one read, so an expected file longer than this buffer would fail
    // the comparison.
    char buffer[4096];
    unsigned got = 0;
    ASSERT_TRUE(file.read(buffer, sizeof buffer, &got));
    file.close();
    EXPECT_EQ(std::string(buffer, got), testDataBytes("plain.dyx"));
    EXPECT_TRUE(FileSystem::deleteFile(path));
}

} // namespace
