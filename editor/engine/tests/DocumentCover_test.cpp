/*
 * Checks the cover and imprint pages that a document makes from its property values. Each test
 * builds a small Shift_JIS document, opens it in an EditingSession whose dialog gives prepared
 * answers, and runs makeCover or makeImprint. The made paragraphs carry the tag "cover" or
 * "imprint", by which a later run finds and replaces or removes them, and they are compared with
 * two tables of expected lines. Around that the tests follow what else a run touches: the new-page
 * mark of the body, the page-specific running heads, the caret, the undo history and the read-only
 * state.
 */
#include "editor/engine/editing/DocumentCover.h"

#include "editor/engine/translation/BrailleTranslator.h"
#include "editor/engine/editing/Document.h"
#include "editor/engine/editing/Editor.h"
#include "editor/engine/layout/LayerFormatters.h"
#include "editor/model/tree/CandidateIndexInfo.h"
#include "editor/model/tree/DocumentModel.h"
#include "editor/model/tree/ModelNames.h"
#include "editor/model/tree/TreeHelpers.h"
#include "editor/model/undo/UndoHistory.h"
#include "editor/model/undo/UndoRecord.h"
#include "editor/testsupport/EditingSession.h"
#include "editor/testsupport/HexBytes.h"
#include "editor/testsupport/ModelFixture.h"
#include "editor/testsupport/TreeDump.h"

#include "kbl/base/Element.h"

#include "EditorSessionTestSupport.h"
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

const char kHead[] = "<?xml version=\"1.0\" encoding=\"Shift_JIS\" standalone=\"yes\"?>";

// The property values of the fixture by type name, UTF-8.
typedef std::map<std::string, std::string> Properties;

// The map writes the properties sorted by type name, not in the order of the printed lines, so
// each line has to find its value by type. dc:subject belongs to neither page and must not appear
// on one.
const Properties kFull = {
    {"dc:title", "点字の本"},        {"subtitle", "副題"},           {"version", "第2版"},
    {"book-num-title", "第1巻"},     {"total-book-num-title", "全3巻"}, {"dc:date", "2026年"},
    {"dc:creator", "山田"},          {"dc:contributor", "監修"},      {"dc:publisher", "出版社"},
    {"tib-organization", "点訳会"},  {"tib-translator", "訳者"},      {"print-ver-date", "初版"},
    {"publisher-address", "東京"},   {"tib-date", "2025年"},          {"tib-org-address", "大阪"},
    {"tib-reviser", "校正者"},       {"dc:subject", "使わない"},
};

// A document with the properties, a global and a page-specific running
// head, and two body paragraphs.
std::string coverDoc(const Properties& props, const std::string& extraBody = "") {
    // The literals are UTF-8, and the whole text is converted at the end so that its bytes agree
    // with the Shift_JIS declaration in the head.
    std::string p;
    for (const auto& kv : props)
        p += "<para type=\"" + kv.first + "\">" + kv.second + "</para>";
    return sjisOf(std::string(kHead) + "<doc ver=\"3.0\"><info><kinfo/><hinfo/><binfo/><property>" + p +
                  "</property></info><header>"
                  "<para page=\"global\" id=\"20\"><k show=\"yes\">H</k><h show=\"yes\">H</h><b show=\"yes\">H</b></para>"
                  "<para page=\"uniq\" id=\"21\"><k show=\"yes\" offset=\"2\" repetition=\"1\">U</k>"
                  "<h show=\"yes\" offset=\"2\" repetition=\"1\">U</h><b show=\"yes\" offset=\"2\" repetition=\"1\">U</b>"
                  "</para></header><footer/><body>"
                  "<para id=\"1\"><k>かな</k><h>かな</h><b>*K</b></para>" +
                  extraBody + "<para id=\"2\"><k>な</k><h>な</h><b>K</b></para></body></doc>");
}

std::string attrOf(DocumentModel& m, KBL::Element* e, int name) {
    // A missing attribute reads as "-", which keeps it apart from one that is present but empty;
    // the expected tables use the same sign.
    if (!m.hasAttr(e, name))
        return "-";
    const KBL::TString<char>* v = m.attrValue(e, name);
    return std::string(v->data(), v->length());
}

