/*
 * Checks three detectors that guess an encoding id from bytes: one by Japanese byte patterns, one
 * by the XML declaration and one by an HTML META tag. Most tests are tables of input, expected id
 * and a note. 0 means undecided, whereas the XML detector falls back to 7 once it has four bytes
 * to look at. It also keeps its mode between inputs until reset, so its tables use a new object
 * for each row. The last test joins detection and conversion the way an import would.
 */
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "kbl/base/MemFlow.h"
#include "kbl/base/UnicodeConverters.h"
#include "kbl/tests/EncodingTestSupport.h"

using namespace KBL;

namespace {

int detectWith(Detector& d, const std::string& bytes)
{
    // The length is passed along, so input with zero bytes inside is not cut short.
    return detectEncoding(&d, bytes.data(), static_cast<unsigned>(bytes.size()));
}

// Returns an empty string when the file cannot be opened, so callers check the size before relying
// on the text.
std::string readSample(const char* name)
{
    const char* dir = getenv("VOREL_TEST_DATA");
    std::string path = std::string(dir ? dir : ".") + "/../build/ja-samples/" + name;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return std::string();
    std::string s;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        s.append(buf, n);
    fclose(f);
    return s;
}

// ASCII text as UTF-16 bytes without a mark.
std::string wide(const char* text, bool bigEndian)
{
    std::string s;
    // 'A' becomes 00 41 in big-endian order and 41 00 otherwise.
    for (; *text; ++text) {
        if (bigEndian)
            s += '\0';
        s += *text;
        if (!bigEndian)
            s += '\0';
    }
    return s;
}

} // namespace

TEST(JaDetector, DecisionTable)
{
    struct Case {
        std::string bytes;
        int id;
        const char* note;
    };
    // E0 A1 fits both Shift_JIS and EUC-JP and leaves the answer open; A4 A2 after it settles on
    // EUC-JP. C0 80 would be a two-byte form of U+0000 and ED A0 80 the surrogate D800, so neither
    // counts as UTF-8 and the byte patterns decide. The letter A is written as an escape because a
    // hex escape takes in the hex digits that follow it.
    const Case cases[] = {
        {"abc", 0, "ASCII decides nothing"},
        {"\x82\xA0", 23, "Shift_JIS lead only"},
        {"\xA4\xA2", 22, "EUC-JP lead only"},
        {"\xE0\x40", 23, "shared lead, Shift_JIS trail"},
        {"\xE0\xA1", 0, "shared lead and trail, nothing follows"},
        {"\xE0\xA1\xA4\xA2", 22, "then an EUC-JP lead"},
        {"\xE0\xFD", 22, "EUC-JP-only trail"},
        {"\x8E\xB1", 0, "half-width katakana in either"},
        {"\x8E\x41", 23, "0x8E as a Shift_JIS lead"},
        {"\x8F\xB0\xA1", 22, "JIS X 0212 in EUC-JP"},
        {"\x8F\x41", 23, "0x8F as a Shift_JIS lead"},
        {"\x1B$B", 21, "ISO-2022-JP kanji escape"},
        {"\x1B$@", 21, "old JIS kanji escape"},
        {"\x1B(B", 0, "ASCII escape decides nothing"},
        {"\xFF\xFE", 14, "UTF-16LE mark"},
        {"\xFE\xFF", 13, "UTF-16BE mark"},
        {"\xEF\xBB\xBF", 7, "UTF-8 mark"},
        {"\xEF\xBB\xBF\xE3\x81\x82", 7, "UTF-8 mark and text"},
        {"", 0, "empty input"},
        // UTF-8 is recognised before the byte patterns, which would take
        // E3 81 as Shift_JIS.
        {"\xE3\x81\x82\xE3\x81\x84", 8, "UTF-8 without a mark"},
        {"abc \xE6\xBC\xA2\xE5\xAD\x97", 8, "UTF-8 after ASCII"},
        {"\xE3\x81\x82\xE3", 8, "UTF-8 cut at the end"},
        {"\xE3\x81", 23, "no complete UTF-8 character"},
        {"\xC0\x80", 22, "overlong UTF-8 is not UTF-8; 0xC0 leads EUC-JP only"},
        {"\xED\xA0\x80", 23, "encoded surrogate is not UTF-8"},
    };
    // One detector serves the whole table: rows that expect 0 follow rows with an id, so an answer
    // carried over would fail.
    JaDetector d;
    for (const Case& c : cases)
        EXPECT_EQ(c.id, detectWith(d, c.bytes)) << c.note;
}

