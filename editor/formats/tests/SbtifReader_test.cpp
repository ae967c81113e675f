/*
 * Checks the way an SBTIF file takes into the document. The helper sbtif wraps a fragment in a
 * complete file, SbtifReader parses it from bytes or from disk, and convertSbtifBody then turns
 * the parsed body into paragraphs of an EditingSession. The links and the info are separate steps
 * that run after reading: resolveSbtifLinks works on paragraphs already converted, importSbtifInfo
 * on the reader. Expected paragraphs are compared as Shift_JIS bytes in the short notation of
 * bodyParas. The last test checks the kana conversion of ruby readings on its own.
 */
#include "editor/formats/SbtifReader.h"

#include "editor/engine/editing/Document.h"
#include "editor/formats/tests/ImportTestSupport.h"
#include "editor/testsupport/HexBytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The result declares Shift_JIS but is only as encoded as its arguments. A fragment with Japanese
// text has to go through sjisOf before readBytes; one in plain ASCII can be passed on directly,
// since its bytes are the same in both encodings.
std::string sbtif(const std::string& body, const std::string& info = "") {
    return "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><sbtif xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcq=\"http://purl.org/dc/terms/\"><info>" + info + "</info><header/><body>" + body +
           "</body></sbtif>";
}

// Runs one body fragment through reading and conversion in a session of its own, so no paragraph
// of an earlier case can show up in the result. The check on the status is an EXPECT because a
// function that returns a value cannot use the ASSERT macros.
std::vector<std::string> convert(const std::string& body) {
    EditingSession session(importDoc(), nullptr);
    SbtifReader reader;
    EXPECT_EQ(reader.readBytes(sjisOf(sbtif(body))), SbtifReader::Read);
    convertSbtifBody(session.document(), reader, nullptr);
    return bodyParas(*session.document().model());
}

