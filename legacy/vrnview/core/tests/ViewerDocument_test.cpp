/*
 * Checks the viewer's document from type lookup to finished texts, using small files written to
 * the temporary folder. The loading tests compare both views, the line tables and the description
 * with bytes worked out by hand. Others cover a file that holds more than its header announces and
 * input that must be refused.
 */
#include "legacy/vrnview/core/ViewerDocument.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using legacy::ViewerDocument;

namespace {

// The stream closes on return, so the bytes are on disk before the caller loads the path. The
// random number goes in front, which keeps the extension at the end.
std::string writeTemp(const char* name, const std::string& bytes) {
    fs::path p = fs::temp_directory_path() / (std::to_string(std::rand()) + name);
    std::ofstream out(p, std::ios::binary);
    out << bytes;
    return p.string();
}

} // namespace

TEST(ViewerDocument, TypesByExtensionCaseIgnored) {
    EXPECT_EQ(legacy::viewerTypeForName("a\\B.BES"), legacy::ViewBes);
    EXPECT_EQ(legacy::viewerTypeForName("b.ld"), legacy::ViewLd);
    EXPECT_EQ(legacy::viewerTypeForName("b.Brl"), legacy::ViewBrl);
    EXPECT_EQ(legacy::viewerTypeForName("b.txt"), 0); // text files lead to no view
    EXPECT_EQ(legacy::viewerTypeForName("b.html"), 0);
    EXPECT_EQ(legacy::viewerTypeLabel(legacy::ViewLd), "\xd9\xd0\xc4\xde\xaf\xc4\x82\x52");
}

TEST(ViewerDocument, StandardBrailleTextInBothViews) {
    std::string path = writeTemp("v.brl", "AB\r\nCD\r\n");
    ViewerDocument d;
    ASSERT_TRUE(d.load(path, legacy::ViewBrl, true, false));
    EXPECT_EQ(d.brailleText(), "AB\r\nCD\r\n");
    // Japanese braille A B: a i, shown in hiragana.
    EXPECT_EQ(d.kanaText().substr(0, 6), "\x82\xa0\x82\xa2\r\n");
    EXPECT_EQ(d.tables().lines(), 2u);
    // The first kana line is two double-byte characters and a line end, 4 + 2 bytes, so the second
    // begins at 6.
    EXPECT_EQ(d.tables().kanaOffset(1), 6u);
    // "標準点字 2行"
    EXPECT_EQ(d.description(), "\x95\x57\x8f\x80\x93\x5f\x8e\x9a 2\x8d\x73");
    // Loading again into the same object replaces the texts. Without the braille font each cell
    // becomes two bytes, while the line end stays.
    ASSERT_TRUE(d.load(path, legacy::ViewBrl, false, false));
    EXPECT_EQ(d.brailleText().substr(0, 6), "\xf8\xc1\xf8\xc2\r\n");
    fs::remove(path);
}

TEST(ViewerDocument, AFileLongerThanItsHeaderStopsAtTheTable) {
    // A BASE file whose header says 1 page of 2 lines but which holds 10.
    std::string bytes = std::string(504, ' ') + "0001" + "32" + " 2" + "\r\n";
    // Ten lines are more than the table's room for four, so loading has to stop early and still
    // succeed.
    for (int i = 0; i < 10; ++i)
        bytes += "A\r\n";
    std::string path = writeTemp("v.bse", bytes);
    ViewerDocument d;
    ASSERT_TRUE(d.load(path, legacy::ViewBse, true, false));
    EXPECT_LE(d.tables().lines(), 4u); // (1 + 1) × 2
    EXPECT_LE(d.tables().pages(), 2u);
    // "ＢＡＳＥ 32ﾏｽ 2行 1ﾍﾟｰｼﾞ"
    EXPECT_EQ(d.description(), "\x82\x61\x82\x60\x82\x72\x82\x64 32\xcf\xbd 2\x8d\x73 1\xcd\xdf\xb0\xbc\xde");
    fs::remove(path);
}

TEST(ViewerDocument, UnreadableOrUnknownShowsNothing) {
    ViewerDocument d;
    // The type is valid here, so the failure comes from the file that cannot be opened.
    EXPECT_FALSE(d.load("/none/such.bes", legacy::ViewBes, true, false));
    std::string path = writeTemp("v.txt", "x");
    // Type 0 has no row in the table, so the refusal comes before the file is even looked at.
    EXPECT_FALSE(d.load(path, 0, true, false));
    fs::remove(path);
}