TEST(JaDetector, RealTextInEachEncoding)
{
    struct Case {
        const char* file;
        int id;
    };
    const Case cases[] = {
        {"shift_jis.txt", 23}, {"euc-jp.txt", 22},    {"iso-2022-jp.txt", 21},
        {"utf-8.txt", 8},      {"utf-8-bom.txt", 7}, {"utf-16-bom.txt", 14},
    };
    JaDetector d;
    for (const Case& c : cases) {
        std::string text = readSample(c.file);
        // Stops at a missing sample, which reads as an empty text, and names the script that
        // writes it.
        ASSERT_GT(text.size(), 500u) << c.file << " (written by scripts/setup.d/ja-samples.sh)";
        EXPECT_EQ(c.id, detectWith(d, text)) << c.file;
    }
}

TEST_F(EncodingDictionaries, XmlDetectorDecisionTable)
{
    struct Case {
        std::string bytes;
        int id;
        // How the text is read: 3 for little-endian 16-bit input recognised without a mark, 2 for
        // big-endian, and 1 in the other rows, those with a mark included.
        int mode;
        const char* note;
    };
    // A mark beats a declared name, a declared name beats the byte layout, and 7 is left when
    // nothing is found. The UTF-16LE row without a mark thus gives 22 from its name, while the
    // big-endian row has no name and gives 13. Literals with zero bytes need an explicit length,
    // or they would end at the first one.
    const Case cases[] = {
        {"<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><a/>", 23, 1, "double quotes"},
        {"<?xml version='1.0' encoding='euc-jp'?>", 22, 1, "single quotes"},
        {"<?xml version=\"1.0\"?><a/>", 7, 1, "version only"},
        {"<?xml version=1.0 encoding=\"Shift_JIS\"?>", 7, 1, "version without quotes"},
        {"<?xml  version = \"1.0\"\n\tencoding = \"Shift_JIS\"?>", 23, 1, "white space around ="},
        {"<?xmlversion=\"1.0\"?>", 7, 1, "no space after <?xml"},
        {"<?xml version=\"1.0\" encoding=\"x-sjis\"?>", 7, 1, "unregistered name"},
        {"<?xml version=\"1.0\" encoding=\"ja-auto\"?>", 40, 1, "a detector id is an answer too"},
        {"<?xml version=\"1.0\" encoding=\"Shift_JIS?>", 7, 1, "unclosed name"},
        {"<a>no declaration</a>", 7, 1, "no declaration"},
        {wide("<?xml version='1.0' encoding='EUC-JP'?>", false), 22, 3, "UTF-16LE without mark"},
        {wide("<?xml version=\"1\"?>", true), 13, 2, "UTF-16BE without a name"},
        {std::string("\xFF\xFE<\0", 4), 14, 1, "UTF-16LE mark"},
        {std::string("\xFE\xFF\0<", 4), 13, 1, "UTF-16BE mark"},
        {std::string("\0\0\xFE\xFF", 4), 5, 1, "UCS-4BE mark"},
        {std::string("\xFF\xFE\0\0", 4), 4, 1, "UCS-4LE mark"},
        {std::string("<\0\0\0", 4), 4, 1, "UCS-4LE without mark"},
        {"\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>", 7, 1, "UTF-8 mark wins"},
        {"<?x", 0, 1, "three bytes"},
    };
    for (const Case& c : cases) {
        // A new detector for each row, since the mode of an earlier row would change how the next
        // is read.
        XmlDetector d;
        EXPECT_EQ(c.id, detectWith(d, c.bytes)) << c.note;
        EXPECT_EQ(c.mode, d.mode()) << c.note;
    }
}