// An expected paragraph reads as style, intro in brackets, start number after #, then the text
// after the bar; a dash means no style. So li1[1 ]#5|d is an li1 item with the intro "1 ", start
// number 5 and the text d. A start number that does not parse, such as x5, gives 0, whereas a
// missing one leaves the # part out.
TEST(SbtifImport, ParagraphsAndInlineMarkup) {
    const std::string bullet = "\x81\x45 ";
    const struct {
        const char* note;
        std::string body;
        std::vector<std::string> paras;
    } cases[] = {
        {"no type: no style", "<para>a</para>", {"-|a"}},
        {"unknown type: no style", "<para type=\"H1\">a</para>", {"-|a"}},
        {"headings and the other types",
         "<para type=\"h1\">a</para><para type=\"h4\">b</para><para type=\"center\">c</para><para "
         "type=\"right\">d</para><para type=\"title\">e</para>",
         {"h1[]|a", "h4[]|b", "center[]|c", "right[]|d", "title[]|e"}},
        {"list items: default intros, own intro, start number",
         "<para type=\"li1\">a</para><para type=\"li2\">b</para><para type=\"li3\" intro=\"* \">c</para>"
         "<para type=\"li1\" startnum=\"5\">d</para><para type=\"li1\" startnum=\"x5\">e</para>",
         {"li1[1 ]|a", "li2[2 ]|b", "li3[* ]|c", "li1[1 ]#5|d", "li1[1 ]#0|e"}},
        {"emphasis brackets by type",
         "<para><em type=\"bold\">重要</em><em type=\"italic\">i</em><em type=\"under\">u</em><em>n</em>"
         "<em type=\"strike\">s</em><em type=\"font\">f</em><em type=\"color\">c</em><em type=\"x\">x</em></para>",
         {"-|【重要】《i》〔u〕n《s》〔f〕【c】x"}},
        {"ruby gives its reading in katakana and no base",
         "<para>前<ruby>漢字<rt>かんじ</rt></ruby>後</para>", {"-|前カンジ後"}},
        {"kept and dropped elements",
         "<para><a>a</a><page>p</page><math>m</math><annotation>n</annotation><footnote>f</footnote>"
         "<blockquote>b</blockquote><other>o</other></para>",
         {"-|anfb"}},
        {"table rows: cells separated by tabs",
         "<table><tr><td>a</td><td>b</td><th>c</th></tr><tr><td>d</td></tr><x/></table>", {"-|a\tb\tc", "-|d"}},
        {"other body elements are ignored", "<p>x</p><para>a</para>", {"-|a"}},
        {"a rule", "<para type=\"hr\"/>", {"hr[]|"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> expected;
        // The table is written as readable text, the document holds Shift_JIS, so the expectation
        // is converted before comparing.
        for (const std::string& p : c.paras)
            expected.push_back(sjisOf(p));
        EXPECT_EQ(convert(c.body), expected) << c.note;
    }
    // The brackets as code page 932 bytes.
    EXPECT_EQ(convert("<para><em type=\"bold\">a</em><em type=\"strike\">b</em><em type=\"under\">c</em></para>"),
              std::vector<std::string>{"-|" + fromHex("81 79 61 81 7a 81 73 62 81 74 81 6b 63 81 6c")});
}

// Linking takes two passes because an index entry may name a paragraph that comes later in the
// file. Conversion parks the file's identifiers in sbtif_id and sbtif_idref; resolveSbtifLinks
// replaces them by the document's own id and refid and removes the parked attributes.
TEST(SbtifImport, LinksAreResolvedAndTheFilesIdentifiersRemoved) {
    EditingSession session(importDoc(), nullptr);
    SbtifReader reader;
    ASSERT_EQ(reader.readBytes(sjisOf(sbtif("<para id=\"s1\" type=\"h1\">A</para><para id=\"s2\">B</para>"
                                            "<para type=\"index\" idref=\"s2\">to B</para>"
                                            "<para type=\"index\" idref=\"nowhere\">none</para>"
                                            "<para type=\"h2\" idref=\"s1\">not an index</para>"))),
              SbtifReader::Read);
    Document& doc = session.document();
    ASSERT_TRUE(convertSbtifBody(doc, reader, nullptr));
    DocumentModel& m = *doc.model();
    // The paragraphs are fetched in file order: A, B, the two index entries, then the h2.
    KBL::Element* a = m.firstPara();
    KBL::Element* b = m.nextPara(a);
    KBL::Element* toB = m.nextPara(b);
    KBL::Element* none = m.nextPara(toB);
    KBL::Element* h2 = m.nextPara(none);
    ASSERT_NE(h2, nullptr);
    EXPECT_NE(b->getAttribute("sbtif_id"), nullptr);
    // An idref is taken over for the type index only, so the h2 gets none although its target s1
    // exists.
    EXPECT_EQ(h2->getAttributeNode(KBL::TString<char>("sbtif_idref")), nullptr);
    resolveSbtifLinks(doc);
    ASSERT_TRUE(m.hasAttr(b, ModelName::id));
    // The link must carry the id the document gave to B, not the text s2 from the file.
    EXPECT_EQ(m.refIdOf(toB), m.paraId(b));
    // An entry whose target does not exist stays as a paragraph without a refid.
    EXPECT_FALSE(m.hasAttr(none, ModelName::refid));
    EXPECT_FALSE(m.hasAttr(h2, ModelName::refid));
    // The parked attributes must go from every paragraph, including the entry that was not
    // resolved and A, to which no index entry points. Otherwise they would be saved with the
    // document.
    for (KBL::Element* p = m.firstPara(); p; p = m.nextPara(p)) {
        EXPECT_EQ(p->getAttributeNode(KBL::TString<char>("sbtif_id")), nullptr);
        EXPECT_EQ(p->getAttributeNode(KBL::TString<char>("sbtif_idref")), nullptr);
    }
}

TEST(SbtifImport, InfoBecomesTheDocumentProperties) {
    EditingSession session(importDoc(), nullptr);
    SbtifReader reader;
    // The creator holds an element between two pieces of text. Only the text directly inside it
    // counts, so C, skip, D gives CD.
    ASSERT_EQ(reader.readBytes(sjisOf(sbtif("", "<dc:title>題名</dc:title><dc:creator>C<x>skip</x>D</dc:creator>"
                                                "<dcq:modified>2026</dcq:modified><dc:unknown>u</dc:unknown>"))),
              SbtifReader::Read);
    importSbtifInfo(session.document(), reader);
    DocumentModel& m = *session.document().model();
    EXPECT_EQ(bytesOf(*m.propertyValue(0)), sjisOf("題名"));
    EXPECT_EQ(bytesOf(*m.propertyValue(1)), "CD");
    EXPECT_EQ(bytesOf(*m.propertyValue(17)), "2026");
    // Neither the unknown element nor a known one may spill into property 2.
    EXPECT_EQ(bytesOf(*m.propertyValue(2)), "");
}

// The third argument of convertSbtifBody is the paragraph to insert before. Here it is y, so the
// paragraph a and the table row b land between x and y in file order.
TEST(SbtifImport, InsertsBeforeTheGivenParagraph) {
    EditingSession session(importDoc("<para><k>x</k><h/><b/></para><para><k>y</k><h/><b/></para>"), nullptr);
    DocumentModel& m = *session.document().model();
    SbtifReader reader;
    ASSERT_EQ(reader.readBytes(sbtif("<para>a</para><table><tr><td>b</td></tr></table>")), SbtifReader::Read);
    ASSERT_TRUE(convertSbtifBody(session.document(), reader, m.nextPara(m.firstPara())));
    EXPECT_EQ(bodyParas(m), (std::vector<std::string>{"-|x", "-|a", "-|b", "-|y"}));
    SbtifReader empty;
    ASSERT_EQ(empty.readBytes(sbtif("<x/>")), SbtifReader::Read);
    // A body that yields no paragraph makes the conversion return false, even though reading it
    // succeeded.
    EXPECT_FALSE(convertSbtifBody(session.document(), empty, nullptr));
}

class SbtifReaderFiles : public ImportFolderTest {};

TEST_F(SbtifReaderFiles, StatusOfEachShape) {
    // The root must be sbtif and must have info, header and body as children. Their order is free,
    // as the last case shows with the body first.
    const struct {
        const char* note;
        const char* bytes; // null: no file
        int status;
    } cases[] = {
        {"missing file", nullptr, SbtifReader::CannotOpen},
        {"not XML", "<sbtif><info></sbtif>", SbtifReader::NotXml},
        {"other root", "<doc><info/><header/><body/></doc>", SbtifReader::NotSbtif},
        {"no header", "<sbtif><info/><body/></sbtif>", SbtifReader::NotSbtif},
        {"no info", "<sbtif><header/><body/></sbtif>", SbtifReader::NotSbtif},
        {"no body", "<sbtif><info/><header/></sbtif>", SbtifReader::NotSbtif},
        {"the three parts", "<sbtif><body/><header/><info/></sbtif>", SbtifReader::Read},
    };
    for (const auto& c : cases) {
        PathString p = at(u"in.sbtif");
        // The cases share one file name, so the file of the case before is removed first; a case
        // without bytes then really finds no file.
        deleteFile(p);
        if (c.bytes) {
            ASSERT_TRUE(putFile(p, c.bytes));
        }
        SbtifReader reader;
        EXPECT_EQ(reader.read(p), c.status) << c.note;
        // The body pointer is set exactly when the status is Read, so callers can rely on either.
        EXPECT_EQ(reader.body != nullptr, c.status == SbtifReader::Read) << c.note;
    }
    SbtifReader reader;
    // An empty path has a status of its own and is not reported as a file that cannot be opened.
    EXPECT_EQ(reader.read(PathString()), SbtifReader::NoPath);
}

// The row みむめ crosses a gap in the code page: ミ is 83 7e and ム is 83 80, because 7f is no trail
// byte, so a fixed offset from hiragana to katakana fails from む on. The small ゎ, kanji and ASCII
// come out unchanged.
TEST(HiraganaToKatakana, ConvertsReadings) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"あいうえお", "アイウエオ"}, {"ぁゃゅょっ", "ァャュョッ"}, {"がぱぽ", "ガパポ"},
        {"みむめ", "ミムメ"},           {"ゐゑをん", "ヰヱヲン"},   {"ゎ漢A", "ゎ漢A"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hiraganaToKatakana(sjisOf(c.in)), sjisOf(c.out)) << c.in;
    // あ (82 a0) becomes ア (83 41), the plain A (41) stays, and the lead byte left alone at the end
    // is dropped.
    EXPECT_EQ(hiraganaToKatakana(fromHex("82 a0 41 82")), fromHex("83 41 41"));
}

} // namespace
