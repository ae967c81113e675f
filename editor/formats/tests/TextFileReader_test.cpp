/*
 * Checks how files of several kinds become Shift_JIS text. Plain text goes through decoding, by a
 * chosen encoding or by detection, then through sanitizeShiftJis and normalizeLineEnds; those two
 * are also tested alone. insertFileByType picks the reader from the format in a DocFileSpec, which
 * covers plain text, HTML and the import plug-ins. Most files are given as hex so that each byte
 * is under control, and failures are checked by the error code they raise. Writing the
 * translator's input and recognising docx names are tested at the end.
 */
#include "editor/formats/TextFileReader.h"

#include "editor/formats/tests/ImportTestSupport.h"
#include "editor/testsupport/HexBytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// 点字A, then é (no code in code page 932) where the encoding has it, then LF.
struct EncodingCase {
    // The value put into the request's encoding. The table for detection has 0 here, which asks
    // the reader to find the encoding from the bytes.
    int choice;
    const char* file;
    const char* expected; // after line-end normalisation
};

// Where a file has é, the expected bytes have 81ac, the mark for a character without a code; rows
// without it simply lack that pair. The single 0a at the end comes out as 0d0a throughout.
const EncodingCase kEncodings[] = {
    {1, "935f8e9a410a", "935f8e9a410d0a"},
    {2, "c5c0bbfa418fabb10a", "935f8e9a4181ac0d0a"},
    {3, "1b244245403b7a1b2842410a", "935f8e9a410d0a"},
    {4, "e782b9e5ad9741c3a90a", "935f8e9a4181ac0d0a"},
    {5, "2b634c6c6256772d412b414f6b0a", "935f8e9a4181ac0d0a"},
    {6, "70b95b57004100e9000a", "935f8e9a4181ac0d0a"},
    {7, "b970575b4100e9000a00", "935f8e9a4181ac0d0a"},
    {8, "000070b900005b5700000041000000e90000000a", "935f8e9a4181ac0d0a"},
    {9, "b9700000575b000041000000e90000000a000000", "935f8e9a4181ac0d0a"},
    {10, "935f8e9a410a", "935f8e9a410d0a"},
};

class TextFileReaderTest : public ImportFolderTest {};

TEST_F(TextFileReaderTest, ReadsEachEncodingAsShiftJis) {
    for (const EncodingCase& c : kEncodings) {
        PathString p = at(u"in.txt");
        ASSERT_TRUE(putFile(p, fromHex(c.file)));
        DocFileSpec request;
        request.initForOpenAs(FileFormat::Txt);
        request.encoding = c.choice;
        KBL::TString<char> text;
        readTextFile(p, request, &text);
        EXPECT_EQ(bytesOf(text), fromHex(c.expected)) << "choice " << c.choice;
        // Insertion reads the same way.
        KBL::TString<char> inserted("stale");
        // The target already holds text, so this also shows that the result replaces the old
        // content and is not appended to it.
        insertFileByType(p, request, &inserted);
        EXPECT_EQ(bytesOf(inserted), fromHex(c.expected)) << "choice " << c.choice;
    }
}

// The first row already ends in 0d0a and must not get a second 0d. The last one mixes a lone 0d
// and a lone 0a, and both become 0d0a.
TEST_F(TextFileReaderTest, DetectsJapaneseEncodings) {
    const EncodingCase kDetected[] = {
        {0, "935f8e9a410d0a", "935f8e9a410d0a"},
        {0, "c5c0bbfa410a", "935f8e9a410d0a"},
        {0, "1b244245403b7a1b2842410a", "935f8e9a410d0a"},
        {0, "e782b9e5ad9741c3a90a", "935f8e9a4181ac0d0a"},
        {0, "410d420a43", "410d0a420d0a43"},
    };
    for (const EncodingCase& c : kDetected) {
        PathString p = at(u"detect.txt");
        ASSERT_TRUE(putFile(p, fromHex(c.file)));
        DocFileSpec request;
        request.initForOpenAs(FileFormat::Txt);
        request.encoding = 0;
        KBL::TString<char> text;
        readTextFile(p, request, &text);
        EXPECT_EQ(bytesOf(text), fromHex(c.expected)) << c.file;
    }
}

TEST_F(TextFileReaderTest, ChosenShiftJisIsSanitisedButKeepsLineEndsUntilNormalised) {
    PathString p = at(u"raw.txt");
    ASSERT_TRUE(putFile(p, fromHex("41 00 0d 42 0a 93 5f 93")));
    KBL::TString<char> text;
    // This call is the step below readTextFile: the 00 and the unfinished 93 at the end are gone,
    // but the lone 0d and 0a are still as they were in the file.
    readTextFileWithEncoding(p, 1, &text);
    EXPECT_EQ(bytesOf(text), fromHex("41 0d 42 0a 93 5f"));
}

