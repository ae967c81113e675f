/*
 * Checks the bytes of exported text. writeText takes one layer of each paragraph, converts it to
 * the encoding in the DocFileSpec and ends each paragraph with the chosen line end, while writeBrl
 * writes the braille layer with CR LF. Results go to a temporary folder and are compared as hex,
 * so encoding marks, escapes and line ends all count.
 */
#include "editor/model/tree/DocumentModel.h"

#include "editor/model/tests/FileTestSupport.h"
#include "editor/model/tests/NativeFileTestSupport.h"
#include "editor/testsupport/HexBytes.h"
#include "editor/testsupport/ModelFixture.h"
#include "editor/testsupport/TreeDump.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Two paragraphs: the letter A with hiragana a and a ruby; the wave dash.
const char kDoc[] = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><doc><info/><header/><footer/><body>"
                    "<para><k>A\x82\xA0<ruby read=\"x\" rt=\"y\">\x88\x9F</ruby></k><h>\x83\x41</h><b>A</b></para>"
                    "<para><k>\x81\x60</k><h></h><b></b></para>"
                    "<para><k/><h/><b>B\x0B" "C</b></para>"
                    "</body></doc>";

struct Case {
    int encoding;
    int lineEnd;
    const char* bytes; // hex
    const char* note;
};

// The first line is A, hiragana a and the ruby's base character; the ruby's read and rt are not
// written. The third paragraph has no text but still gives a line end. ISO-2022-JP returns to
// ASCII with 1B 28 42 before each line end, so every line starts in the same state. The wave dash
// 81 60 becomes U+301C in the Unicode encodings.
const Case kCases[] = {
    {1, 1, "41 82 A0 88 9F 0D 0A 81 60 0D 0A 0D 0A", "Shift_JIS unchanged, CR LF"},
    {1, 2, "41 82 A0 88 9F 0A 81 60 0A 0A", "LF"},
    {1, 3, "41 82 A0 88 9F 0D 81 60 0D 0D", "CR"},
    {2, 1, "41 A4 A2 B0 A1 0D 0A A1 C1 0D 0A 0D 0A", "EUC-JP"},
    {3, 2, "41 1B 24 42 24 22 30 21 1B 28 42 0A 1B 24 42 21 41 1B 28 42 0A 0A", "ISO-2022-JP"},
    {4, 2, "EF BB BF 41 E3 81 82 E4 BA 9C 0A E3 80 9C 0A 0A", "UTF-8: one mark at the start"},
    {5, 2, "41 2B 4D 45 4A 4F 6E 41 0A 2B 4D 42 77 0A 0A", "UTF-7: a line end closes the shifted run"},
    {6, 1, "00 41 30 42 4E 9C 00 0D 00 0A 30 1C 00 0D 00 0A 00 0D 00 0A", "UCS-2 big-endian"},
    {7, 2, "41 00 42 30 9C 4E 0A 00 1C 30 0A 00 0A 00", "UCS-2 little-endian: line end 0A 00"},
    {8, 3, "00 00 00 41 00 00 30 42 00 00 4E 9C 00 00 00 0D 00 00 30 1C 00 00 00 0D 00 00 00 0D", "UCS-4 BE"},
    {9, 3, "41 00 00 00 42 30 00 00 9C 4E 00 00 0D 00 00 00 1C 30 00 00 0D 00 00 00 0D 00 00 00", "UCS-4 LE"},
};

class DocumentModelText : public TempFolderTest {};

TEST_F(DocumentModelText, WriteTextInEveryEncodingAndLineEnd) {
    auto m = makeModel(kDoc);
    for (const Case& c : kCases) {
        DocFileSpec spec;
        // Gives the other fields their values for saving, so it has to come before the fields set
        // here.
        spec.initForSave();
        spec.encoding = c.encoding;
        spec.lineEndOrLang = c.lineEnd;
        spec.outputLayer = 0;
        PathString out = at(u"out.txt");
        ASSERT_TRUE(m->writeText(out, spec)) << c.note;
        EXPECT_EQ(c.bytes, hexBytes(readFile(out))) << c.note;
    }
}

TEST_F(DocumentModelText, WriteTextOfOtherLayersAndRefusals) {
    auto m = makeModel(kDoc);
    DocFileSpec spec;
    spec.initForSave();
    spec.encoding = 7;
    spec.lineEndOrLang = 2;
    spec.outputLayer = 1;
    ASSERT_TRUE(m->writeText(at(u"kana.txt"), spec));
    EXPECT_EQ("A2 30 0A 00 0A 00 0A 00", hexBytes(readFile(at(u"kana.txt"))));
    spec.outputLayer = 2;
    spec.encoding = 1;
    ASSERT_TRUE(m->writeText(at(u"b.txt"), spec));
    // The byte 0B inside the braille text is written as it is and does not start a new line.
    EXPECT_EQ("41 0A 0A 42 0B 43 0A", hexBytes(readFile(at(u"b.txt"))));
    // Encodings in the table run from 1 to 9 and line ends from 1 to 3. A value just past either
    // range is refused, and the check for bad.txt shows that no file is left behind.
    spec.encoding = 10;
    EXPECT_FALSE(m->writeText(at(u"bad.txt"), spec));
    spec.encoding = 1;
    spec.lineEndOrLang = 4;
    EXPECT_FALSE(m->writeText(at(u"bad.txt"), spec));
    spec.lineEndOrLang = 1;
    EXPECT_FALSE(m->writeText(at(u"missing\\x.txt"), spec));
    EXPECT_FALSE(FileSystem::status(at(u"bad.txt")).exists);
}

TEST_F(DocumentModelText, WriteBrl) {
    auto m = makeModel(kDoc);
    DocFileSpec spec;
    ASSERT_TRUE(m->writeBrl(at(u"out.brl"), spec));
    EXPECT_EQ("41 0D 0A 0D 0A 42 0B 43 0D 0A", hexBytes(readFile(at(u"out.brl"))));
    // Without a body there is nothing to write, yet the call succeeds and leaves an empty file.
    auto empty = makeModel("<doc><info/></doc>");
    ASSERT_TRUE(empty->writeBrl(at(u"empty.brl"), spec));
    EXPECT_EQ("", readFile(at(u"empty.brl")));
}

} // namespace
