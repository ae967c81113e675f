/*
 * Pins down where BesHeader keeps each value and in which form, and which stored bytes it accepts.
 * Setters are checked on the raw bytes through bytesAt. For the reading side a test copies the
 * bytes of a header into a string, changes a few and hands them to isValid, which judges them and
 * also takes them into the object, so getters called afterwards answer for the changed bytes. This
 * holds for refused bytes as well.
 */
#include "editor/formats/BesHeader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Nothing checks the range, so offset + width must stay within BesHeader::kSize.
std::string bytesAt(const BesHeader& h, unsigned offset, unsigned width) {
    return std::string(reinterpret_cast<const char*>(h.bytes()) + offset, width);
}

// Sets what isValid asks for, so that a test can damage one value and know the cause of a refusal.
// reset supplies the identifier and the marks, without which the header is refused.
BesHeader validHeader() {
    BesHeader h;
    h.reset();
    h.setDate(2009, 4, 1);
    h.setCellsPerLine(32);
    h.setLinesPerPage(22);
    h.setPageCount(1);
    h.setKind(0);
    return h;
}

TEST(BesHeader, ResetLeavesOnlyIdentifierAndMarks) {
    BesHeader h;
    for (unsigned i = 0; i < BesHeader::kSize; ++i)
        ASSERT_EQ(h.bytes()[i], ' ') << i;
    h.reset();
    EXPECT_EQ(bytesAt(h, 0, 8), "%BET400%");
    // The fourth byte, at 515, is the kind byte. It is still blank after reset, so kind fails
    // below.
    EXPECT_EQ(bytesAt(h, 512, 4), "\xff\xff\xff ");
    unsigned kind;
    EXPECT_FALSE(h.kind(&kind));
    std::string copy(reinterpret_cast<const char*>(h.bytes()), BesHeader::kSize);
    EXPECT_FALSE(h.isValid(reinterpret_cast<const unsigned char*>(copy.data())));
}

TEST(BesHeader, Dates) {
    BesHeader h = validHeader();
    EXPECT_EQ(h.date(), "2009/04/01");
    // The field is 14 bytes wide from offset 8; the date fills ten and the rest stays blank.
    EXPECT_EQ(bytesAt(h, 8, 14), "2009/04/01    ");
    h.setDate(1999, 12, 31);
    EXPECT_EQ(h.date(), "1999/12/31");
    std::string bytes(reinterpret_cast<const char*>(h.bytes()), BesHeader::kSize);
    bytes[12] = '-'; // a date of another shape is no error, only no date
    EXPECT_TRUE(h.isValid(reinterpret_cast<const unsigned char*>(bytes.data())));
    EXPECT_EQ(h.date(), "");
}

// Cells per line are stored plus one, 32 as "33", but lines per page as they are. A refused value
// leaves the field as it was, here the blanks of a new header, and the getter then fails too.
TEST(BesHeader, Geometry) {
    struct Case { unsigned cells; bool ok; const char* stored; };
    const Case cells[] = {
        {32, true, "33"}, {10, true, "11"}, {38, true, "39"}, {9, false, "  "}, {39, false, "  "},
    };
    for (const Case& c : cells) {
        BesHeader h;
        EXPECT_EQ(h.setCellsPerLine(c.cells), c.ok) << c.cells;
        EXPECT_EQ(bytesAt(h, 22, 2), c.stored) << c.cells;
        unsigned got = 0;
        EXPECT_EQ(h.cellsPerLine(&got), c.ok) << c.cells;
        if (c.ok) {
            EXPECT_EQ(got, c.cells);
        }
    }
    // These rows share the struct with the table above, so the member cells holds a number of
    // lines here.
    const Case lines[] = {
        {10, true, "10"}, {28, true, "28"}, {22, true, "22"}, {9, false, "  "}, {29, false, "  "},
    };
    for (const Case& c : lines) {
        BesHeader h;
        EXPECT_EQ(h.setLinesPerPage(c.cells), c.ok) << c.cells;
        EXPECT_EQ(bytesAt(h, 24, 2), c.stored) << c.cells;
        unsigned got = 0;
        EXPECT_EQ(h.linesPerPage(&got), c.ok) << c.cells;
        if (c.ok) {
            EXPECT_EQ(got, c.cells);
        }
    }
}

