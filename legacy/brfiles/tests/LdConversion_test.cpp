#include "legacy/brfiles/LdConversion.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace legacy;
using testfiles::hex;

namespace {

// A two-page LD2 file of 32 cells and 3 lines a page, as the batch
// converter writes one: page 1 "AB" ending its paragraph and "C" ended
// early by a form feed; page 2 "DEF", an empty line, "GHIJK" ending its
// paragraph, then on page 3 a line of 45 cells, and the padding of the
// last page. Cells: A 81, B 83, C 89, D 99, E 91, F 8B, G 9B, H 93, I 8A,
// J 9A, K 85, and the full cell FF.
std::string ld2Header() { return hex("01 00 00 00 20 00 02 00 01 00") + std::string(246, ' '); }
std::string fullLine() { return std::string(45, '\xff'); }
std::string ld2Body() {
    return hex("81 83 0D 0A  89 0C 0A  99 91 8B 0A  0A  9B 93 8A 9A 85 0D 0A") + fullLine() + "\n" + "\n\n";
}

// Its LD3 form: the header with the value at 2 raised, byte 5 set, the
// lines per page in byte 6, byte 7 2 for byte 8 set, the mark 0x13, then
// zeros; one record per line (word count, flags, indentation, the bytes
// padded to a whole word), and the end record of 24 words of zeros.
std::string ld3File() {
    return hex("01 00 01 00 20 01 03 02 01 13") + std::string(246, '\0') +
           hex("03 00 40 00 81 83 0D 00") +     // page start
           hex("02 00 20 00 89 0C") +           // ends its page
           hex("03 00 40 00 99 91 8B 00") +     // the next record starts a page
           hex("01 00 00 00") +                 // the empty line is a line
           hex("04 00 00 00 9B 93 8A 9A 85 0D") +
           hex("18 00 40 00") + fullLine() + std::string(1, '\0') + // 24 words, and no end
           hex("18 00") + std::string(48, '\0');
}

// Back to LD2: the header changed back (byte 5 stays 1), each record a
// line, and the last page completed with CR LF lines.
std::string ld2Back() {
    return hex("01 00 00 00 20 01 02 02 01 00") + std::string(246, ' ') +
           hex("81 83 0D 0A  89 0C 0A  99 91 8B 0A  0A  9B 93 8A 9A 85 0D 0A") + fullLine() + "\n" + "\r\n\r\n";
}

struct Converted {
    bool ok;
    std::string out;
};

Converted run(bool fromLd2, const std::string& input) {
    testfiles::Folder folder;
    std::string in = folder.file("in"), out = folder.file("out");
    testfiles::write(in, input);
    std::FILE* i = std::fopen(in.c_str(), "rb");
    std::FILE* o = std::fopen(out.c_str(), "wb");
    bool ok = fromLd2 ? convertLd2ToLd3(i, o) : convertLd3ToLd2(i, o);
    return Converted{ok, testfiles::read(out)};
}

TEST(LdConversion, Ld2ToLd3) {
    Converted c = run(true, ld2Header() + ld2Body());
    ASSERT_TRUE(c.ok);
    EXPECT_EQ(testfiles::show(c.out), testfiles::show(ld3File()));
}

TEST(LdConversion, Ld3ToLd2) {
    Converted c = run(false, ld3File());
    ASSERT_TRUE(c.ok);
    EXPECT_EQ(testfiles::show(c.out), testfiles::show(ld2Back()));
}

TEST(LdConversion, RecordsOfOddLines) {
    // Five bytes: two header words, the bytes and one pad byte.
    Converted c = run(true, ld2Header() + "ABCDE\n");
    ASSERT_TRUE(c.ok);
    EXPECT_EQ(testfiles::show(c.out.substr(256, 10)), testfiles::show(hex("04 00 40 00 41 42 43 44 45 00")));
}

TEST(LdConversion, PageEndedByItsFormFeedIsComplete) {
    // The last line ends its page: no empty page follows it.
    std::string ld3 = hex("01 00 01 00 20 01 03 01 00 13") + std::string(246, '\0') + hex("02 00 40 00 81 0C") +
                      hex("18 00") + std::string(48, '\0');
    Converted c = run(false, ld3);
    ASSERT_TRUE(c.ok);
    EXPECT_EQ(testfiles::show(c.out.substr(256)), testfiles::show(hex("81 0C 0A")));
    // Header byte 7 is 1 when byte 8 is 0.
    EXPECT_EQ(c.out[7], 1);
}

TEST(LdConversion, WrongFormats) {
    EXPECT_FALSE(run(true, hex("01 00 00 00 20 00 02 00 01 13") + std::string(246, ' ')).ok);
    EXPECT_FALSE(run(false, hex("01 00 00 00 20 00 02 00 01 00") + std::string(246, ' ')).ok);
    EXPECT_FALSE(run(true, hex("01 00 00")).ok);
    EXPECT_FALSE(run(false, "").ok);
}

class LdFiles : public ::testing::Test {
protected:
    testfiles::Folder folder;
    std::string pattern(const std::string& name) { return folder.file(name); }
};

TEST_F(LdFiles, ConvertsEveryMatchingFile) {
    testfiles::write(folder.file("one.ble"), ld2Header() + ld2Body());
    testfiles::write(folder.file("two.BLE"), ld2Header() + ld2Body());
    EXPECT_EQ(convertLdFiles(pattern("*.ble")), LdConverted);
    EXPECT_EQ(testfiles::read(folder.file("one.ld")), ld3File());
    EXPECT_EQ(testfiles::read(folder.file("two.ld")), ld3File());
}

TEST_F(LdFiles, ConvertsOneLd3File) {
    testfiles::write(folder.file("book.ld"), ld3File());
    EXPECT_EQ(convertLdFiles(pattern("book.ld")), LdConverted);
    EXPECT_EQ(testfiles::read(folder.file("book.ble")), ld2Back());
}

TEST_F(LdFiles, ExitCodes) {
    EXPECT_EQ(convertLdFiles(pattern("*.ble")), LdNoMatch);
    testfiles::write(folder.file("bad.ble"), hex("01 00 00 00 20 00 02 00 01 05") + std::string(246, ' '));
    EXPECT_EQ(convertLdFiles(pattern("bad.ble")), LdWrongFormat);
    // What was written of the failed output is gone.
    EXPECT_FALSE(testfiles::exists(folder.file("bad.ld")));
    testfiles::write(folder.file("held.ble"), ld2Header() + ld2Body());
    std::filesystem::create_directory(folder.path / "held.ld");
    EXPECT_EQ(convertLdFiles(pattern("held.ble")), LdCannotCreateOutput);
}

TEST_F(LdFiles, PassesOverFoldersAndNamesWithoutExtension) {
    const std::string ld3 = ld3File();
    testfiles::write(folder.file("plain"), ld3);
    std::filesystem::create_directory(folder.path / "sub.ld");
    // Nothing but these match: nothing is converted, and the file without
    // an extension is not written over.
    EXPECT_EQ(convertLdFiles(pattern("*")), LdNoMatch);
    EXPECT_EQ(testfiles::read(folder.file("plain")), ld3);
    testfiles::write(folder.file("book.ld"), ld3);
    EXPECT_EQ(convertLdFiles(pattern("*")), LdConverted);
    EXPECT_EQ(testfiles::read(folder.file("book.ble")), ld2Back());
    EXPECT_EQ(testfiles::read(folder.file("plain")), ld3);
}

TEST_F(LdFiles, AFailureAmongOthers) {
    // The system's search gives the names in an order of its own.
    testfiles::write(folder.file("a.ld"), ld3File());
    testfiles::write(folder.file("b.ld"), "short");
    EXPECT_EQ(convertLdFiles(pattern("*.ld")), LdWrongFormat);
    EXPECT_FALSE(testfiles::exists(folder.file("b.ble")));
}

TEST(LdConversion, CommandLineTail) {
    struct Case { const char* line; const char* tail; };
    const Case cases[] = {
        {"ldcnv32.exe C:\\work\\*.ble", "C:\\work\\*.ble"},
        {"\"C:\\Program Files\\ldcnv32.exe\"  C:\\my files\\a.ld", "C:\\my files\\a.ld"},
        {"ldcnv32", ""},
        {"  ldcnv32   x", "x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(commandLineTail(c.line), c.tail) << c.line;
}

} // namespace
