/*
 * Checks reading and writing of whole BES files against stored fixtures and hand-made byte
 * strings. Small builder functions fill a BesFile through addPage and addLine and end with
 * buildHeader, which settles geometry and status before toBytes writes header, prologue,
 * length-prefixed page records and end mark. The builders and fixtures paired in kFiles serve the
 * write test, the read test and the test that cuts files short. Other tests take the one-page
 * fixture apart by its layout: a 1024-byte header, a one-byte prologue, the record from offset
 * 1025 and a final 0xFF.
 */
#include "editor/formats/BesFile.h"

#include "editor/model/files/FileSystem.h"
#include "editor/testsupport/HexBytes.h"
#include "editor/testsupport/TestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Gives a view, not a copy: the pointer holds as long as the string lives unchanged. The size
// travels separately, since the bytes may include zeros.
const unsigned char* raw(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// These functions are handed to buildHeader uncalled, as its source of the date. Fixed days keep
// the header bytes equal on each run, which the comparison with the fixtures needs.
CalendarDate date20090401() { return CalendarDate{2009, 4, 1}; }
CalendarDate date19991231() { return CalendarDate{1999, 12, 31}; }
CalendarDate date20261217() { return CalendarDate{2026, 12, 17}; }
CalendarDate date20100102() { return CalendarDate{2010, 1, 2}; }

// The reference points into file->pages, and another push_back may leave it dangling, so finish
// one page before adding the next.
BesPage& addPage(BesFile* file, unsigned cells, const std::string& head) {
    file->pages.push_back(BesPage(cells));
    BesPage& page = file->pages.back();
    std::string h = nabccToBesCells(head);
    page.setHeadLine(raw(h), static_cast<unsigned>(h.size()));
    return page;
}

// The text is turned into cells, while end is appended as raw bytes: "\r" ends a paragraph, "\f"
// ends the page and "" leaves the line open. The end belongs to the line's text, so "HELLO" with
// "\r" makes 6 bytes.
void addLine(BesPage* page, unsigned head, unsigned bottom, bool heading, const std::string& text, const char* end) {
    std::string bytes = nabccToBesCells(text) + end;
    page->addLine(BesLine(head, bottom, heading, raw(bytes), static_cast<unsigned>(bytes.size())));
}

void onePage(BesFile* f) {
    BesPage& p = addPage(f, 32, "ABC");
    // The number sign 0xDC must stand five cells before the line's end to start a page number.
    // Here 3 letters and 24 blanks put it at column 27 of 32, and 0xA1 0xA3 after it read as 12.
    std::string head = p.rawHeadLine().str() + std::string(24, '\xa0') + "\xdc\xa1\xa3";
    p.setHeadLine(raw(head), static_cast<unsigned>(head.size()));
    addLine(&p, 0, 0, false, "HELLO", "\r");
    f->buildHeader(32, 22, date20090401);
}

// Indents are written when they differ from the line before, starting from 0. Line one brings head
// indent 2 and the heading mark, line two nothing new, line three head 0 and bottom 1, line four
// nothing again. Ten by ten is also the smallest geometry accepted.
void indents(BesFile* f) {
    BesPage& p = addPage(f, 10, "DOC");
    addLine(&p, 2, 0, true, "HEAD", "\r");
    addLine(&p, 2, 0, false, "ABC", "");
    addLine(&p, 0, 1, false, "DE", "\r");
    addLine(&p, 0, 1, false, "O", "\f");
    f->buildHeader(10, 10, date19991231);
}

// Uses the largest geometry accepted. The second page's first line has neither cells nor an end,
// so a bare 0xFE stands for it in the record, and it must still come back as a line.
void twoPages(BesFile* f) {
    BesPage& p1 = addPage(f, 38, "");
    addLine(&p1, 0, 0, false, "A", "\r");
    BesPage& p2 = addPage(f, 38, "B");
    addLine(&p2, 0, 0, false, "", "");
    addLine(&p2, 0, 0, false, "C", "");
    f->buildHeader(38, 28, date20261217);
    f->header.setField(BesHeader::Title, "OL");
    f->header.setField(BesHeader::Creator, "A");
    f->header.setField(BesHeader::PrintVerDate, "#");
}

// Gives a two-digit page count, stored as 12 because the header holds the count less one. Each
// body is the single byte 0xFD, so each record is 03 00 fd.
void thirteenPages(BesFile* f) {
    for (int i = 0; i < 13; ++i)
        addPage(f, 20, "");
    f->buildHeader(20, 12, date20100102);
}

// The three numbers are what the header must give back after reading; lines is the lines per page,
// head line included, not how many lines the builder adds.
struct FileCase {
    const char* file;
    void (*build)(BesFile*);
    unsigned pages;
    unsigned cells;
    unsigned lines;
};
// A fixture added here has to stop at its end mark. EveryCutOfAFileIsHandled runs over these rows
// too, and with bytes after the mark a cut just behind it would read as a whole file.
const FileCase kFiles[] = {
    {"one-page.bes", onePage, 1, 32, 22},
    {"indents.bes", indents, 1, 10, 10},
    {"two-pages.bes", twoPages, 2, 38, 28},
    {"thirteen-pages.bes", thirteenPages, 13, 20, 12},
};

TEST(BesFile, WritesExpectedBytes) {
    for (const FileCase& c : kFiles) {
        BesFile file;
        c.build(&file);
        ASSERT_EQ(file.status, BesFile::Built) << c.file;
        std::string bytes;
        file.toBytes(&bytes);
        std::string expected = testDataBytes(c.file);
        ASSERT_FALSE(expected.empty()) << c.file;
        EXPECT_EQ(bytes, expected) << c.file;
    }
}

TEST(BesFile, ReadsExpectedFilesBack) {
    for (const FileCase& c : kFiles) {
        std::string expected = testDataBytes(c.file);
        BesFile file;
        ASSERT_TRUE(file.readBytes(raw(expected), expected.size())) << c.file;
        EXPECT_EQ(file.status, BesFile::Read);
        EXPECT_EQ(file.pageCount, c.pages) << c.file;
        EXPECT_EQ(file.cellsPerLine, c.cells) << c.file;
        EXPECT_EQ(file.linesPerPage, c.lines) << c.file;
        BesFile built;
        c.build(&built);
        ASSERT_EQ(file.pages.size(), built.pages.size()) << c.file;
        for (size_t i = 0; i < built.pages.size(); ++i) {
            const BesPage& a = file.pages[i];
            const BesPage& b = built.pages[i];
            EXPECT_EQ(a.rawHeadLine(), b.rawHeadLine()) << c.file << " page " << i;
            ASSERT_EQ(a.lines.size(), b.lines.size()) << c.file << " page " << i;
            for (size_t j = 0; j < a.lines.size(); ++j) {
                EXPECT_EQ(a.lines[j].text, b.lines[j].text) << c.file << " " << i << "/" << j;
                EXPECT_EQ(a.lines[j].headIndent, b.lines[j].headIndent) << c.file << " " << i << "/" << j;
                EXPECT_EQ(a.lines[j].bottomIndent, b.lines[j].bottomIndent) << c.file << " " << i << "/" << j;
                EXPECT_EQ(a.lines[j].heading, b.lines[j].heading) << c.file << " " << i << "/" << j;
            }
        }
        // Writing the file just read must give the fixture back, which also covers what the loops
        // above leave out, such as the header's text fields.
        std::string again;
        file.toBytes(&again);
        EXPECT_EQ(again, expected) << c.file;
    }
}

TEST(BesFile, ReadsTheHeadLineAndFields) {
    std::string bytes = testDataBytes("one-page.bes");
    BesFile file;
    ASSERT_TRUE(file.readBytes(raw(bytes), bytes.size()));
    EXPECT_TRUE(file.pages[0].hasPageNumber());
    EXPECT_EQ(file.pages[0].pageNumber(), 12u);
    EXPECT_EQ(file.pages[0].headText(), "ABC");
    EXPECT_EQ(file.header.date(), "2009/04/01");
    bytes = testDataBytes("two-pages.bes");
    // The same object reads a second file, whose header and pages take the place of the first
    // one's.
    ASSERT_TRUE(file.readBytes(raw(bytes), bytes.size()));
    EXPECT_EQ(file.header.field(BesHeader::Title), "OL");
    EXPECT_EQ(file.header.field(BesHeader::Creator), "A");
    EXPECT_EQ(file.header.field(BesHeader::PrintVerDate), "#");
    EXPECT_EQ(file.header.field(BesHeader::User1), "");
}

// Each limit is tried from just outside, 9 and 39 cells, 9 and 29 lines, 0 and 32001 pages, with
// one wrong value per refused row so that the status can name it.
TEST(BesFile, HeaderGeometryIsCheckedWhenBuilding) {
    struct Case { unsigned cells; unsigned lines; unsigned pages; int status; };
    const Case cases[] = {
        {32, 22, 1, BesFile::Built},       {9, 22, 1, BesFile::BadCells},     {39, 22, 1, BesFile::BadCells},
        {32, 9, 1, BesFile::BadLines},     {32, 29, 1, BesFile::BadLines},    {32, 22, 0, BesFile::BadPageCount},
        {32, 22, 32001, BesFile::BadPageCount},
    };
    for (const Case& c : cases) {
        BesFile file;
        // buildHeader is given no page count but goes by the size of pages, so that many pages
        // have to exist.
        file.pages.assign(c.pages, BesPage(c.cells));
        EXPECT_EQ(file.buildHeader(c.cells, c.lines, date20090401), c.status == BesFile::Built);
        EXPECT_EQ(file.status, c.status) << c.cells << " " << c.lines << " " << c.pages;
    }
}

// The one-page fixture's record: length 0x2D 0x00 at 1025, body 1027..1069.
std::string onePageWithRecord(const std::string& record) {
    std::string bytes = testDataBytes("one-page.bes");
    // Keeps the header and the prologue byte at 1024, puts the given record where the fixture's
    // own began and closes with the end mark.
    return bytes.substr(0, 1025) + record + "\xff";
}

// A record opens with its length, low byte first, which counts the length bytes too. The short
// form is two bytes holding body + 2. Two zero bytes in their place announce the long form, where
// four more bytes hold body + 6.
TEST(BesFile, LongLengthFormAndLongBodies) {
    BesFile file;
    BesPage& p = addPage(&file, 32, "");
    addLine(&p, 0, 0, false, std::string(70000, 'A'), "\r");
    ASSERT_TRUE(file.buildHeader(32, 22, date20090401));
    // The sum for the check below: 2 + 70001 = 70003 body bytes, plus 6 is 70009 or 0x11179,
    // stored as 79 11 01 00 behind the two zeros.
    std::string bytes;
    file.toBytes(&bytes);
    // Body: 0xFD, 0xFE and 70001 line bytes; M = body + 6.
    EXPECT_EQ(bytes.substr(1025, 6), fromHex("00 00 79 11 01 00"));
    BesFile back;
    ASSERT_TRUE(back.readBytes(raw(bytes), bytes.size()));
    ASSERT_EQ(back.pages.size(), 1u);
    ASSERT_EQ(back.pages[0].lines.size(), 1u);
    // The line runs far past the 32 cells per line and comes back uncut, paragraph end included.
    EXPECT_EQ(back.pages[0].lines[0].text.size(), 70001u);

    // The largest body of the short form and the smallest of the long one.
    struct Case { size_t body; const char* length; };
    // 65532 + 2 = 65534 goes into the short form as fe ff. 65533 + 2 would be 0xFFFF, and there
    // the long form takes over with 65533 + 6 = 65539 or 0x10003.
    const Case cases[] = {{65532, "fe ff"}, {65533, "00 00 03 00 01 00"}};
    for (const Case& c : cases) {
        BesFile f;
        BesPage& page = addPage(&f, 32, std::string(c.body - 1, 'A'));
        (void)page;
        ASSERT_TRUE(f.buildHeader(32, 22, date20090401));
        // toBytes replaces what the string held before; the size check below depends on it.
        f.toBytes(&bytes);
        std::string length = fromHex(c.length);
        EXPECT_EQ(bytes.substr(1025, length.size()), length) << c.body;
        EXPECT_EQ(bytes.size(), 1025 + length.size() + c.body + 1) << c.body;
        BesFile b;
        EXPECT_TRUE(b.readBytes(raw(bytes), bytes.size())) << c.body;
    }
}

TEST(BesFile, AcceptedVariants) {
    std::string base = testDataBytes("one-page.bes");
    std::string record = base.substr(1025, base.size() - 1026);
    std::string twoPageHeader = base.substr(0, 1024);
    // Offset 31 holds the first digit of the page count, which is kept less one, so '1' announces
    // two pages.
    twoPageHeader[31] = '1';
    struct Case { std::string bytes; unsigned pages; unsigned linesOnFirst; const char* note; };
    // In the row with 0xFC, the byte after it counts blocks of 32 bytes to skip, here 2. The 64
    // bytes begin behind a third byte, which is not one of them.
    const Case cases[] = {
        {base.substr(0, 1024) + "\xf7\xa0\xc5\xa3\xff" + record + "\xff", 1, 1, "prologue with skipped bytes"},
        {base.substr(0, 1024) + "\xf7\xff" + record + "\xff", 1, 1, "empty prologue block"},
        {base.substr(0, 1025) + record + "\xfc\x02\x41" + std::string(64, 'x') + "\xff", 1, 1,
         "two 32-byte records skipped after the page"},
        {twoPageHeader + "\xff" + record + "\xff", 2, 1, "fewer records than announced"},
        {base + "trailing bytes", 1, 1, "bytes after the end mark"},
    };
    for (const Case& c : cases) {
        BesFile file;
        EXPECT_TRUE(file.readBytes(raw(c.bytes), c.bytes.size())) << c.note;
        EXPECT_EQ(file.status, BesFile::Read) << c.note;
        ASSERT_EQ(file.pages.size(), c.pages) << c.note;
        EXPECT_EQ(file.pages[0].lines.size(), c.linesOnFirst) << c.note;
        // A page announced without a record of its own still exists after reading, with no lines.
        for (size_t i = 1; i < file.pages.size(); ++i)
            EXPECT_TRUE(file.pages[i].lines.empty()) << c.note;
    }
}

TEST(BesFile, LengthWithLowByteFCIsReadAgain) {
    // A body of 0xFA bytes (page start and 0xF9 head cells) has the length
    // 0xFC 0x00, so the second record starts with 0xFC 0x00 0xFD.
    BesFile file;
    addPage(&file, 32, "A");
    addPage(&file, 32, std::string(0xF9, 'B'));
    ASSERT_TRUE(file.buildHeader(32, 22, date20090401));
    std::string bytes;
    file.toBytes(&bytes);
    ASSERT_EQ(bytes.substr(1025 + 4, 3), fromHex("fc 00 fd"));
    // 0xFC also opens a block to skip after a page, so the reader must tell the two apart; taking
    // this length for such a block could lose the second page.
    BesFile back;
    ASSERT_TRUE(back.readBytes(raw(bytes), bytes.size()));
    ASSERT_EQ(back.pages.size(), 2u);
    EXPECT_EQ(back.pages[1].headText(), std::string(0xF9, 'B'));
}

// With ten cells per line, ten cells that end in neither a blank nor a line end get 0xA0 appended
// on reading. Nine cells, or ten bytes closing with 0xA0, 0x0D or 0x0C, come back unchanged.
TEST(BesFile, FullLinesGetABlank) {
    struct Case { const char* line; const char* read; };
    const Case cases[] = {
        {"a1 a1 a1 a1 a1 a1 a1 a1 a1 a1", "a1 a1 a1 a1 a1 a1 a1 a1 a1 a1 a0"},
        {"a1 a1 a1 a1 a1 a1 a1 a1 a1 a0", "a1 a1 a1 a1 a1 a1 a1 a1 a1 a0"},
        {"a1 a1 a1 a1 a1 a1 a1 a1 a1 0d", "a1 a1 a1 a1 a1 a1 a1 a1 a1 0d"},
        {"a1 a1 a1 a1 a1 a1 a1 a1 a1 0c", "a1 a1 a1 a1 a1 a1 a1 a1 a1 0c"},
        {"a1 a1 a1 a1 a1 a1 a1 a1 a1", "a1 a1 a1 a1 a1 a1 a1 a1 a1"},
    };
    for (const Case& c : cases) {
        BesFile file;
        BesPage& p = addPage(&file, 10, "");
        std::string line = fromHex(c.line);
        p.addLine(BesLine(0, 0, false, raw(line), static_cast<unsigned>(line.size())));
        ASSERT_TRUE(file.buildHeader(10, 10, date20090401));
        std::string bytes;
        file.toBytes(&bytes);
        BesFile back;
        ASSERT_TRUE(back.readBytes(raw(bytes), bytes.size())) << c.line;
        ASSERT_EQ(back.pages[0].lines.size(), 1u);
        EXPECT_EQ(back.pages[0].lines[0].text, fromHex(c.read)) << c.line;
    }
}

// Pages read view the bytes the file keeps, and full lines with their
// blank sit in blocks beside them: every line keeps its own bytes while
// more blocks are added, and a copy of the file keeps its pages once the
// file read goes.
TEST(BesFile, LinesReadKeepTheirBytes) {
    BesFile file;
    std::vector<std::string> expected;
    for (unsigned p = 0; p < 70; ++p) {
        BesPage& page = addPage(&file, 10, "P" + std::to_string(p));
        for (unsigned l = 0; l < 9; ++l) {
            // Full lines without a blank, each of its own cells; every
            // third one ends its paragraph and gets none.
            std::string line;
            // The modulus keeps the cells within 0xA1..0xDE, so no blank or control byte slips in.
            // Neighbouring lines start one cell apart, so swapped lines show.
            for (unsigned k = 0; k < 10; ++k)
                line += static_cast<char>(0xA1 + (p * 9 + l + k) % 62);
            if (l % 3 == 2)
                line.back() = '\x0d';
            page.addLine(BesLine(0, 0, false, raw(line), static_cast<unsigned>(line.size())));
            expected.push_back(l % 3 == 2 ? line : line + '\xa0');
        }
    }
    ASSERT_TRUE(file.buildHeader(10, 10, date20090401));
    std::string bytes;
    file.toBytes(&bytes);
    BesFile back;
    ASSERT_TRUE(back.readBytes(raw(bytes), bytes.size()));
    // Overwrites the caller's buffer after the read: back must hold bytes of its own and not point
    // into this string.
    bytes.assign(bytes.size(), '\xff');
    BesFile copy = back;
    back.clear();
    ASSERT_EQ(copy.pages.size(), 70u);
    size_t n = 0;
    for (unsigned p = 0; p < 70; ++p) {
        EXPECT_EQ(copy.pages[p].headText(), "P" + std::to_string(p));
        ASSERT_EQ(copy.pages[p].lines.size(), 9u) << p;
        for (const BesLine& line : copy.pages[p].lines)
            EXPECT_EQ(line.text, expected[n++]) << p;
    }
    // The copy's own bytes read back the same.
    std::string again;
    copy.toBytes(&again);
    BesFile twice;
    ASSERT_TRUE(twice.readBytes(raw(again), again.size()));
    // The full lines were written with their blank this time, eleven bytes each, and must not get
    // a second one.
    n = 0;
    for (const BesPage& page : twice.pages)
        for (const BesLine& line : page.lines)
            EXPECT_EQ(line.text, expected[n++]);
}

// Twelve lines are more than a page of ten can hold. The first file's page comes back up to its
// third line, which ends in 0x0C; the second has no page end and stops when the lines per page are
// used up.
TEST(BesFile, PagesEndAtThePageEndAndTheLineCount) {
    BesFile file;
    BesPage& p = addPage(&file, 10, "");
    for (int i = 0; i < 12; ++i)
        addLine(&p, 0, 0, false, "A", i == 2 ? "\f" : "\r");
    ASSERT_TRUE(file.buildHeader(10, 10, date20090401));
    std::string bytes;
    file.toBytes(&bytes);
    BesFile back;
    ASSERT_TRUE(back.readBytes(raw(bytes), bytes.size()));
    EXPECT_EQ(back.pages[0].lines.size(), 3u);

    BesFile noEnd;
    BesPage& q = addPage(&noEnd, 10, "");
    for (int i = 0; i < 12; ++i)
        addLine(&q, 0, 0, false, "A", "\r");
    ASSERT_TRUE(noEnd.buildHeader(10, 10, date20090401));
    noEnd.toBytes(&bytes);
    ASSERT_TRUE(back.readBytes(raw(bytes), bytes.size()));
    EXPECT_EQ(back.pages[0].lines.size(), 9u); // lines per page less the head line
}

// Room for lines is taken as a page's record can hold them, not as the
// header announces: a file of many short pages must not take memory far
// beyond its own size.
TEST(BesFile, RoomForLinesIsBoundedByTheRecord) {
    // An empty line without an end costs a single 0xFE, so a body has 1 + lines bytes, while the
    // header announces 28 lines per page in every row. 27 is the most that fits beside the head
    // line.
    struct Case { unsigned lines; const char* note; };
    const Case cases[] = {{0, "no lines"}, {1, "one line"}, {5, "some lines"}, {27, "every line"}};
    for (const Case& c : cases) {
        BesFile file;
        for (int n = 0; n < 50; ++n) {
            BesPage& p = addPage(&file, 32, "");
            for (unsigned i = 0; i < c.lines; ++i)
                addLine(&p, 0, 0, false, "", "");
        }
        ASSERT_TRUE(file.buildHeader(32, 28, date20090401));
        std::string bytes;
        file.toBytes(&bytes);
        BesFile back;
        ASSERT_TRUE(back.readBytes(raw(bytes), bytes.size())) << c.note;
        ASSERT_EQ(back.pages.size(), 50u) << c.note;
        for (const BesPage& page : back.pages) {
            EXPECT_EQ(page.lines.size(), c.lines) << c.note;
            // A line takes one byte of the record at the least.
            EXPECT_LE(page.lines.capacity(), std::max<size_t>(c.lines, 1)) << c.note;
        }
    }
}

TEST(BesFile, MalformedFilesAreRefused) {
    std::string base = testDataBytes("one-page.bes");
    std::string header = base.substr(0, 1024);
    // Leaves the body alone: 1027 skips header, prologue and the two length bytes, and 1028 counts
    // the end mark as well.
    std::string body = base.substr(1027, base.size() - 1028);
    // Replaces as many bytes as value has, so the later offsets stay put. Offsets 22, 24 and 31
    // fall in the cells, lines and page count fields.
    auto withHeaderByte = [&](size_t at, const char* value) {
        std::string b = base;
        b.replace(at, std::char_traits<char>::length(value), value);
        return b;
    };
    struct Case { std::string bytes; int status; const char* note; };
    // The length decides what is body. In ff 05 00 fd fe a1 41 ff the body is fd fe a1, so 41
    // stands where the end mark belongs; in ff 05 00 fd a1 41 ff it lies in the head line and is
    // accepted. Records with zero bytes are built with an explicit size, because a zero would end
    // the literal.
    const Case cases[] = {
        {base.substr(0, 1023), BesFile::ShortHeader, "short header"},
        {"", BesFile::ShortHeader, "empty file"},
        {withHeaderByte(22, "10"), BesFile::Invalid, "9 cells"},
        {withHeaderByte(22, "99"), BesFile::Invalid, "98 cells"},
        {withHeaderByte(24, "00"), BesFile::Invalid, "no lines"},
        {withHeaderByte(24, "29"), BesFile::Invalid, "29 lines"},
        {withHeaderByte(31, "x"), BesFile::Invalid, "page count not a number"},
        {withHeaderByte(0, "%BET300%"), BesFile::Invalid, "another identifier"},
        {header, BesFile::Invalid, "nothing after the header"},
        {header + "\xfe" + base.substr(1025), BesFile::Invalid, "bad prologue"},
        {header + "\xf7\xa0\xc6\xff" + base.substr(1025), BesFile::Invalid, "prologue byte out of range"},
        {header + fromHex("f7 a0 a0"), BesFile::Invalid, "prologue without its end"},
        {onePageWithRecord(std::string("\x01\x00", 2) + body), BesFile::Invalid, "L = 1"},
        {onePageWithRecord(std::string("\x00\x00\x05\x00\x00\x00", 6) + body), BesFile::Invalid, "M < 6"},
        {onePageWithRecord(std::string("\x00\x00\xff\xff\xff\xff", 6) + body), BesFile::Invalid, "M near 4 GB"},
        {onePageWithRecord(std::string("\x00\x00", 2)), BesFile::Invalid, "no room for M"},
        {onePageWithRecord(std::string("\xff\x7f", 2) + body), BesFile::Invalid, "body longer than the file"},
        {base.substr(0, base.size() - 1), BesFile::Invalid, "missing end mark"},
        {base.substr(0, base.size() - 1) + "\xa0", BesFile::Invalid, "a byte in place of the end mark"},
        {header + fromHex("ff 03 00 fd ff"), BesFile::Read, "an empty head line only (accepted)"},
        {header + fromHex("ff 03 00 a1 ff"), BesFile::Invalid, "body without page start"},
        {header + fromHex("ff 02 00 ff"), BesFile::Invalid, "empty body"},
        {header + fromHex("ff 05 00 fd a1 41 ff"), BesFile::Read, "0x41 in the head line is a byte of it"},
        {header + fromHex("ff 05 00 fd fe a1 41 ff"), BesFile::Invalid, "a byte other than the end mark after the record"},
        {header + fromHex("ff 05 00 fd f4 41 fe ff"), BesFile::Invalid, "line starting without 0xFE"},
        {header + fromHex("ff 05 00 fd f6 c6 fe ff"), BesFile::Invalid, "indent 0xC6"},
        {header + fromHex("ff 05 00 fd f5 9f fe ff"), BesFile::Invalid, "indent below 0xA0"},
        {header + fromHex("ff 04 00 fd f6 ff"), BesFile::Invalid, "indent item cut off"},
        {header + fromHex("ff 05 00 fd fe ff ff"), BesFile::Invalid, "0xFF inside a body"},
        {base.substr(0, base.size() - 1) + "\xfc\x01", BesFile::Invalid, "0xFC block cut off"},
        {base.substr(0, base.size() - 1) + "\xfc\x02\x00" + std::string(62, 'x') + "\xff", BesFile::Invalid,
         "0xFC block longer than the file"},
        {base.substr(0, base.size() - 1) + base.substr(1025), BesFile::Invalid, "more records than announced"},
    };
    for (const Case& c : cases) {
        BesFile file;
        EXPECT_EQ(file.readBytes(raw(c.bytes), c.bytes.size()), c.status == BesFile::Read) << c.note;
        EXPECT_EQ(file.status, c.status) << c.note;
    }
}

TEST(BesFile, EveryCutOfAFileIsHandled) {
    for (const FileCase& c : kFiles) {
        std::string bytes = testDataBytes(c.file);
        for (size_t n = 0; n < bytes.size(); ++n) {
            BesFile file;
            // The whole buffer is passed with a shorter size. A reader that looked past n would
            // meet the real remaining bytes and could take the cut file for a complete one.
            bool ok = file.readBytes(raw(bytes), n);
            EXPECT_FALSE(ok) << c.file << " cut at " << n;
        }
    }
}

TEST(BesFile, ReadsAndWritesFiles) {
    PathString temp;
    ASSERT_TRUE(FileSystem::tempPath(&temp));
    std::string name = "vorel-bes-test.bes";
    PathString path = temp;
    // Nothing here puts a separator before the name, so tempPath has to supply it.
    for (char c : name)
        path.append(static_cast<unsigned short>(c));
    BesFile file;
    onePage(&file);
    ASSERT_TRUE(file.write(path));
    EXPECT_EQ(file.status, BesFile::Built);
    BesFile back;
    ASSERT_TRUE(back.read(path));
    std::string a, b;
    file.toBytes(&a);
    back.toBytes(&b);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, testDataBytes("one-page.bes"));
    EXPECT_TRUE(FileSystem::deleteFile(path));
    // Relies on the deletion just above: a path with no file gives CannotOpen, apart from the
    // statuses for bad content.
    BesFile missing;
    EXPECT_FALSE(missing.read(path));
    EXPECT_EQ(missing.status, BesFile::CannotOpen);
}

} // namespace