TEST(SanitizeShiftJis, KeepsWellFormedCharactersOnly) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""},
        {"41 00 42", "41 42"},           // NUL goes
        {"93 5f", "93 5f"},              // lead + trail
        {"93", ""},                      // lead byte at the end goes
        {"93 0a 41", "0a 41"},           // lead before a non-trail: the next byte stands alone
        {"e0 40 fc fc", "e0 40 fc fc"},  // range ends of lead and trail
        {"81 7f 41", "7f 41"},           // 0x7F is no trail byte
        {"80 41", "80 41"},              // 0x80 leads, 0x41 trails
        {"a0 b1 fd ff", "a0 b1 fd ff"},  // single bytes above the leads
        {"5c 88 5c", "5c 88 5c"},        // a trail of 0x5C stays with its lead
    };
    for (const Case& c : cases) {
        std::string in = fromHex(c.in);
        KBL::TString<char> out;
        // The length is passed along with the pointer, so a 00 in the middle does not end the
        // input: 41 00 42 gives 41 42.
        sanitizeShiftJis(in.data(), in.size(), &out);
        EXPECT_EQ(bytesOf(out), fromHex(c.out)) << c.in;
    }
}

// A CR directly followed by LF counts as one line end, any other CR or LF as one of its own. So
// \r\r\n\n is CR, CRLF, LF and gives three ends, and \n\r gives two.
TEST(NormalizeLineEnds, EveryLineEndBecomesCrLf) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""},
        {"a", "a"},
        {"a\r\nb", "a\r\nb"},
        {"a\rb\nc\r\n", "a\r\nb\r\nc\r\n"},
        {"\n\r", "\r\n\r\n"},
        {"\r\r\n\n", "\r\n\r\n\r\n"},
    };
    for (const Case& c : cases) {
        KBL::TString<char> text(c.in);
        normalizeLineEnds(&text);
        EXPECT_EQ(bytesOf(text), std::string(c.out)) << c.in;
    }
}

// Each text node is followed by one LF, also a node of white space alone. In the second case the
// line break before c gives \n\n, y gives y\n and the break after c gives \n\n. Attributes,
// comments and empty elements add nothing.
TEST_F(TextFileReaderTest, XmlTextIsEveryTextNodeOnALine) {
    struct Case {
        const char* xml;
        const char* text;
    } cases[] = {
        {"<r>x<c>y</c></r>", "x\ny\n"},
        {"<r>\n<c>y</c>\n</r>", "\n\ny\n\n\n"},
        {"<r a=\"q\"><!-- c --><c/>z</r>", "z\n"},
        // A character without a code in code page 932 shows as the geta mark.
        {"<r>\xC3\xA9\xE7\x82\xB9</r>", "\x81\xAC\x93\x5F\n"},
    };
    for (const Case& c : cases) {
        PathString p = at(u"t.xml");
        ASSERT_TRUE(putFile(p, c.xml));
        KBL::TString<char> text;
        readXmlText(p, &text);
        EXPECT_EQ(bytesOf(text), std::string(c.text)) << c.xml;
    }
}

// No encoding is set in the request; it is found from the file. The last four files hold the same
// character in different bytes, and in each it comes out as 93 5f. Unlike plain text, a lone 0a
// stays a lone 0a here.
TEST_F(TextFileReaderTest, HtmlIsDetectedAndKeepsItsLineEnds) {
    struct Case {
        const char* file;
        const char* text;
    } cases[] = {
        {"3c 70 3e 41 0a 42 0d 0a", "3c 70 3e 41 0a 42 0d 0a"},
        {"ff fe 3c 00 70 00 3e 00 b9 70 0a 00", "3c 70 3e 93 5f 0a"},
        {"3c 70 3e e7 82 b9 0a", "3c 70 3e 93 5f 0a"},
        {"3c 70 3e 93 5f 0a", "3c 70 3e 93 5f 0a"},
        {"3c 3f 78 6d 6c 20 76 65 72 73 69 6f 6e 3d 22 31 2e 30 22 20 65 6e 63 6f 64 69 6e 67 3d 22 65 75 63 2d 6a 70"
         " 22 3f 3e c5 c0",
         "3c 3f 78 6d 6c 20 76 65 72 73 69 6f 6e 3d 22 31 2e 30 22 20 65 6e 63 6f 64 69 6e 67 3d 22 65 75 63 2d 6a 70"
         " 22 3f 3e 93 5f"},
    };
    for (const Case& c : cases) {
        PathString p = at(u"page.html");
        ASSERT_TRUE(putFile(p, fromHex(c.file)));
        DocFileSpec request;
        request.initForOpenAs(FileFormat::HtmlFile);
        KBL::TString<char> text;
        insertFileByType(p, request, &text);
        EXPECT_EQ(bytesOf(text), fromHex(c.text)) << c.file;
    }
}