std::string layerText(DocumentModel& m, KBL::Element* para, int layer) {
    KBL::TString<char> t;
    getNodeText(m.layerElement(para, layer), &t);
    return std::string(t.data(), t.length());
}

// Collects the paragraphs in document order. The pointers are a snapshot: after a run that inserts
// or removes paragraphs the list has to be taken again.
std::vector<KBL::Element*> bodyParas(DocumentModel& m) {
    std::vector<KBL::Element*> v;
    for (KBL::Element* p = m.firstPara(); p; p = m.nextPara(p))
        v.push_back(p);
    return v;
}

// Finds generated lines by their tag, not by position, so paragraphs in between without it are
// passed over.
std::vector<KBL::Element*> tagged(DocumentModel& m, const char* tag) {
    std::vector<KBL::Element*> v;
    for (KBL::Element* p : bodyParas(m))
        if (attrOf(m, p, ModelName::tag) == tag)
            v.push_back(p);
    return v;
}

// Starts at the first child of the header element and leaves out the global head, which has
// another page value.
std::vector<KBL::Element*> uniqHeads(DocumentModel& m) {
    std::vector<KBL::Element*> v;
    for (KBL::Element* p = firstChildElement(m.headerElement(), m.name(ModelName::para)); p; p = m.nextPara(p))
        if (attrOf(m, p, ModelName::page) == "uniq")
            v.push_back(p);
    return v;
}

// One expected line: style, text as hex (empty: none), new page, pind, lbind.
struct PageLine {
    const char* style;
    const char* hex;
    const char* newpage;
    const char* pind;
    const char* lbind;
};

class DocumentCoverTest : public StandinTranslatorTest {
protected:

    // The paragraph has the line's attributes and text, its text layer is
    // the source and the other two hold the stand-in engine's translation.
    void expectLine(DocumentModel& m, KBL::Element* p, const PageLine& want, const char* tag, int index) {
        // The trace names the line counting from 1, while the tables and the index passed in count
        // from 0.
        SCOPED_TRACE(std::string(tag) + " line " + std::to_string(index + 1));
        EXPECT_EQ(attrOf(m, p, ModelName::tag), tag);
        EXPECT_EQ(attrOf(m, p, ModelName::style), want.style);
        EXPECT_EQ(attrOf(m, p, ModelName::newpage), want.newpage);
        EXPECT_EQ(attrOf(m, p, ModelName::pind), want.pind);
        EXPECT_EQ(attrOf(m, p, ModelName::lbind), want.lbind);
        const std::string k = layerText(m, p, 0);
        EXPECT_EQ(hexBytes(k), want.hex);
        EXPECT_EQ(attrOf(m, m.textLayerElement(p), ModelName::src), "yes");
        KBL::TString<char> kana, braille;
        CandidateIndexInfo info;
        // The expected kana and braille come from translating the line's own text afresh with the
        // session's translator, so the tables need only hold the source text. An empty line goes
        // through the same comparison.
        translator->translateWithCandidates(KBL::TString<char>(k.data(), static_cast<unsigned>(k.size())), 2, &kana,
                                            &braille, info);
        EXPECT_EQ(layerText(m, p, 1), std::string(kana.data(), kana.length()));
        EXPECT_EQ(layerText(m, p, 2), std::string(braille.data(), braille.length()));
    }

};


const PageLine kCoverLines[18] = {
    {"-", "", "-", "-", "-"},
    {"-", "", "-", "-", "-"},
    {"hr", "", "-", "-", "-"},
    {"center", "93 5F 8E 9A 82 CC 96 7B", "-", "-", "-"}, // title
    {"center", "95 9B 91 E8", "-", "-", "-"},             // subtitle
    {"center", "91 E6 32 94 C5", "-", "-", "-"},          // version
    {"hr", "", "-", "-", "-"},
    {"center", "91 E6 31 8A AA", "-", "-", "-"},          // book number title
    {"center", "91 53 33 8A AA", "-", "-", "-"},          // total books title
    {"center", "32 30 32 36 94 4E", "-", "-", "-"},       // date
    {"center", "8E 52 93 63", "-", "-", "-"},             // creator
    {"center", "8A C4 8F 43", "-", "-", "-"},             // contributor
    {"center", "8F 6F 94 C5 8E D0", "-", "-", "-"},       // publisher
    {"hr", "", "-", "-", "-"},
    {"center", "93 5F 96 F3 89 EF", "-", "-", "-"},       // transcribing group
    {"center", "96 F3 8E D2", "-", "-", "-"},             // transcriber
    {"-", "", "-", "-", "-"},
    {"-", "", "-", "-", "-"},
};

