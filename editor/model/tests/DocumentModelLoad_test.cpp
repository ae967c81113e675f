/*
 * Loads sample files through DocumentModel::load and checks the result code and the model that
 * comes out. Files of versions 1.0 and 2.0 must end in the 3.0 structure, with missing properties,
 * styles, ids and layer texts filled in. One test takes the same files through the loading steps
 * one at a time and demands an identical tree, numbers and candidate records. The last tests cover
 * ids at the top of their range and page sizes that are refused.
 */
#include "editor/model/tree/DocumentModel.h"
#include "editor/model/tree/CandidateIndexInfo.h"
#include "editor/model/tree/ParaNodeExt.h"
#include "editor/model/tree/ParaStyle.h"
#include "editor/model/files/SeamFileFlow.h"

#include "editor/model/tests/FileTestSupport.h"
#include "editor/model/tests/NativeFileTestSupport.h"
#include "editor/model/layout/LayerFormatter.h"
#include "editor/testsupport/HexBytes.h"
#include "editor/testsupport/ModelFixture.h"
#include "editor/testsupport/TestData.h"
#include "editor/testsupport/TreeDump.h"

#include "kbl/base/NodeIterator.h"
#include "kbl/base/XMLParser.h"
#include "kbl/base/XMLReader.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <set>
#include <string>
#include <vector>