// Stands in for the plug-in service: it records what it was asked for and writes a fixed result to
// the target path the caller chose.
class FakePlugins : public TextImportPlugins {
public:
    void importText(int filter, const PathString& source, const PathString& target) override {
        seenFilter = filter;
        seenSource.assign(source);
        // The 00 is there on purpose: it has to be missing from the inserted text, which proves
        // that plug-in output is sanitised too.
        ASSERT_TRUE(putFile(target, fromHex("93 5f 00 0d 0a 41")));
        // Kept so that the test can look for the file after the import, when the caller should
        // have deleted it.
        written.assign(target);
    }
    // Starts at a value the test does not use, so a call that never came is noticed.
    int seenFilter = -1;
    PathString seenSource;
    PathString written;
};

TEST_F(TextFileReaderTest, PluginTextIsReadAsShiftJisAndItsFileDeleted) {
    FakePlugins plugins;
    setTextImportPlugins(&plugins);
    DocFileSpec request;
    request.initForOpenAs(FileFormat::PluginImport);
    request.pluginFilter = 3;
    PathString source = at(u"a.doc");
    KBL::TString<char> text;
    insertFileByType(source, request, &text);
    // The service is registered as a bare pointer to a local object, so it is taken out before
    // that object ends. The test for failures also relies on no service being set.
    setTextImportPlugins(nullptr);
    EXPECT_EQ(bytesOf(text), fromHex("93 5f 0d 0a 41"));
    EXPECT_EQ(plugins.seenFilter, 3);
    EXPECT_EQ(narrow(plugins.seenSource), narrow(source));
    EXPECT_FALSE(fileExists(plugins.written));
}

// Each reader raises its own code, so the user's message can tell which step failed. A missing and
// a malformed XML file differ as well, 143 against 145.
TEST_F(TextFileReaderTest, FailuresRaiseTheirCodes) {
    PathString missing = at(u"missing.txt");
    PathString badXml = at(u"bad.xml");
    ASSERT_TRUE(putFile(badXml, "<r><x></r>"));
    DocFileSpec unsupported;
    // insertFileByType has no reader for this format, so it raises 139, the same code as for a
    // plug-in import without a service.
    unsupported.initForOpenAs(FileFormat::Sbtif);
    DocFileSpec plugin;
    plugin.initForOpenAs(FileFormat::PluginImport);
    KBL::TString<char> text;
    struct Case {
        const char* what;
        unsigned code;
        std::function<void()> call;
    } cases[] = {
        {"chosen encoding", 106, [&] { readTextFileWithEncoding(missing, 4, &text); }},
        {"detected", 195, [&] { readTextFileDetected(missing, &text); }},
        {"html", 146, [&] { readHtmlFileDetected(missing, unsupported, &text); }},
        {"xml missing", 143, [&] { readXmlText(missing, &text); }},
        {"xml malformed", 145, [&] { readXmlText(badXml, &text); }},
        {"unsupported kind", 139, [&] { insertFileByType(badXml, unsupported, &text); }},
        {"no plug-in service", 139, [&] { insertFileByType(badXml, plugin, &text); }},
        {"translator input", 197, [&] { writeTranslatorInput(at(u"no such\\in.txt"), KBL::TString<char>("x")); }},
    };
    for (const Case& c : cases) {
        std::string message;
        EXPECT_EQ(errorCodeOf(c.call, &message), c.code) << c.what;
        EXPECT_NE(message, "") << c.what;
    }
    // A code and some text are not enough here: the message must also name the file that could not
    // be read.
    std::string message;
    errorCodeOf([&] { readTextFileDetected(missing, &text); }, &message);
    EXPECT_NE(message.find("missing.txt"), std::string::npos) << message;
}

TEST_F(TextFileReaderTest, TranslatorInputIsWrittenAsItIs) {
    PathString p = at(u"in put.txt");
    std::string bytes = fromHex("93 5f 0d 0a 00 41");
    // The length is given explicitly because the bytes contain a 00. The file must equal them
    // exactly, with no sanitising and no change of line ends.
    writeTranslatorInput(p, KBL::TString<char>(bytes.data(), static_cast<unsigned>(bytes.size())));
    EXPECT_EQ(getFile(p), bytes);
}

// Only the extension of the last path part counts. A name that is just docx has no extension,
// a.docx.txt ends in another one, and in C:\a.docx\b it belongs to the folder.
TEST(IsDocxFileName, ByExtensionWithoutCase) {
    struct Case {
        const char16_t* path;
        bool docx;
    } cases[] = {
        {u"report.DOCX", true}, {u"a.docm", true},   {u"C:\\x\\b.DocX", true}, {u"a.docx.txt", false},
        {u"a.doc", false},      {u"docx", false},    {u"a.docxx", false},     {u"C:\\a.docx\\b", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isDocxFileName(widePath(c.path)), c.docx);
}

} // namespace