const PageLine kImprintLines[12] = {
    {"center", "89 9C 95 74", "yes", "-", "-"},                       // 奥付
    {"-", "93 5F 8E 9A 82 CC 96 7B", "-", "2", "-"},                  // title
    {"-", "8F 89 94 C5", "-", "2", "-"},                              // edition date
    {"-", "92 98 8E D2 20 8E 52 93 63", "-", "2", "-"},               // 著者 creator
    {"-", "94 AD 8D 73 8F 8A 20 8F 6F 94 C5 8E D0", "-", "2", "-"},   // 発行所 publisher
    {"-", "93 8C 8B 9E", "-", "2", "-"},                              // publisher's address
    {"hr", "", "-", "11", "11"},
    {"-", "32 30 32 35 94 4E", "-", "2", "-"},                        // transcription date
    {"-", "93 5F 96 F3 89 EF", "-", "2", "-"},                        // transcribing group
    {"-", "91 E5 8D E3", "-", "2", "-"},                              // its address
    {"-", "96 F3 8E D2", "-", "2", "-"},                              // transcriber
    {"-", "8D 5A 90 B3 8E D2", "-", "2", "-"},                        // reviser
};

} // namespace

TEST_F(DocumentCoverTest, TheCoverTableFromTheProperties) {
    EditingSession s(coverDoc(kFull), translator);
    DocumentModel& m = *s.document().model();
    // Kept to show later that the run inserts before this very element and does not rebuild it.
    KBL::Element* body = m.firstPara();
    EXPECT_TRUE(s.document().makeCover(false));
    EXPECT_EQ(s.coverDialog.asked, 1);
    EXPECT_FALSE(s.coverDialog.lastExists);
    EXPECT_TRUE(s.coverDialog.lastKind == CoverPageKind::Cover);
    ASSERT_EQ(s.coverDialog.shown.size(), 33u);
    EXPECT_EQ(hexBytes(s.coverDialog.shown[0]), "93 5F 8E 9A 82 CC 96 7B") << "the dialog shows the properties";
    // The reviser is not a line of the cover, yet the cover's dialog is given that value too.
    EXPECT_EQ(hexBytes(s.coverDialog.shown[29]), "8D 5A 90 B3 8E D2");
    std::vector<KBL::Element*> paras = bodyParas(m);
    // 18 cover lines and the two body paragraphs.
    ASSERT_EQ(paras.size(), 20u);
    for (int i = 0; i < 18; ++i)
        expectLine(m, paras[i], kCoverLines[i], "cover", i);
    EXPECT_FALSE(layerText(m, paras[3], 1).empty()) << "the title is translated";
    EXPECT_FALSE(layerText(m, paras[3], 2).empty());
    EXPECT_EQ(paras[18], body);
    EXPECT_EQ(attrOf(m, body, ModelName::newpage), "yes") << "the body starts on a new page";
    EXPECT_EQ(attrOf(m, paras[19], ModelName::newpage), "-");
    // The page-specific head moved one page on; a head that shows nothing
    // stands on the cover's page.
    std::vector<KBL::Element*> heads = uniqHeads(m);
    // The document had one page-specific head at offset 2. The run adds a head at offset 0 that
    // has no show attribute, and moves the old one to 3 in all three layers.
    ASSERT_EQ(heads.size(), 2u);
    for (int l = 0; l < 3; ++l) {
        EXPECT_EQ(attrOf(m, m.layerElement(heads[0], l), ModelName::offset), "0") << l;
        EXPECT_EQ(attrOf(m, m.layerElement(heads[0], l), ModelName::repetition), "1") << l;
        EXPECT_EQ(attrOf(m, m.layerElement(heads[0], l), ModelName::show), "-") << l;
        EXPECT_EQ(attrOf(m, m.layerElement(heads[1], l), ModelName::offset), "3") << l;
        EXPECT_EQ(attrOf(m, m.layerElement(heads[1], l), ModelName::show), "yes") << l;
    }
    EXPECT_TRUE(m.isModified());
    EXPECT_EQ(m.begMp(0).para, paras[0]) << "the caret at the top";
    EXPECT_GE(s.view.refreshes, 1);
}