TEST_F(EncodingDictionaries, XmlDetectorKeepsStateUntilReset)
{
    XmlDetector d;
    std::string le("<\0?\0x\0m\0l\0 \0", 12);
    EXPECT_EQ(14, detectWith(d, le));
    EXPECT_EQ(3, d.mode());
    EXPECT_EQ(14, detectWith(d, "<a/>")) << "the mode of the earlier input";
    EXPECT_TRUE(d.reset());
    // After reset the same four bytes count as 8-bit text again.
    EXPECT_EQ(7, detectWith(d, "<a/>"));
    EXPECT_EQ(23, detectWith(d, "<?xml version=\"1.0\" encoding=\"sjis\"?>"));
    EXPECT_STREQ("sjis", d.encodingName());
    EXPECT_TRUE(d.reset());
    EXPECT_EQ(nullptr, d.encodingName());
}

TEST_F(EncodingDictionaries, HtmlDetectorDecisionTable)
{
    const std::string meta = "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=EUC-JP\">";
    struct Case {
        std::string text;
        int id;
        const char* note;
    };
    // The tag counts inside an open HEAD within an open HTML element and outside comments. The
    // charset value ends before '(', so Shift_JIS(x) is looked up as Shift_JIS.
    const Case cases[] = {
        {"<html><head>" + meta + "</head><body></body></html>", 22, "inside HTML and HEAD"},
        {"<HTML><HEAD>" + meta + "</HEAD></HTML>", 22, "upper-case tags"},
        {"<html>" + meta + "</html>", 0, "no HEAD"},
        {"<html><head></head>" + meta + "</html>", 0, "after HEAD closed"},
        {"<html><head><meta http-equiv='Content-Type' content=\"text/html; charset=EUC-JP\"></head></html>", 0,
         "single-quoted http-equiv"},
        {"<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=x-sjis\"></head></html>", 0,
         "unregistered charset"},
        {"<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS(x)\"></head></html>",
         23, "cut at the parenthesis"},
        {"<html><head><!-- " + meta + " --></head></html>", 0, "in a comment"},
        {"<html><head>" + meta +
             "<meta http-equiv=\"Content-Type\" content=\"text/html;charset=utf-8\"></head></html>",
         7, "a later META wins"},
        {"<html/><head>" + meta + "</head>", 0, "self-closing HTML opens nothing"},
        {"<html><head><meta content=\"text/html; charset=EUC-JP\"></head></html>", 0, "no http-equiv"},
        {"", 0, "empty"},
    };
    // Shared by the rows: the third expects 0 straight after two rows with 22, so the answer must
    // not carry over.
    HtmlDetector d;
    for (const Case& c : cases)
        EXPECT_EQ(c.id, detectWith(d, c.text)) << c.note;
}

TEST(HtmlDetector, InputWithoutBytes)
{
    HtmlDetector d;
    CompositIFilter chain;
    // The converter hands out 16-bit units, so the detector gets no bytes and answers 0 instead of
    // failing.
    chain.add(new CodeConverter<CopyCore<unsigned short, unsigned short>>());
    EXPECT_EQ(0, d.detect(&chain));
}

TEST(DetectorKeywords, MatchIgnoringTextCase)
{
    // The keyword has to be in upper case, because the text's letters are raised to upper case for
    // the comparison. A text shorter than the keyword does not match.
    EXPECT_TRUE(startsWithKeyword("HTML", "html>"));
    EXPECT_TRUE(startsWithKeyword("", "x"));
    EXPECT_FALSE(startsWithKeyword("HTML", "htm"));
    EXPECT_FALSE(startsWithKeyword("html", "html")) << "only the text is folded";
    EXPECT_EQ(4, matchKeyword(htmlMarkupKeywords, "<a>"));
    // This text also starts with '<' but does not get the 4 of '<a>', so the comment's keyword
    // takes precedence.
    EXPECT_EQ(2, matchKeyword(htmlMarkupKeywords, "<!-- x"));
    EXPECT_EQ(0, matchKeyword(htmlMarkupKeywords, "x"));
}