// The same limits seen from the stored side: "10" and "40" mean 9 and 39 cells and are refused,
// "11" and "39" mean 10 and 38 and pass. Both places need a digit, so " 9" and "2a" fail.
TEST(BesHeader, StoredGeometryIsChecked) {
    struct Case { const char* at22; bool cellsOk; const char* at24; bool linesOk; };
    const Case cases[] = {
        {"10", false, "09", false}, // 9 cells, 9 lines
        {"11", true, "10", true},
        {"39", true, "28", true},
        {"40", false, "29", false},
        {" 9", false, "2a", false},
    };
    for (const Case& c : cases) {
        BesHeader h = validHeader();
        std::string bytes(reinterpret_cast<const char*>(h.bytes()), BesHeader::kSize);
        bytes.replace(22, 2, c.at22);
        bytes.replace(24, 2, c.at24);
        EXPECT_EQ(h.isValid(reinterpret_cast<const unsigned char*>(bytes.data())), c.cellsOk && c.linesOk) << c.at22;
        unsigned v;
        EXPECT_EQ(h.cellsPerLine(&v), c.cellsOk) << c.at22;
        EXPECT_EQ(h.linesPerPage(&v), c.linesOk) << c.at24;
    }
}

// The field holds the page count less one. Up to 9999 it is a blank and then the digits from the
// left, so 13 pages give " 12  ". Five digits take the whole field, up to 31999 for 32000 pages.
TEST(BesHeader, PageCountForms) {
    struct Case { unsigned pages; bool ok; const char* field; };
    const Case writes[] = {
        {1, true, " 0   "},     {13, true, " 12  "},   {10, true, " 9   "},   {11, true, " 10  "},
        {10000, true, " 9999"}, {10001, true, "10000"}, {32000, true, "31999"}, {32001, false, "     "},
        {0, false, "     "},
    };
    for (const Case& c : writes) {
        BesHeader h;
        EXPECT_EQ(h.setPageCount(c.pages), c.ok) << c.pages;
        EXPECT_EQ(bytesAt(h, 30, 5), c.field) << c.pages;
        unsigned got = 0;
        if (c.ok) {
            EXPECT_TRUE(h.pageCount(&got));
            EXPECT_EQ(got, c.pages);
        }
    }
    // Reading allows more forms than writing produces: blanks are dropped wherever they stand and
    // the rest must be digits, so "1 2  " is 12 and means 13 pages.
    struct Read { const char* field; bool ok; unsigned pages; };
    const Read reads[] = {
        {"     ", true, 1},      // no digits: one page
        {"   12", true, 13},     // right-aligned by another writer
        {"00012", true, 13},     // five digits with leading zeros
        {"1 2  ", true, 13},     // the non-space characters joined
        {" 12x ", false, 0},     {"31999", true, 32000}, {"32000", false, 0}, {"99999", false, 0},
    };
    for (const Read& c : reads) {
        BesHeader h = validHeader();
        std::string bytes(reinterpret_cast<const char*>(h.bytes()), BesHeader::kSize);
        bytes.replace(30, 5, c.field);
        EXPECT_EQ(h.isValid(reinterpret_cast<const unsigned char*>(bytes.data())), c.ok) << c.field;
        unsigned got = 0;
        EXPECT_EQ(h.pageCount(&got), c.ok) << c.field;
        if (c.ok) {
            EXPECT_EQ(got, c.pages) << c.field;
        }
    }
}

TEST(BesHeader, KindByte) {
    struct Case { char stored; bool ok; unsigned kind; };
    const Case cases[] = {{'T', true, 0}, {'G', true, 1}, {'t', false, 0}, {' ', false, 0}};
    for (const Case& c : cases) {
        BesHeader h = validHeader();
        std::string bytes(reinterpret_cast<const char*>(h.bytes()), BesHeader::kSize);
        bytes[515] = c.stored;
        EXPECT_EQ(h.isValid(reinterpret_cast<const unsigned char*>(bytes.data())), c.ok) << c.stored;
        // 9 is neither kind, so a getter that reports success without storing a value is caught.
        unsigned kind = 9;
        EXPECT_EQ(h.kind(&kind), c.ok);
        if (c.ok) {
            EXPECT_EQ(kind, c.kind);
        }
    }
    BesHeader h;
    // 3 is stored as 'G' just as 1 would be read from it, so the number itself does not survive.
    h.setKind(3);
    EXPECT_EQ(h.bytes()[515], 'G');
    h.setKind(0);
    EXPECT_EQ(h.bytes()[515], 'T');
}