namespace {

// Expected results: 0 for a loaded file, 1 for one that cannot be opened, 2 for malformed or
// incomplete content and 4 for an old beta format.
struct LoadCase {
    const char* file;
    int result;
    const char* note;
};

const LoadCase kLoadCases[] = {
    {"full30.vrf3", 0, "version 3.0 with everything the format has"},
    {"minimal30.vrf3", 0, "no properties, styles or ids"},
    {"full20.vrf2", 0, "version 2.0"},
    {"full10.vrf", 0, "version 1.0"},
    {"dtd10_ver20.vrf2", 0, "2.0 under the 1.0 identifier and document type name"},
    {"ver_mismatch.vrf3", 0, "3.0 identifier with ver 2.0: taken as it stands"},
    {"utf8.vrf3", 0, "declared and stored as UTF-8"},
    {"beta_v5beta.vrf3", 4, "root marked v5beta"},
    {"beta_sysid.vrf2", 4, "identifier vorel2.dtd"},
    {"beta_doctype.vrf2", 4, "2.0 identifier with the document type vorel"},
    {"malformed.vrf3", 2, "an attribute value never closed"},
    {"truncated.vrf3", 2, "cut off in the middle"},
    {"missing_info.vrf3", 2, "no info"},
    {"missing_body.vrf3", 2, "no body"},
    {"missing_header.vrf3", 2, "no header"},
    {"missing_footer.vrf3", 2, "no footer"},
    {"missing_undo.vrf3", 2, "no undo"},
    {"v10_missing_body.vrf", 2, "1.0 without body"},
    {"v10_missing_info.vrf", 2, "1.0 without info"},
    {"v10_missing_runninghead.vrf", 2, "1.0 braille layer without its running head"},
    {"no_such_file.vrf3", 1, "cannot be opened"},
};

// A set drops repeated names, so its size matches the number of definitions only when no style is
// defined twice.
std::set<std::string> styleNames(DocumentModel& m) {
    std::set<std::string> names;
    for (KBL::Element* p = firstChildElement(m.defStyleElement(), m.name(ModelName::para)); p; p = m.nextPara(p))
        names.insert(attr(p, "style"));
    return names;
}

TEST(DocumentModelLoad, ResultCodesAndTheCompletedModel) {
    for (const LoadCase& c : kLoadCases) {
        SCOPED_TRACE(c.note);
        auto m = newModel();
        // A wrong code ends the whole test here, since the checks that follow need a model that
        // loaded.
        ASSERT_EQ(c.result, m->load(testDataFile(c.file), nullptr)) << c.file;
        // For a refused file the code is all there is to check.
        if (c.result != 0)
            continue;
        // Loading adds properties, styles and ids to the tree, yet that must not count as a change
        // by the user.
        EXPECT_FALSE(m->isModified());
        // The count is the same for a file that has no properties at all: the loader adds those
        // missing.
        EXPECT_EQ(33, countChildren(m->propertyElement(), "para"));
        for (int i = 0; i < 33; ++i)
            EXPECT_NE(nullptr, m->findPropertyPara(i)) << DocumentModel::propertyName(i);
        EXPECT_EQ(12, countChildren(m->defStyleElement(), "para"));
        EXPECT_EQ(12u, styleNames(*m).size());

        // Every paragraph of every container has its own number.
        std::set<unsigned> ids;
        unsigned paras = 0;
        // Numbers are unique across the four containers together, not just within each, so one set
        // collects them all.
        for (KBL::Element* c2 : {m->bodyElement(), m->headerElement(), m->footerElement(), m->defStyleElement()})
            for (KBL::Element* p = firstChildElement(c2, m->name(ModelName::para)); p; p = m->nextPara(p)) {
                ++paras;
                unsigned id = m->paraId(p);
                EXPECT_NE(0u, id);
                EXPECT_TRUE(ids.insert(id).second) << "duplicate id " << id;
                EXPECT_NE(nullptr, ParaNodeExt::of(p));
            }
        EXPECT_EQ(paras, ids.size());
        // The set is sorted, so its last element is the largest id in use. The model's last number
        // may lie above it but never below, or the next paragraph could repeat an id.
        EXPECT_GE(m->lastParaId(), *ids.rbegin());

        KBL::Element* first = m->firstPara();
        for (int layer = 0; layer < 3; ++layer) {
            const Mp& caret = m->begMp(layer);
            // Asserted rather than expected, because the lines below follow the pointer.
            ASSERT_EQ(PT_NORMAL, caret.ptype) << "layer " << layer;
            ASSERT_NE(nullptr, caret.bp);
            // After loading, each layer's caret stands at the very start of the first paragraph's
            // text, and the other end of the selection is unset.
            EXPECT_EQ(firstTextChild(m->layerElement(first, layer)), caret.bp->node);
            EXPECT_EQ(0u, caret.bp->offset);
            EXPECT_EQ(PT_NONE, m->endMp(layer).ptype);
        }
        // No line-feed texts between elements survive.
        KBL::NodeIterator it(m->rootElement());
        while (KBL::Node* n = it.next()) {
            if (n->getNodeType() == KBL::Node::TEXT_NODE) {
                EXPECT_NE("\n", str(&n->getNodeValue()));
            }
        }
    }
}

// What a file must look like after loading: its system identifier, document type name and ver
// attribute.
struct VersionCase {
    const char* file;
    const char* systemId;
    const char* doctype;
    const char* ver;
};

// Just one row keeps another ver. Its identifier says 3.0 and its ver 2.0, a pair for which
// detectVersion answers 0, so no upgrade runs and the attribute stays as it was.
const VersionCase kVersionCases[] = {
    {"full30.vrf3", "vorel-3.0.dtd", "doc", "3.0"},
    {"full20.vrf2", "vorel-3.0.dtd", "doc", "3.0"},
    {"full10.vrf", "vorel-3.0.dtd", "doc", "3.0"},
    {"dtd10_ver20.vrf2", "vorel-3.0.dtd", "doc", "3.0"},
    {"ver_mismatch.vrf3", "vorel-3.0.dtd", "doc", "2.0"},
};

TEST(DocumentModelLoad, EveryVersionEndsAsVersionThree) {
    for (const VersionCase& c : kVersionCases) {
        auto m = newModel();
        ASSERT_EQ(0, m->load(testDataFile(c.file), nullptr)) << c.file;
        EXPECT_EQ(c.systemId, systemId(m->dom())) << c.file;
        EXPECT_EQ(c.doctype, doctypeName(m->dom())) << c.file;
        EXPECT_EQ(c.ver, attr(m->rootElement(), "ver")) << c.file;
    }
}

// Identifier and ver must agree, otherwise the answer is 0. The exception is the 1.0 identifier
// with ver 2.0, which counts as version 2.
TEST(DocumentModelLoad, DetectVersionCombinesIdentifierAndVer) {
    struct Case {
        const char* id;
        const char* ver;
        int version;
        // The identifier after the call, because detection can change the document: "vorel.dtd"
        // with ver 2.0 is rewritten to "vorel-2.0.dtd", while the other rows keep theirs.
        const char* idAfter;
    };
    const Case cases[] = {
        {"vorel-3.0.dtd", "3.0", 3, "vorel-3.0.dtd"}, {"vorel-2.0.dtd", "2.0", 2, "vorel-2.0.dtd"},
        {"vorel.dtd", "1.0", 1, "vorel.dtd"},         {"vorel.dtd", "2.0", 2, "vorel-2.0.dtd"},
        {"vorel-3.0.dtd", "2.0", 0, "vorel-3.0.dtd"}, {"vorel-2.0.dtd", "3.0", 0, "vorel-2.0.dtd"},
        {"other.dtd", "3.0", 0, "other.dtd"},         {"vorel.dtd", "", 0, "vorel.dtd"},
    };
    for (const Case& c : cases) {
        // An empty ver leaves the attribute out altogether. The body of the document can be bare,
        // since the answer depends on the identifier and the root's ver.
        std::string xml = std::string("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<!DOCTYPE doc SYSTEM \"") + c.id +
                          "\">\n<doc" + (*c.ver ? std::string(" ver=\"") + c.ver + "\"" : std::string()) +
                          "><info/><body/></doc>";
        auto m = newModel();
        m->setDom(parseXmlText(xml));
        ASSERT_NE(nullptr, m->dom());
        EXPECT_EQ(c.version, m->detectVersion()) << c.id << " " << c.ver;
        EXPECT_EQ(c.idAfter, systemId(m->dom())) << c.id << " " << c.ver;
    }
}

// The upgrade gathers each layer's running lines into one global paragraph in the header and one
// in the footer. Settings that were kept per layer move to the body or to the paragraph, and are
// removed from where they stood.
TEST(DocumentModelLoad, VersionOneUpgrade) {
    auto m = newModel();
    ASSERT_EQ(0, m->load(testDataFile("full10.vrf"), nullptr));
    KBL::Element* root = m->rootElement();
    // header, footer, body in this order.
    KBL::Element* header = m->headerElement();
    KBL::Element* footer = m->footerElement();
    ASSERT_NE(nullptr, header);
    ASSERT_NE(nullptr, footer);
    // They are direct neighbours, without even a text node between them.
    EXPECT_EQ(footer, header->getNextSibling());
    EXPECT_EQ(m->bodyElement(), footer->getNextSibling());
    EXPECT_EQ(root, header->getParentNode());

    KBL::Element* head = m->globalHFPara(true);
    ASSERT_NE(nullptr, head);
    EXPECT_EQ("global", attr(head, "page"));
    EXPECT_EQ("left", attr(m->textLayerElement(head), "pagenum"));
    EXPECT_EQ("yes", attr(m->textLayerElement(head), "show"));
    // Texts are held in code page 932, so the expected value is given as bytes.
    EXPECT_EQ(fromHex("96 7B 82 CC 91 E8"), nodeText(m->textLayerElement(head))); // 本の題
    EXPECT_EQ("HON", nodeText(m->brailleLayerElement(head)));
    KBL::Element* foot = m->globalHFPara(false);
    ASSERT_NE(nullptr, foot);
    EXPECT_EQ("(none)", attr(m->brailleLayerElement(foot), "pagenum")) << "an old line without pagenum keeps none";
    EXPECT_EQ("(none)", attr(m->brailleLayerElement(foot), "show"));
    EXPECT_EQ("yes", attr(m->kanaLayerElement(foot), "show"));

    // plines: the shown running lines count again.
    EXPECT_EQ("59", attr(m->textInfoElement(), "plines")) << "head shown, foot not";
    EXPECT_EQ("60", attr(m->kanaInfoElement(), "plines")) << "both shown";
    EXPECT_EQ("21", attr(m->brailleInfoElement(), "plines")) << "head shown, foot not";
    for (int layer = 0; layer < 3; ++layer) {
        KBL::Element* info = m->layerInfoElement(layer);
        for (const char* gone : {"startpage", "tab", "pind", "lhind", "lbind"})
            EXPECT_EQ("(none)", attr(info, gone)) << gone;
        EXPECT_EQ(nullptr, childElement(info, "header"));
        EXPECT_EQ(nullptr, childElement(info, "footer"));
    }
    // Settings that still belong to a single layer, such as this one, stay in its info element.
    EXPECT_EQ("30", attr(m->textInfoElement(), "fold1"));
    // The document now has one start page and one tab width, and they come from different layers'
    // info elements.
    EXPECT_EQ("5", attr(m->bodyElement(), "startpage")) << "from binfo";
    EXPECT_EQ("4", attr(m->bodyElement(), "tab")) << "from kinfo";
    // The defaults must be read after the upgrade, since only then does the body have the tab.
    EXPECT_EQ(4, m->docDefaults().tab);

    KBL::Element* p1 = m->firstPara();
    KBL::Element* p2 = m->nextPara(p1);
    KBL::Element* p3 = m->nextPara(p2);
    EXPECT_EQ("2", attr(p1, "pind")) << "b pind 2 without lhind";
    EXPECT_EQ("(none)", attr(p1, "tab")) << "tab of k alone is dropped";
    // The paragraph's indent is the sum of two old values, 2 + 3 = 5, while lhind is kept beside
    // it unchanged.
    EXPECT_EQ("5", attr(p2, "pind")) << "b pind 2 plus lhind 3";
    EXPECT_EQ("3", attr(p2, "lhind"));
    EXPECT_EQ("1", attr(p2, "lbind"));
    EXPECT_EQ("4", attr(p2, "tab"));
    EXPECT_EQ("yes", attr(p2, "newpage"));
    EXPECT_EQ("m1", attr(p2, "marker"));
    // The value is kept as text, leading zeros included.
    EXPECT_EQ("001", attr(m->brailleLayerElement(p2), "ekp"));
    EXPECT_EQ("(none)", attr(p3, "pind"));
    EXPECT_EQ("yes", attr(m->kanaLayerElement(p3), "src"));
    // No old paragraph setting may remain on a layer once the paragraph element has it.
    for (KBL::Element* p : {p1, p2, p3})
        for (int layer = 0; layer < 3; ++layer)
            for (const char* gone : {"pind", "lhind", "lbind", "tab", "newpage"})
                EXPECT_EQ("(none)", attr(m->layerElement(p, layer), gone)) << gone;
    EXPECT_EQ("0", attr(m->undoInfoElement(), "ptr"));
}

TEST(DocumentModelLoad, VersionTwoUpgradeKeepsEverything) {
    auto m = newModel();
    ASSERT_EQ(0, m->load(testDataFile("full20.vrf2"), nullptr));
    // The undo position comes through from the file, unlike after the version 1 upgrade, which
    // ends at 0.
    EXPECT_EQ("3", attr(m->undoInfoElement(), "ptr"));
    EXPECT_EQ(fromHex("93 5F 8E 9A 82 CC 96 7B 81 60 95 5C 8E 86"), str(m->propertyValue(0))); // 点字の本～表紙
    EXPECT_EQ("h2", attr(m->firstPara(), "style"));
    EXPECT_EQ("3", attr(m->bodyElement(), "lang"));
    EXPECT_EQ(3, m->docDefaults().lang);
    // The style definitions the file lacks are added with their defaults.
    EXPECT_NE(nullptr, m->findDefStylePara(ParaStyle::Index));
    // The indent is checked twice, in the tree and in the style object read from it, because the
    // two must agree.
    EXPECT_EQ("2", attr(m->findDefStylePara(ParaStyle::H1), "pind"));
    EXPECT_EQ(2, m->paraStyle(ParaStyle::H1)->pind);
}

TEST(DocumentModelLoad, VersionThreeContentSurvives) {
    auto m = newModel();
    ASSERT_EQ(0, m->load(testDataFile("full30.vrf3"), nullptr));
    KBL::Element* p3 = m->nextPara(m->nextPara(m->firstPara()));
    ASSERT_NE(nullptr, p3);
    // The literal is split because D, E and F are hex digits and would otherwise be read as part
    // of the \x0B escape. The vertical tab itself must survive; only line ends are dropped from
    // the text.
    EXPECT_EQ("ABC\x0B" "DEF", nodeText(m->brailleLayerElement(p3)));
    KBL::Element* ruby = childElement(m->textLayerElement(p3), "ruby");
    ASSERT_NE(nullptr, ruby);
    EXPECT_EQ(fromHex("93 73"), nodeText(ruby)); // 都
    KBL::Element* p2 = m->nextPara(m->firstPara());
    ParaNodeExt* ext = ParaNodeExt::of(p2);
    ASSERT_NE(nullptr, ext);
    // The attributes on the layers and the record in the extension exist side by side, so both are
    // checked.
    EXPECT_NE(nullptr, ext->candidateInfo()) << "the record of the candidate attributes";
    EXPECT_EQ("100", attr(m->brailleLayerElement(p2), "ekp"));
    // The style definitions of the file are the model's defaults now.
    EXPECT_EQ(2, m->paraStyle(ParaStyle::H1)->pind);
    EXPECT_EQ(2, m->paraStyle(ParaStyle::Index)->startnum);
    EXPECT_EQ(fromHex("91 E8"), str(&m->paraStyle(ParaStyle::Title)->intro)); // 題
    // The paragraph without id got a number above every other one.
    KBL::Element* last = m->lastPara();
    EXPECT_GT(m->paraId(last), 42u);
    // An empty layer gained its text node.
    EXPECT_NE(nullptr, firstTextChild(m->kanaLayerElement(last)));
}

TEST(DocumentModelLoad, TextDeclaredAsUtf8IsHeldAndDeclaredAsCodePage932) {
    auto m = newModel();
    ASSERT_EQ(0, m->load(testDataFile("utf8.vrf3"), nullptr));
    EXPECT_EQ(fromHex("96 7B 95 B6 81 60 95 5C"), nodeText(m->textLayerElement(m->firstPara()))); // 本文～表
    std::string dump = dumpTree(m->dom());
    // The old encoding name must be gone from the whole dump, not just joined by the new one. On
    // failure the message shows the beginning of the dump.
    EXPECT_EQ(std::string::npos, dump.find("UTF-8"));
    EXPECT_NE(std::string::npos, dump.find("encoding=\"cp932\"")) << dump.substr(0, 200);
}

TEST(DocumentModelLoad, LaysOutEachLayerOnce) {
    auto m = newModel();
    ASSERT_EQ(0, m->load(testDataFile("minimal30.vrf3"), nullptr));
    for (int layer = 0; layer < 3; ++layer) {
        // The cast relies on newModel giving the model PlainLayerFormatter objects, whose counters
        // record the calls.
        auto* f = static_cast<PlainLayerFormatter*>(m->formatter(layer));
        // Exactly one full layout for each layer; a second would repeat the work for the whole
        // document. The settings may be loaded more than once, but at least once.
        EXPECT_EQ(1, f->formatAllCalls);
        EXPECT_GE(f->loadLayerInfoCalls, 1);
        EXPECT_GE(f->loadDocDefaultsCalls, 1);
    }
}

// The same file taken step by step: parsed, its line-end texts dropped in
// one walk, upgraded, its paragraphs' extensions built, then numbered by a
// walk of their own. The loader folds these walks together; it must come
// to the same tree, numbers and candidate records.
std::unique_ptr<DocumentModel> loadedStepByStep(const char* file) {
    std::string bytes;
    if (!readWholeFile(testDataFile(file), &bytes))
        return nullptr;
    KBL::TString<char> base;
    KBL::Document* doc = KBL::XMLReader::parseDocumentBytes(bytes.data(), static_cast<unsigned>(bytes.size()), &base,
                                                            nullptr, nullptr, nullptr, 100 | KBL::XML_DROP_NEWLINE_TEXTS);
    if (!doc)
        return nullptr;
    auto m = newModel();
    // From here on the steps work on the tree through the model, so it has to be set first.
    m->setDom(doc);
    m->ensureProperties();
    doc->removeNewlineTexts();
    if (!m->isNotOldBeta())
        return nullptr;
    // Version 3 needs no upgrade, and neither does 0, the answer for a pair that does not match.
    // Such a document goes on as it stands.
    int version = m->detectVersion();
    if ((version == 1 && !m->upgradeFrom1()) || (version == 2 && !m->upgradeFrom2()))
        return nullptr;
    // Geometry and body attributes are read after the upgrade, because for a 1.0 file it changes
    // the line counts and moves the tab and start page to the body.
    m->loadLayerGeometry();
    m->readBodyAttributes();
    m->buildAllParaExts();
    m->loadDefStyles();
    m->numberParas();
    return m;
}

// Each extension in the model's order: its number, its paragraph's id and
// its candidate record as the attribute texts it would write.
std::vector<std::string> extensionsOf(const DocumentModel& m) {
    std::vector<std::string> out;
    for (ParaNodeExt* e = m.paraExts().first(); e; e = e->nextLink()) {
        // Writes the extension's number and the id attribute side by side, so a disagreement
        // between them shows in the comparison.
        std::string line = std::to_string(e->paraId) + " id=" + attr(e->para(), "id");
        if (const CandidateIndexInfo* info = e->candidateInfo()) {
            KBL::TString<char> t;
            // These are pointers to member functions, called in turn to write the six texts of the
            // record. They share one string, and each call replaces what the one before left in
            // it.
            for (auto text : {&CandidateIndexInfo::hkidxText, &CandidateIndexInfo::zkidxText,
                              &CandidateIndexInfo::bridxText, &CandidateIndexInfo::ceText,
                              &CandidateIndexInfo::zkceText, &CandidateIndexInfo::brceText}) {
                (info->*text)(&t);
                line += " [" + std::string(t.data(), t.length()) + "]";
            }
        } else {
            // Keeps a paragraph without a record apart from one whose record has empty texts.
            line += " no record";
        }
        out.push_back(line);
    }
    return out;
}

TEST(DocumentModelLoad, GivesWhatTheStepsOneByOneGive) {
    for (const char* file : {"ids_breaks30.vrf3", "full30.vrf3", "minimal30.vrf3", "full20.vrf2", "full10.vrf",
                             "dtd10_ver20.vrf2", "ver_mismatch.vrf3", "utf8.vrf3"}) {
        auto loaded = newModel();
        ASSERT_EQ(0, loaded->load(testDataFile(file), nullptr)) << file;
        auto stepped = loadedStepByStep(file);
        ASSERT_NE(nullptr, stepped) << file;
        // The dump covers the tree alone. The last number and the candidate records live outside
        // it, so they get comparisons of their own.
        EXPECT_EQ(dumpTree(stepped->dom()), dumpTree(loaded->dom())) << file;
        EXPECT_EQ(stepped->lastParaId(), loaded->lastParaId()) << file;
        EXPECT_EQ(extensionsOf(*stepped), extensionsOf(*loaded)) << file;
    }
}

TEST(DocumentModelLoad, NumbersAfterEveryParagraphAndDropsLineEnds) {
    auto m = newModel();
    ASSERT_EQ(0, m->load(testDataFile("ids_breaks30.vrf3"), nullptr));
    // The largest id is the one inside a body paragraph (60), above the
    // undo copy's (40); the property paragraph's (900) does not count.
    // Paragraphs without a usable id are numbered from there, body first.
    // The first paragraph's record was made for its text with the line
    // break (four bytes), not for the two it keeps; the third's kana index
    // ends past its kana.
    const std::vector<std::string> expected = {
        "61 id=61 no record",
        "12 id=12 [0,1] [0,1,2] [0,1,2] [2,1:1] [2,1:1] [2]",
        "62 id=62 no record",
        "3 id=3 no record",
        "63 id=63 no record",
        "7 id=7 no record",
        "64 id=64 no record",
    };
    // Paragraphs with a usable id keep it (12, 3 and 7), and the others count up from 60 in the
    // order of the list: 61, 62, 63, 64.
    std::vector<std::string> got = extensionsOf(*m);
    // The list may be longer than the seven expected entries, because the style definitions added
    // by the loader follow them. One definition is in the file already, hence the number of named
    // types less one in the check of the last number.
    ASSERT_LE(expected.size(), got.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(expected[i], got[i]) << i;
    // The style definitions the file lacks come after, numbered as made.
    EXPECT_EQ(64u + ParaStyle::kNamedTypes - 1, m->lastParaId());
    KBL::Element* first = m->firstPara();
    // Only the line break is taken out of the text; the characters on both sides of it join.
    EXPECT_EQ("AB", nodeText(m->textLayerElement(first)));
    // The kana layer held only a line end: it is dropped and an empty text
    // takes its place.
    KBL::Node* kana = m->kanaLayerElement(first)->getFirstChild();
    ASSERT_NE(nullptr, kana);
    EXPECT_EQ(KBL::Node::TEXT_NODE, kana->getNodeType());
    EXPECT_EQ(0u, kana->getNodeValue().length());
    // The new text is the only child, so nothing of the dropped line end is left beside it.
    EXPECT_EQ(nullptr, kana->getNextSibling());
}

} // namespace

// An id at the largest value leaves no number after it: the paragraphs
// are numbered afresh, references following them, and every id stays
// distinct, the next one made too.
TEST(DocumentModelLoad, IdsAtTheLargestValueAreNumberedAfresh) {
    auto m = newModel();
    ASSERT_EQ(0, m->load(testDataFile("ids_largest30.vrf3"), nullptr));
    std::vector<unsigned> ids;
    for (ParaNodeExt* e = m->paraExts().first(); e; e = e->nextLink()) {
        // One past the largest unsigned value wraps round to 0, which stands for no number, so no
        // paragraph may end up with it.
        EXPECT_NE(e->paraId, 0u);
        // Numbering afresh has to change the extension and the attribute together.
        EXPECT_EQ(std::to_string(e->paraId), attr(e->para(), "id"));
        ids.push_back(e->paraId);
    }
    // The third paragraph refers to the second by id, so a new number for the second must reach
    // that reference too.
    KBL::Element* second = m->nextPara(m->firstPara());
    KBL::Element* third = m->nextPara(second);
    EXPECT_EQ(m->refIdOf(third), m->paraId(second)) << "the reference follows its paragraph";
    KBL::Element* added = m->insertNewPara(third, true);
    // The added paragraph's id joins the others before the search for duplicates, so a number
    // handed out after loading is covered as well.
    ids.push_back(m->ensureParaId(added));
    EXPECT_NE(ids.back(), 0u);
    std::vector<unsigned> sorted = ids;
    std::sort(sorted.begin(), sorted.end());
    // adjacent_find compares neighbours only, which is why the ids are sorted first.
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "no two paragraphs share an id";
    // Below the largest value there is still room for at least one more number.
    EXPECT_LT(m->lastParaId(), 0xFFFFFFFFu);
}

// Adds nothing to its base; the name of its own puts these tests in a separate suite.
class DocumentModelLoadGeometry : public TempFolderTest {};

// The page geometry a file gives must lie within what the layout and the
// settings allow; outside it the file is refused as malformed, before any
// layout is made for it.
TEST_F(DocumentModelLoadGeometry, PageSizesOutsideTheSettingsAreRefused) {
    // The rows mark out the accepted range from both sides: 1 and 200 load, 0 and 201 are refused.
    // An absent attribute takes the built-in value, but an empty one is an error.
    struct Case { const char* binfo; int result; const char* note; };
    const Case cases[] = {
        {"<binfo pcols=\"32\" plines=\"22\"/>", 0, "the usual page"},
        {"<binfo pcols=\"1\" plines=\"1\"/>", 0, "the smallest"},
        {"<binfo pcols=\"200\" plines=\"200\"/>", 0, "the largest the settings give"},
        {"<binfo/>", 0, "none given: the built-in values"},
        {"<binfo pcols=\"32\" plines=\"2147483647\"/>", 2, "the largest int as lines"},
        {"<binfo pcols=\"100000000\" plines=\"22\"/>", 2, "a hundred million columns"},
        {"<binfo pcols=\"32\" plines=\"201\"/>", 2, "one line past the settings"},
        {"<binfo pcols=\"0\" plines=\"22\"/>", 2, "no columns"},
        {"<binfo pcols=\"32\" plines=\"-5\"/>", 2, "negative lines"},
        {"<binfo pcols=\"32\" plines=\"\"/>", 2, "empty"},
        {"<binfo pcols=\"3x\" plines=\"22\"/>", 2, "not a number"},
        {"<binfo pcols=\"32\" plines=\"99999999999\"/>", 2, "past what an int holds"},
    };
    std::string minimal;
    ASSERT_TRUE(readWholeFile(testDataFile("minimal30.vrf3"), &minimal));
    const std::string usual = "<binfo pcols=\"32\" plines=\"22\"/>";
    // If the sample no longer had this exact tag, replace would be called with npos and throw, so
    // the test stops here first.
    ASSERT_NE(minimal.find(usual), std::string::npos);
    for (const Case& c : cases) {
        // Every row starts from the unchanged bytes and swaps that one tag, so a refusal can only
        // come from the page size.
        std::string bytes = minimal;
        bytes.replace(bytes.find(usual), usual.size(), c.binfo);
        ASSERT_TRUE(writeFile(at(u"geometry.vrf3"), bytes)) << c.note;
        // A new model for each row, so nothing from an earlier load can affect the result.
        auto m = newModel();
        EXPECT_EQ(m->load(at(u"geometry.vrf3"), nullptr), c.result) << c.note;
    }
}