TEST_F(EncodingDictionaries, XmlDeclarationErrors)
{
    struct Case {
        const char* text;
        int code;
        const char* message;
    };
    // The code tells what went wrong: 10 to 60 concern the version, 80 to 120 the encoding name.
    // Single and double quotes have codes of their own, such as 20 and 40 for an empty version,
    // while a missing '=' gives 130 for both attributes. A closing quote of the other kind counts
    // as missing, so "1.0' gives 50.
    const Case cases[] = {
        {"<?xml vers='1.0'?>", 10, "can't find 'version' between '<?xml' and '?>'."},
        {"<?xml version=''?>", 20, "version number pase error"},
        {"<?xml version='1.0?>", 30, "can't find \"'\"."},
        {"<?xml version=\"\"?>", 40, "version number pase error"},
        {"<?xml version=\"1.0'?>", 50, "can't find '\"'."},
        {"<?xml version=1.0?>", 60, "version number specification syntax error."},
        {"<?xml?>", 70, "can't find space."},
        {"<?xml version='1.0' encoding='1x'?>", 80, "encoding name parse error"},
        {"<?xml version='1.0' encoding='sjis\"?>", 90, "can't find \"'\"."},
        {"<?xml version='1.0' encoding=\"\"?>", 100, "encoding name parse error"},
        {"<?xml version='1.0' encoding=\"sjis'?>", 110, "can't find '\"'."},
        {"<?xml version='1.0' encoding=sjis?>", 120, "encoding specification syntax error."},
        {"<?xml version '1.0'?>", 130, "can't find '='."},
        {"<?xml version='1.0' encoding 'sjis'?>", 130, "can't find '='."},
    };
    for (const Case& c : cases) {
        XmlDetector d;
        // A broken declaration still yields 7; the reason is found in lastParseError.
        EXPECT_EQ(7, detectWith(d, c.text)) << c.text;
        ASSERT_NE(nullptr, d.lastParseError()) << c.text;
        EXPECT_EQ(c.code, d.lastParseError()->code) << c.text;
        EXPECT_STREQ(c.message, d.lastParseError()->message) << c.text;
    }
    XmlDetector d;
    EXPECT_EQ(23, detectWith(d, "<?xml version='1.0' encoding='sjis'?>"));
    EXPECT_EQ(nullptr, d.lastParseError());
}

TEST_F(EncodingDictionaries, RealTextImportsAsCodePage932)
{
    // What text import does: detect, then convert by the detected id's
    // width into code page 932. The lines hold JIS X 0208 and ASCII only, so
    // code page 932 gives the Shift_JIS bytes that iconv wrote.
    const std::string expected = readSample("shift_jis.txt");
    // With the samples missing, the expected text and each result would both be empty and compare
    // equal, so the test has to stop here.
    ASSERT_GT(expected.size(), 500u);
    const char* files[] = {"shift_jis.txt", "euc-jp.txt", "iso-2022-jp.txt", "utf-8.txt", "utf-8-bom.txt",
                           "utf-16-bom.txt"};
    for (const char* file : files) {
        std::string bytes = readSample(file);
        XmlDetector xml;
        int id = detectWith(xml, bytes);
        // The XML detector gives the same id for a UTF-8 mark and for text without a declaration.
        // The first three bytes tell the two apart, and without a mark the Japanese detector
        // decides.
        if (id == ENC_UTF8 && bytes.compare(0, 3, "\xEF\xBB\xBF") != 0) {
            JaDetector ja;
            id = detectWith(ja, bytes);
        }
        // An undecided text is taken to be in the target encoding already and is copied.
        if (id == 0)
            id = ENC_CP932;
        TString<char> out;
        bool ok = false;
        if (getEncodingWidth(id) == 2) {
            TString<unsigned short> units;
            // Pairs bytes low byte first, so 42 30 becomes 0x3042; a single byte left at the end
            // is dropped. The casts keep bytes from 0x80 up from being sign-extended.
            for (size_t i = 0; i + 1 < bytes.size(); i += 2)
                units.append(static_cast<unsigned short>(static_cast<unsigned char>(bytes[i]) |
                                                         (static_cast<unsigned char>(bytes[i + 1]) << 8)));
            ok = convertText16To8(id, ENC_CP932, &units, &out);
        } else {
            TString<char> text(bytes.data(), static_cast<unsigned>(bytes.size()));
            ok = convertText8To8(id, ENC_CP932, &text, &out);
        }
        EXPECT_TRUE(ok) << file;
        // Two of the files begin with a mark that the expected bytes lack, so the conversion has
        // to drop it.
        EXPECT_EQ(expected, std::string(out.data(), out.length())) << file << " detected as " << id;
    }
}