TEST(BesHeader, IdentifierAndMarksAreRequired) {
    struct Case { unsigned offset; char value; };
    // The first and last byte of the identifier, 0 and 7, and of the three marks, 512 and 514.
    const Case cases[] = {{0, '#'}, {7, ' '}, {512, ' '}, {514, '\xfe'}};
    for (const Case& c : cases) {
        BesHeader h = validHeader();
        std::string bytes(reinterpret_cast<const char*>(h.bytes()), BesHeader::kSize);
        // The undamaged copy has to pass first, so that the refusal below is due to the one
        // changed byte.
        ASSERT_TRUE(h.isValid(reinterpret_cast<const unsigned char*>(bytes.data())));
        bytes[c.offset] = c.value;
        EXPECT_FALSE(h.isValid(reinterpret_cast<const unsigned char*>(bytes.data()))) << c.offset;
    }
}

// A character is stored as 0x20 plus its dots, with dots 1 to 6 counting 1, 2, 4, 8, 16 and 32. O
// has dots 1-3-5: 1 + 4 + 16 = 0x15, plus 0x20 is 0x35, the '5' in the table.
TEST(BesHeader, TextFieldsUseTheHeaderCode) {
    struct Case { BesHeader::Field field; unsigned offset; unsigned width; const char* text; const char* stored; const char* back; };
    const Case cases[] = {
        {BesHeader::Title, 47, 50, "O", "5", "O"},                // dots 1-3-5
        {BesHeader::Creator, 97, 20, "AB CD", "!# )9", "AB CD"},
        {BesHeader::User2, 117, 20, "#=", "\\_", "#="},             // dots 3-4-5-6, all six
        {BesHeader::Publisher, 137, 20, "ab", "\0\0", "\0\0"},      // lower case has no pair
        {BesHeader::PrintVerDate, 157, 3, "ABCDE", "!#)", "ABC"},   // cut to the width
        {BesHeader::User3, 160, 5, "A  ", "!", "A"},                // trailing blanks dropped
        {BesHeader::BookNumTitle, 165, 7, "K", "%", "K"},
        {BesHeader::TibTranslator, 172, 20, "Z", "U", "Z"},                  // dots 1-3-5-6
        {BesHeader::Title, 47, 50, "Q", "?", "Q"},
        {BesHeader::User1, 192, 50, "=", "_", "="},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BesHeader::fieldPlace(c.field).offset, c.offset);
        EXPECT_EQ(BesHeader::fieldPlace(c.field).width, c.width);
        BesHeader h = validHeader();
        h.setField(c.field, c.text);
        std::string field = bytesAt(h, c.offset, c.width);
        // The Publisher row holds two zero bytes, for which strlen would give 0, so its length is
        // set by hand.
        std::string expect(c.stored, c.field == BesHeader::Publisher ? 2 : std::strlen(c.stored));
        expect.append(c.width - expect.size(), ' ');
        EXPECT_EQ(field, expect) << c.offset;
        std::string back(c.back, c.field == BesHeader::Publisher ? 2 : std::strlen(c.back));
        EXPECT_EQ(h.field(c.field), back) << c.offset;
    }
}

TEST(BesHeader, SettingAFieldLeavesItsNeighbours) {
    BesHeader h = validHeader();
    h.setField(BesHeader::PrintVerDate, "AAA");
    // Eight letters for a field of five: the cut keeps them out of BookNumTitle, which starts at
    // 160 + 5 = 165.
    h.setField(BesHeader::User3, "BBBBBBBB");
    h.setField(BesHeader::BookNumTitle, "C");
    EXPECT_EQ(bytesAt(h, 157, 15), "!!!#####)      ");
    // An empty text blanks the whole field, so nothing of the old value remains.
    h.setField(BesHeader::User3, "");
    EXPECT_EQ(bytesAt(h, 157, 15), "!!!     )      ");
}

} // namespace
