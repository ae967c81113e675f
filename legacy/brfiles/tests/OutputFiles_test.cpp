/*
 * Covers what surrounds the writing of an output file: deriving its name from the input and type,
 * opening it, and turning finished LD2 data into an LD3 file. An LD3 output passes through an LD2
 * file first, so ld2NameForLd3Output has to pick a name that spares the input, and finishLd3Output
 * then converts that file and removes it on success.
 */
#include "legacy/brfiles/OutputFiles.h"

#include "legacy/brfiles/LdConversion.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace legacy;
using testfiles::hex;

namespace {

TEST(OutputFiles, NamesByType) {
    struct Case { const char* input; int type; int port; int serial; const char* name; };
    // The extension is looked for after the last backslash only, so the dot in "my.dir" stays.
    // Parallel ports count from 1, with 0 and -1 meaning "prn"; serial ports count from 0, so 3
    // gives "com4".
    const Case cases[] = {
        {"C:\\work\\book.txt", BesFile, 0, 0, "C:\\work\\book.bes"},
        {"C:\\work\\book.txt", Ld3File, 0, 0, "C:\\work\\book.ld"},
        {"C:\\my.dir\\book", HiraganaText, 0, 0, "C:\\my.dir\\book.hra"},
        {"book.bes", StandardBraille, 0, 0, "book.brl"},
        {"book.txt", LowerStandardBraille, 0, 0, "book.blt"},
        {"book.txt", KatakanaText, 0, 0, "book.kta"},
        {"book.txt", PrinterOutput, 0, 0, "prn"},
        {"book.txt", PrinterOutput, -1, 0, "prn"},
        {"book.txt", PrinterOutput, 2, 0, "lpt2"},
        {"book.txt", SerialOutput, 0, 3, "com4"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(outputNameForType(c.input, c.type, c.port, c.serial), c.name) << c.name;
}

TEST(OutputFiles, Ld2DataOfAnLd3Output) {
    EXPECT_EQ(ld2NameForLd3Output("C:\\out\\book.ld", "C:\\in\\book.txt", "C:\\tmp\\", "77"), "C:\\out\\book.ble");
    // An LD2 input named like the output is not written over.
    EXPECT_EQ(ld2NameForLd3Output("C:\\in\\book.ld", "C:\\in\\BOOK.BLE", "C:\\tmp\\", "77"), "C:\\tmp\\$ld77.ble");
    // A temporary folder given without its closing backslash gets one.
    EXPECT_EQ(ld2NameForLd3Output("book.ld", "book.ble", "T", "5"), "T\\$ld5.ble");
}

TEST(OutputFiles, Ld3OutputFromItsLd2File) {
    testfiles::Folder folder, temporary;
    const std::string ld2 = folder.file("book.ble"), ld3 = folder.file("book.ld");
    // The 10 bytes and 246 blanks make up the 256-byte LD2 header; the cell data starts right
    // behind it.
    testfiles::write(ld2, hex("00 00 00 00 20 00 02 00 01 00") + std::string(246, ' ') + hex("81 0D 0A 0A 0A"));
    EXPECT_EQ(finishLd3Output(ld2, ld3, temporary.path.string(), "42"), LdConverted);
    EXPECT_EQ(testfiles::read(ld3), hex("00 00 01 00 20 01 03 02 01 13") + std::string(246, '\0') +
                                        hex("02 00 40 00 81 0D") + hex("18 00") + std::string(48, '\0'));
    EXPECT_FALSE(testfiles::exists(ld2));
    EXPECT_TRUE(std::filesystem::is_empty(temporary.path));
    // A file that is no LD2 file leaves its data where it was.
    testfiles::write(ld2, "not LD2");
    // The LD2 file is deleted only after a successful conversion, so a failure loses no data and
    // creates no output.
    EXPECT_EQ(finishLd3Output(ld2, folder.file("other.ld"), temporary.path.string(), "42"), LdWrongFormat);
    EXPECT_TRUE(testfiles::exists(ld2));
    EXPECT_FALSE(testfiles::exists(folder.file("other.ld")));
}

TEST(OutputFiles, OpenedByType) {
    testfiles::Folder folder;
    const std::string nab = folder.file("old.nab");
    testfiles::write(nab, "old");
    // Taking away all three write bits makes the file read-only; openOutputFile has to lift that
    // before it can replace the contents.
    std::filesystem::permissions(nab, std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                          std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
    std::unique_ptr<FileSink> sink = openOutputFile(nab, NabccFile);
    ASSERT_TRUE(sink);
    EXPECT_TRUE((std::filesystem::status(nab).permissions() & std::filesystem::perms::owner_write) !=
                std::filesystem::perms::none);
    sink->write("A\n");
    sink->close();
    // The lone line feed shows that NABCC is opened as binary, while the hiragana text below gets
    // its return added.
    EXPECT_EQ(testfiles::read(nab), "A\n");
    std::unique_ptr<FileSink> text = openOutputFile(folder.file("out.hra"), HiraganaText);
    ASSERT_TRUE(text);
    text->write("a\n");
    text->close();
    EXPECT_EQ(testfiles::read(folder.file("out.hra")), "a\r\n");
}

} // namespace