TEST_F(DocumentCoverTest, TheImprintTableFromTheProperties) {
    EditingSession s(coverDoc(kFull), translator);
    DocumentModel& m = *s.document().model();
    // The imprint goes after this paragraph, which must stay in place as paras[1].
    KBL::Element* last = m.lastPara();
    EXPECT_TRUE(s.document().makeImprint(false));
    EXPECT_TRUE(s.coverDialog.lastKind == CoverPageKind::Imprint);
    std::vector<KBL::Element*> paras = bodyParas(m);
    ASSERT_EQ(paras.size(), 14u);
    EXPECT_EQ(paras[1], last);
    EXPECT_FALSE(layerText(m, paras[3], 2).empty()) << "the title is translated";
    for (int i = 0; i < 12; ++i)
        expectLine(m, paras[2 + i], kImprintLines[i], "imprint", i);
    EXPECT_EQ(m.begMp(0).para, paras[13]) << "the caret on the last paragraph";
    // The imprint follows the body and moves no page of it, so no hidden head is added and no
    // offset changes.
    EXPECT_EQ(uniqHeads(m).size(), 1u) << "the running heads stay";
}

TEST_F(DocumentCoverTest, ChoicesLeaveOutTheirLines) {
    struct Case {
        const char* note;
        CoverPageKind kind;
        // Choices are numbered within their kind: the same number means different lines on a cover
        // and on an imprint.
        std::vector<int> off; // choices turned off
        std::vector<int> lines; // the 0-based table lines written
    };
    const Case cases[] = {
        {"cover, all off: empty lines and rules", CoverPageKind::Cover, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
         {0, 1, 2, 6, 13, 16, 17}},
        {"cover without subtitle and transcriber", CoverPageKind::Cover, {1, 10},
         {0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17}},
        {"imprint, all off: heading and rule", CoverPageKind::Imprint, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 6}},
        {"imprint without creator and reviser", CoverPageKind::Imprint, {2, 9}, {0, 1, 2, 4, 5, 6, 7, 8, 9, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        EditingSession s(coverDoc(kFull), translator);
        for (int i : c.off)
            s.coverDialog.answer.choices[i] = false;
        DocumentModel& m = *s.document().model();
        bool cover = c.kind == CoverPageKind::Cover;
        EXPECT_TRUE(cover ? s.document().makeCover(false) : s.document().makeImprint(false));
        std::vector<KBL::Element*> made = tagged(m, cover ? "cover" : "imprint");
        ASSERT_EQ(made.size(), c.lines.size());
        // c.lines maps the i-th paragraph made to its row in the full table, so a line left out
        // shifts the paragraphs but not the rows they are compared with.
        for (size_t i = 0; i < made.size(); ++i)
            expectLine(m, made[i], (cover ? kCoverLines : kImprintLines)[c.lines[i]], cover ? "cover" : "imprint",
                       c.lines[i]);
        if (!cover) {
            EXPECT_EQ(attrOf(m, made[0], ModelName::newpage), "yes") << "the heading starts a page";
        }
    }
}

TEST_F(DocumentCoverTest, RunningTwiceLeavesOnePage) {
    EditingSession s(coverDoc(kFull), translator);
    DocumentModel& m = *s.document().model();
    KBL::Element* body = m.firstPara();
    ASSERT_TRUE(s.document().makeCover(false));
    s.coverDialog.answer.choices[0] = false; // the second cover without title
    ASSERT_TRUE(s.document().makeCover(false));
    EXPECT_TRUE(s.coverDialog.lastExists);
    std::vector<KBL::Element*> cover = tagged(m, "cover");
    // Without the title one of the 18 lines is gone; the old cover's 18 must be gone too, or the
    // tag would find 35.
    ASSERT_EQ(cover.size(), 17u);
    // Position 3 held the title on the first cover and now holds the subtitle.
    EXPECT_EQ(hexBytes(layerText(m, cover[3], 0)), "95 9B 91 E8") << "the new cover's lines";
    EXPECT_EQ(m.nextPara(cover.back()), body);
    // Replacing a cover removes the old one first, and that must not cost the body its new-page
    // mark.
    EXPECT_EQ(attrOf(m, body, ModelName::newpage), "yes");
    std::vector<KBL::Element*> heads = uniqHeads(m);
    ASSERT_EQ(heads.size(), 2u) << "the hidden head is made once";
    // The offset went from 2 to 3 with the first cover; a second shift would give 4.
    EXPECT_EQ(attrOf(m, m.textLayerElement(heads[1]), ModelName::offset), "3") << "shifted once";

    // The answer object persists between runs, and choice 0 is the title on the imprint as well,
    // so it is turned back on to get all 12 lines.
    s.coverDialog.answer.choices[0] = true;
    ASSERT_TRUE(s.document().makeImprint(false));
    ASSERT_TRUE(s.document().makeImprint(false));
    EXPECT_EQ(tagged(m, "imprint").size(), 12u);
    EXPECT_EQ(bodyParas(m).size(), 17u + 2u + 12u);
    EXPECT_EQ(attrOf(m, m.lastPara(), ModelName::tag), "imprint");
}

TEST_F(DocumentCoverTest, DeletingRemovesExactlyItsParagraphs) {
    EditingSession s(coverDoc(kFull), translator);
    DocumentModel& m = *s.document().model();
    ASSERT_TRUE(s.document().makeCover(false));
    ASSERT_TRUE(s.document().makeImprint(false));
    // Paragraphs the user put between the generated lines are kept.
    KBL::Element* inCover = s.document().editor(0)->insertParagraph(tagged(m, "cover")[5], true, KBL::TString<char>("c"));
    KBL::Element* inImprint =
        s.document().editor(0)->insertParagraph(tagged(m, "imprint")[3], true, KBL::TString<char>("i"));
    // The body paragraph is found by its id, since the cover and the inserted paragraph have moved
    // its position.
    KBL::Element* body = nullptr;
    for (KBL::Element* p : bodyParas(m))
        if (attrOf(m, p, ModelName::id) == "1")
            body = p;
    ASSERT_TRUE(body);
    s.coverDialog.answer.remove = true;
    ASSERT_TRUE(s.document().makeCover(false));
    ASSERT_TRUE(s.document().makeImprint(false));
    std::vector<KBL::Element*> left = bodyParas(m);
    // What is left is the two inserted paragraphs around the two original ones.
    ASSERT_EQ(left.size(), 4u);
    EXPECT_EQ(left[0], inCover);
    EXPECT_EQ(left[1], body);
    EXPECT_EQ(attrOf(m, left[2], ModelName::id), "2");
    EXPECT_EQ(left[3], inImprint);
    EXPECT_EQ(attrOf(m, body, ModelName::newpage), "-") << "the new-page mark goes with the cover";
    // Making the cover had added the hidden head, and it stays when the cover goes.
    EXPECT_EQ(uniqHeads(m).size(), 2u) << "deleting leaves the running heads";
    // Deleting what is not there changes nothing, not even a new-page mark
    // of the user's.
    m.setNewPage(left[0], true);
    const std::string now = s.treeDump();
    int asked = s.coverDialog.asked;
    ASSERT_TRUE(s.document().makeImprint(false));
    ASSERT_TRUE(s.document().makeCover(false));
    // The dialog is still shown both times, so the unchanged tree comes from finding nothing to
    // remove, not from leaving early.
    EXPECT_EQ(s.coverDialog.asked, asked + 2);
    EXPECT_EQ(s.treeDump(), now);
}

TEST_F(DocumentCoverTest, EachRunIsOneUndoStep) {
    struct Case { const char* note; const char* prepare; bool cover; bool twice; bool remove; };
    const Case cases[] = {
        {"a first cover", "", true, false, false},
        {"a second cover", "cover", true, true, false},
        {"deleting a cover", "cover", true, false, true},
        {"an imprint", "", false, false, false},
        {"a second imprint", "imprint", false, true, false},
        {"deleting an imprint", "imprint", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        // The extra paragraph stands second in the body and takes the typing below, giving an edit
        // older than the run.
        EditingSession s(coverDoc(kFull, "<para id=\"3\"><k>か</k><h>か</h><b>*</b></para>"), translator);
        ASSERT_TRUE(s.run("caret 1 0\ntype な\n")) << s.error();
        if (std::string(c.prepare) == "cover") {
            ASSERT_TRUE(s.document().makeCover(false));
        }
        if (std::string(c.prepare) == "imprint") {
            ASSERT_TRUE(s.document().makeImprint(false));
        }
        const std::string before = s.treeDump();
        s.coverDialog.answer.remove = c.remove;
        // A second run with the same choices could give an equal tree; dropping one line makes the
        // change visible to the comparison after it.
        if (c.twice)
            s.coverDialog.answer.choices[4] = false;
        ASSERT_TRUE(c.cover ? s.document().makeCover(false) : s.document().makeImprint(false));
        ASSERT_NE(s.treeDump(), before);
        // A second run both removes the old page and writes the new one, yet a single undo must
        // restore the old page and not stop halfway.
        ASSERT_TRUE(s.undo.undo());
        EXPECT_EQ(s.treeDump(), before) << "one step takes the whole run back";
        // The typed paragraph is number 1 in the body, or 19 when the prepared cover's 18 lines
        // stand before it again.
        EXPECT_EQ(layerText(*s.document().model(), bodyParas(*s.document().model())[c.prepare[0] == 'c' ? 19 : 1], 0),
                  sjisOf("なか"))
            << "the edit before it stays";
    }
}

TEST_F(DocumentCoverTest, CancelAndReadOnly) {
    EditingSession s(coverDoc(kFull), translator);
    DocumentModel& m = *s.document().model();
    const std::string before = s.treeDump();
    s.coverDialog.answer.cancelled = true;
    EXPECT_TRUE(s.document().makeCover(false)) << "a cancelled run still answers true";
    EXPECT_TRUE(s.document().makeImprint(false));
    EXPECT_EQ(s.treeDump(), before);
    EXPECT_FALSE(m.isModified());
    // A cancelled run leaves no mark in the undo history, so the user has no empty step to take
    // back.
    EXPECT_EQ(s.undo.marks, 0);
    // With true the call only answers whether the command is possible: the count of dialogs
    // checked below stays at 2, and the tree stays as it was.
    EXPECT_TRUE(s.document().makeCover(true));
    // Set after the cancelled runs, so the same session shows both answers.
    m.fileFormat().readOnly = 1;
    s.coverDialog.answer.cancelled = false;
    EXPECT_FALSE(s.document().makeCover(true));
    EXPECT_FALSE(s.document().makeImprint(true));
    EXPECT_FALSE(s.document().makeCover(false));
    EXPECT_FALSE(s.document().makeImprint(false));
    EXPECT_EQ(s.coverDialog.asked, 2) << "a read-only document is not asked about";
    EXPECT_EQ(s.treeDump(), before);
}

TEST_F(DocumentCoverTest, PropertyValuesAtTheEdges) {
    std::string longTitle;
    // 80 characters, which is 160 bytes in Shift_JIS and 240 in UTF-8.
    for (int i = 0; i < 40; ++i)
        longTitle += "点字";
    struct Case {
        const char* note;
        std::string title;   // UTF-8
        std::string creator; // UTF-8
        const char* titleHex;
        const char* imprintCreatorHex;
    };
    // Both characters ending in 0x5C are tried at the start and the end of a value; taken byte by
    // byte, that trail byte would read as a backslash. An empty creator still leaves its label and
    // blank on the imprint.
    const Case cases[] = {
        {"empty values still give their lines", "", "", "", "92 98 8E D2 20"},
        {"trail byte 0x5C kept whole", "表示ソ", "ソ表", "95 5C 8E A6 83 5C", "92 98 8E D2 20 83 5C 95 5C"},
        {"a value longer than a braille line", longTitle, "山田", nullptr, "92 98 8E D2 20 8E 52 93 63"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        Properties props = kFull;
        props["dc:title"] = c.title;
        props["dc:creator"] = c.creator;
        std::unique_ptr<DocumentModel> model = makeModel(coverDoc(props), &EngineModelParts::instance());
        ASSERT_TRUE(model);
        EditingSession s(std::move(model), translator);
        DocumentModel& m = *s.document().model();
        ASSERT_TRUE(s.document().makeCover(false));
        ASSERT_TRUE(s.document().makeImprint(false));
        std::vector<KBL::Element*> cover = tagged(m, "cover");
        std::vector<KBL::Element*> imprint = tagged(m, "imprint");
        ASSERT_EQ(cover.size(), 18u);
        ASSERT_EQ(imprint.size(), 12u);
        const std::string title = layerText(m, cover[3], 0);
        EXPECT_EQ(title, sjisOf(c.title));
        // The long title has no hex literal; the comparison with the converted source above covers
        // it.
        if (c.titleHex) {
            EXPECT_EQ(hexBytes(title), c.titleHex);
        }
        EXPECT_EQ(layerText(m, imprint[1], 0), title);
        EXPECT_EQ(hexBytes(layerText(m, imprint[3], 0)), c.imprintCreatorHex);
        // A copy of the table's title line, so style and the other attributes are still checked
        // while only the text differs.
        PageLine want = kCoverLines[3];
        // Must outlive the expectLine call, because want.hex points into this string.
        const std::string hex = hexBytes(title);
        want.hex = hex.c_str();
        expectLine(m, cover[3], want, "cover", 3);
        // The UTF-8 length picks out the long title; the other titles here have 9 bytes at most.
        if (c.title.size() > 100) {
            EXPECT_GT(layerText(m, cover[3], 2).size(), 32u) << "longer than a braille line";
        }
    }
}

TEST_F(DocumentCoverTest, TheActiveEditorComesOffTheRunningHeadFirst) {
    // With cursor moves recorded, the history shows where the run moved the
    // active editor's cursor: "1xL" a cursor move of layer L, "2" a
    // paragraph edit, "7" a mark.
    struct Case {
        const char* note;
        int layer;
        const char* where;
        const char* steps;
    };
    // The expected steps start and end with a mark. With the cursor on a head, a move in the
    // active layer comes before the first paragraph edit; in the body case that move is missing.
    // The later move 1x0, in the text layer, is there in every case.
    const Case cases[] = {
        {"the text cursor on a head", 0, "key Ctrl+0\n", "7 1x0 2 2 1x0 2 2 7"},
        {"the braille cursor on a head", 2, "key Ctrl+0\n", "7 1x2 2 2 1x0 2 2 7"},
        {"the kana cursor on a head", 1, "key Ctrl+0\n", "7 1x1 2 2 1x0 2 2 7"},
        {"a cursor in the body stays", 2, "", "7 2 2 1x0 2 2 7"},
    };
    for (const Case& c : cases) {
        EditingSession s(coverDoc(kFull), translator, true);
        ASSERT_TRUE(s.run("layer " + std::to_string(c.layer) + "\ncaret 0 0\n" + c.where)) << c.note << s.error();
        EXPECT_EQ(s.document().activeLayer(), c.layer) << c.note;
        // Confirms the starting place before the run: H for a running head, B for the body.
        // Without this, a key that failed to move the cursor would go unnoticed.
        EXPECT_EQ(selectionOf(s, c.layer)[0], *c.where ? 'H' : 'B') << c.note;
        // Turned on only after the session commands, so the moves that brought the cursor to its
        // place are not recorded.
        s.settings.undoCursorSelect = true;
        DocumentModel& m = *s.document().model();
        UndoHistory* h = m.undoHistory();
        const unsigned before = h->count();
        ASSERT_TRUE(s.document().makeCover(false)) << c.note;
        std::string steps;
        // Transactions are numbered from 1, so the run's own are those after the old count up to
        // and including the new one.
        for (unsigned i = before + 1; i <= h->count(); ++i) {
            UndoRecord r(&m, h->transactionAt(i));
            steps += (steps.empty() ? "" : " ") + std::to_string(r.kind());
            // Only a cursor move is asked for its layer; the other kinds are shown by their number
            // alone.
            if (r.kind() == UndoHistory::KindSelection)
                steps += "x" + std::to_string(r.selectionLayer(false));
        }
        EXPECT_EQ(steps, c.steps) << c.note;
        // Whichever layer was active and wherever its cursor began, it ends at offset 0 of the
        // first body paragraph, which is now the cover's first line.
        EXPECT_EQ(selectionOf(s, c.layer), "B0:0") << c.note << ": at the top of the cover at last";
    }
}
