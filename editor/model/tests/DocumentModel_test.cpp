/*
 * Drives DocumentModel over small XML trees and compares what it finds, numbers and changes with
 * literal expectations. A test usually gets its model from makeModel, which parses the text and
 * leaves the body paragraphs numbered; where the separate steps matter, a test constructs the
 * model directly and calls setDom and numberParas itself. Three things have to stay in step
 * throughout: the element tree, the id attributes on paragraphs, and the linked list of
 * ParaNodeExt records. Tests therefore change the tree and then read it back through another
 * route, such as findParaByExtId, the list, or the text from dumpTree.
 */
#include "editor/model/tree/DocumentModel.h"

#include "editor/model/tree/CandidateIndexInfo.h"
#include "editor/model/layout/LayerFormatter.h"
#include "editor/model/tree/ModelParts.h"
#include "editor/model/tree/ParaStyle.h"
#include "editor/model/tree/TreeHelpers.h"
#include "editor/model/undo/UndoHistory.h"
#include "editor/model/tests/ModelTestDocs.h"

#include "kbl/base/Attr.h"
#include "kbl/base/Document.h"
#include "kbl/base/Element.h"

#include <gtest/gtest.h>

#include <set>

using docs::attr;
using docs::kText;
using docs::text;

namespace {

// A failed build is reported with EXPECT_TRUE because the ASSERT macros return void and cannot be
// used in a function that returns a value. The null pointer is still handed back, so the calling
// test goes on with it.
std::unique_ptr<DocumentModel> fullModel() {
    std::unique_ptr<DocumentModel> m = makeModel(docs::full());
    EXPECT_TRUE(m);
    return m;
}

// Zero-based: index 2 takes two nextPara steps from the first paragraph. Running off the end gives
// null. The position is counted afresh on each call, so after a removal the same index names a
// different paragraph.
KBL::Element* bodyPara(const DocumentModel& m, int index) {
    KBL::Element* p = m.firstPara();
    while (p && index-- > 0)
        p = m.nextPara(p);
    return p;
}

} // namespace

TEST(DocumentModel, InternsTheSeventyFiveNamesInTheirOrder) {
    auto m = fullModel();
    // The loop below indexes ModelName::texts by this count, so a wrong count stops the test here.
    ASSERT_EQ(ModelName::count, 75);
    std::set<const void*> atoms;
    for (int i = 0; i < ModelName::count; ++i) {
        ASSERT_NE(m->name(i), nullptr) << i;
        EXPECT_EQ(text(m->name(i)), ModelName::texts[i]) << i;
        // Pointer equality, not equal spelling: names are compared by address, so the model has to
        // hold the very pointer that the tree's own interning returns.
        EXPECT_EQ(m->name(i), m->dom()->internName(ModelName::texts[i])) << "the tree's own atom";
        atoms.insert(m->name(i));
    }
    EXPECT_EQ(atoms.size(), 75u) << "75 distinct names";
    struct Case { int id; const char* text; };
    // The loop above compares two things that both follow the table, so it would still pass if
    // entries were swapped. These literal pairs pin chosen ids to their spelling.
    const Case spots[] = {{0, "doc"}, {7, "para"}, {8, "k"}, {10, "b"}, {42, "id"}, {66, "para_pos"},
                          {68, "hk"}, {74, "brce"}};
    for (const Case& c : spots)
        EXPECT_STREQ(ModelName::texts[c.id], c.text);
    // Layer indexes 0, 1 and 2 stand for k, h and b in that order; an index past them has no name
    // and gives null.
    EXPECT_EQ(m->layerNameId(0), m->name(ModelName::k));
    EXPECT_EQ(m->layerNameId(1), m->name(ModelName::h));
    EXPECT_EQ(m->layerNameId(2), m->name(ModelName::b));
    EXPECT_EQ(m->layerNameId(3), nullptr);
    // 75 is one past the last valid id, so the lookup has to check its upper bound.
    EXPECT_EQ(m->name(75), nullptr);
}

TEST(DocumentModel, NameTestsAreByIdentityAndCaseSensitive) {
    // The upper-case BODY comes first and holds a real para. A lookup that ignored case would
    // return BODY, and a count that ignored case would give 2 for the second body.
    auto m = makeModel(std::string(docs::kHead) + "<doc><BODY><para/></BODY><body><PARA/><para/></body></doc>");
    ASSERT_TRUE(m);
    KBL::Element* body = m->bodyElement();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(text(body->getNodeName()), "body");
    EXPECT_EQ(m->paraCount(), 1u) << "PARA is not a paragraph";
}

TEST(DocumentModel, FindsTheElementsOfTheFormat) {
    auto m = fullModel();
    // The name is what the found element must be called, so an accessor that returns a
    // neighbouring element fails even though its result is not null.
    struct Case { KBL::Element* e; const char* name; };
    const Case cases[] = {
        {m->rootElement(), "doc"},         {m->infoElement(), "info"},          {m->bodyElement(), "body"},
        {m->headerElement(), "header"},    {m->footerElement(), "footer"},      {m->defStyleElement(), "defstyle"},
        {m->propertyElement(), "property"}, {m->undoElement(), "undo"},          {m->undoBodyElement(), "undobody"},
        {m->undoInfoElement(), "undoinfo"}, {m->textInfoElement(), "kinfo"},     {m->kanaInfoElement(), "hinfo"},
        {m->brailleInfoElement(), "binfo"}, {m->layerInfoElement(1), "hinfo"},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.e, nullptr) << c.name;
        EXPECT_EQ(text(c.e->getNodeName()), c.name);
    }
    // Only indexes 0 to 2 are layers, so 3 yields null and not the last layer's element.
    EXPECT_EQ(m->layerInfoElement(3), nullptr);
    EXPECT_EQ(text(m->getVersionAttr()->getNodeValue()), "3.0");
    EXPECT_EQ(m->paraCount(), 3u);
    EXPECT_EQ(kText(*m, m->firstPara()), "AB");
    EXPECT_EQ(kText(*m, m->lastPara()), "F");
    // The walk ends with null on both sides; loops such as the one in bodyPara depend on that to
    // stop.
    EXPECT_EQ(m->prevPara(m->firstPara()), nullptr);
    EXPECT_EQ(m->nextPara(m->lastPara()), nullptr);
    EXPECT_EQ(m->containerOfPtype(PT_NORMAL), m->bodyElement());
    EXPECT_EQ(m->containerOfPtype(PT_HEADER), m->headerElement());
    EXPECT_EQ(m->containerOfPtype(PT_FOOTER), m->footerElement());
    EXPECT_EQ(m->containerOfPtype(PT_STYLE), m->defStyleElement());
    EXPECT_EQ(m->containerOfPtype(PT_PROP), m->propertyElement());
    // Values that name no container, including a negative one, give null, with no fallback to the
    // body.
    for (int t : {0, 4, 7, -1})
        EXPECT_EQ(m->containerOfPtype(t), nullptr) << t;
}

TEST(DocumentModel, LayerElementsAndTheirEnclosingLayer) {
    auto m = fullModel();
    KBL::Element* p2 = bodyPara(*m, 1);
    KBL::Element* k = m->textLayerElement(p2);
    ASSERT_NE(k, nullptr);
    // The second paragraph's k starts with another node and has the ruby as its second child, so
    // rubyText sits two levels below k.
    KBL::Node* ruby = k->getFirstChild()->getNextSibling();
    KBL::Node* rubyText = ruby->getFirstChild();
    EXPECT_EQ(text(ruby->getNodeName()), "ruby");
    // The search climbs from the text through ruby to k, and it also accepts the starting node
    // itself, as the next check shows.
    EXPECT_EQ(m->enclosingLayerElement(rubyText, 0), k);
    EXPECT_EQ(m->enclosingLayerElement(k, 0), k) << "the node itself";
    // The same climb asked for layer 1 meets no h on the way up, so a node in one layer is not
    // reported as belonging to another.
    EXPECT_EQ(m->enclosingLayerElement(rubyText, 1), nullptr);
    EXPECT_EQ(m->enclosingLayerNode(rubyText, 0), k);
    EXPECT_EQ(m->enclosingPara(rubyText), p2);
    EXPECT_EQ(text(m->kanaLayerElement(p2)->getNodeName()), "h");
    EXPECT_EQ(text(m->brailleLayerElement(p2)->getNodeName()), "b");
    EXPECT_EQ(m->layerElement(p2, 5), nullptr);
}

TEST(DocumentModel, NewParagraphsHaveThreeEmptyLayersAndAFreshNumber) {
    auto m = fullModel();
    // Taken before the insertion, since creating a paragraph advances the counter. In this
    // document it is 11, so the new paragraph gets 12.
    unsigned last = m->lastParaId();
    KBL::Element* p = m->insertNewPara(m->lastPara(), true);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(m->lastPara(), p) << "after the last paragraph is the end";
    EXPECT_EQ(m->paraId(p), last + 1);
    EXPECT_EQ(ParaNodeExt::of(p)->paraId, last + 1);
    // Every layer holds an empty text node and is not left childless, so a position in a new
    // paragraph has a text node to refer to.
    EXPECT_EQ(dumpTree(p), "para id=\"" + std::to_string(last + 1) + "\"\n  k\n    \"\"\n  h\n    \"\"\n  b\n    \"\"\n");

    KBL::Element* first = m->firstPara();
    // The flag picks the side of the reference paragraph: true inserts after it, false before it.
    KBL::Element* before = m->insertNewPara(first, false);
    EXPECT_EQ(m->firstPara(), before);
    EXPECT_EQ(m->nextPara(before), first);

    // Here null means append to the body, and a reference means insert before it. insertNewPara
    // differs: a null reference there creates nothing, as checked further down.
    KBL::Element* appended = m->addNewPara(nullptr);
    EXPECT_EQ(m->lastPara(), appended);
    KBL::Element* inserted = m->addNewPara(first);
    EXPECT_EQ(m->nextPara(inserted), first);
    // Three paragraphs to start with plus the four inserted above. The one added to the header
    // below would not be counted, because paraCount covers the body.
    EXPECT_EQ(m->paraCount(), 7u);
    EXPECT_EQ(m->findParaByExtId(m->paraId(inserted)), inserted);

    // In a running head the new paragraph goes into the head's container.
    KBL::Element* global = firstChildElement(m->headerElement(), m->name(ModelName::para));
    KBL::Element* head = m->insertNewPara(global, true);
    EXPECT_EQ(head->getParentNode(), m->headerElement());
    EXPECT_EQ(m->nextPara(global), head);

    EXPECT_EQ(m->insertNewPara(nullptr, true), nullptr);
    EXPECT_EQ(m->addNewPara(m->headerElement()), nullptr) << "ref outside the body";
}

TEST(DocumentModel, RemoveParaDropsTheFirstBodyParagraph) {
    auto m = fullModel();
    KBL::Element* second = bodyPara(*m, 1);
    size_t before = m->paraExts().size();
    // Takes no argument: the target is whatever paragraph is first in the body at the time. That
    // is why the second one is fetched beforehand, to be recognised as the new first.
    m->removePara();
    EXPECT_EQ(m->firstPara(), second);
    EXPECT_EQ(m->paraCount(), 2u);
    EXPECT_EQ(m->paraExts().size(), before - 1) << "the extension went with it";
    EXPECT_EQ(m->findParaByExtId(1), nullptr);
}

// Ids: every paragraph that can come back (body, heads, style definitions,
// undo copies) keeps its number, and new numbers come after all of them
// whatever the order the paragraphs are met in.
TEST(DocumentModel, ParagraphNumbersNeverRepeat) {
    auto m = fullModel();
    // This paragraph and the footer's arrive without a usable id. The highest id present is 9, so
    // numbering gives them 10 and 11, the body before the footer.
    KBL::Element* p2 = bodyPara(*m, 1);
    KBL::Element* foot = firstChildElement(m->footerElement(), m->name(ModelName::para));
    EXPECT_EQ(m->paraId(p2), 10u) << "after the undo copy's 9";
    EXPECT_EQ(m->paraId(foot), 11u);
    EXPECT_EQ(m->lastParaId(), 11u);
    // The insertion reports false when the value is already in the set, so a repeated id is caught
    // at the second extension that carries it.
    std::set<unsigned> seen;
    for (ParaNodeExt* e = m->paraExts().first(); e; e = e->nextLink()) {
        EXPECT_TRUE(seen.insert(e->paraId).second) << "id " << e->paraId << " twice";
        // The number is kept twice, in the extension and on the paragraph, and the two must agree.
        EXPECT_EQ(e->paraId, m->paraId(e->para()));
    }
    // Lookup by id goes beyond the body: 7 is in the style definitions and 5 in the header. Ids 0
    // and 99 belong to no paragraph and give null.
    EXPECT_EQ(m->findParaByExtId(7), m->defStyleElement()->getFirstChild());
    EXPECT_EQ(m->findParaByExtId(5), m->headerElement()->getFirstChild());
    EXPECT_EQ(m->findParaByExtId(0), nullptr);
    EXPECT_EQ(m->findParaByExtId(99), nullptr);
    // Even a paragraph that is not yet in the tree uses up a number. It has no parent to free it,
    // so the test deletes it.
    KBL::Element* fresh = m->newEmptyPara();
    EXPECT_EQ(m->paraId(fresh), 12u);
    delete fresh;
}

TEST(DocumentModel, ExtensionsBuiltBeforeNumberingStillGetFreshNumbers) {
    // The loader builds extensions (which number paragraphs) before it
    // counts the ids present: the first number must still come after them.
    DocumentModel m(nullptr, true, 10);
    // setDom by itself does not number anything, which leaves room to build one extension before
    // numberParas runs.
    m.setDom(parseXmlText(docs::full()));
    KBL::Element* foot = firstChildElement(m.footerElement(), m.name(ModelName::para));
    // Building the extension numbers the footer paragraph at once, so it takes 10 and the body
    // paragraph gets 11 later, the reverse of what a single numbering pass gives. An existing
    // number is not reassigned.
    m.ensureParaExt(foot);
    EXPECT_EQ(m.paraId(foot), 10u);
    m.numberParas();
    EXPECT_EQ(m.paraId(bodyPara(m, 1)), 11u);
    EXPECT_EQ(m.paraId(foot), 10u) << "numbering again changes nothing";
}

TEST(DocumentModel, FilesWithAllOrNoIdsKeepTheirNumbers) {
    std::string all = docs::numbered(4);
    auto m = makeModel(all);
    // The same text parsed without a model serves as the reference, so any attribute that loading
    // added or rewrote would show up as a difference.
    std::unique_ptr<KBL::Document> plain(parseXmlText(all));
    EXPECT_EQ(dumpTree(m->dom()), dumpTree(plain.get())) << "ids as written";
    EXPECT_EQ(m->lastParaId(), 4u);

    std::string none = std::string(docs::kHead) +
                       "<doc><info><defstyle><para style=\"h2\"/></defstyle></info><header><para page=\"global\">"
                       "<k/><h/><b/></para></header><footer/><body><para><k>a</k></para><para><k>b</k></para>"
                       "</body></doc>";
    // With no ids present, numbering starts at 1 and does not follow the order of the text: the
    // body gets 1 and 2, the header 3 and the style definition 4, although the style definition is
    // written first.
    auto n = makeModel(none);
    struct Case { KBL::Element* para; unsigned id; };
    const Case cases[] = {{n->firstPara(), 1}, {n->lastPara(), 2},
                          {firstChildElement(n->headerElement(), n->name(ModelName::para)), 3},
                          {firstChildElement(n->defStyleElement(), n->name(ModelName::para)), 4}};
    for (const Case& c : cases)
        EXPECT_EQ(n->paraId(c.para), c.id) << "body, heads, then style definitions";
}

TEST(DocumentModel, JunkIdsAreReplacedAndPropertyParagraphsNeverNumbered) {
    auto m = makeModel(std::string(docs::kHead) +
                       "<doc><info><property><para type=\"dc:title\" id=\"50\">t</para></property></info>"
                       "<body><para id=\"abc\"><k/></para><para id=\"-4\"><k/></para><para id=\"0\"><k/></para>"
                       "<para id=\"6\"><k/></para></body></doc>");
    ASSERT_TRUE(m);
    // The texts abc, -4 and 0 do not count as ids, so 6 is the highest and the three get 7, 8 and
    // 9 in turn. Had the property paragraph's 50 been counted, they would start at 51.
    const char* expected[] = {"7", "8", "9", "6"};
    int i = 0;
    for (KBL::Element* p = m->firstPara(); p; p = m->nextPara(p), ++i)
        EXPECT_EQ(attr(*m, p, ModelName::id), expected[i]) << i;
    KBL::Node* prop = m->propertyElement()->getFirstChild();
    EXPECT_EQ(attr(*m, prop, ModelName::id), "50") << "not counted, not touched";
    EXPECT_EQ(ParaNodeExt::of(prop), nullptr);
}

TEST(DocumentModel, DeletingAHeadingClearsEveryIndexLinkToIt) {
    auto m = makeModel(docs::numbered(5));
    KBL::Element* heading = bodyPara(*m, 0);
    // Paragraphs 2 and 4 point at the heading, 3 points at paragraph 1. The last call passes an
    // element without an extension, which leaves the link null.
    ParaNodeExt::of(bodyPara(*m, 2))->setIndexSource(heading);
    ParaNodeExt::of(bodyPara(*m, 4))->setIndexSource(heading);
    ParaNodeExt::of(bodyPara(*m, 3))->setIndexSource(bodyPara(*m, 1));
    ParaNodeExt::of(bodyPara(*m, 1))->setIndexSource(m->bodyElement());
    EXPECT_EQ(ParaNodeExt::of(bodyPara(*m, 1))->indexSource(), nullptr) << "not a paragraph with an extension";
    // All indexes move down by one here: the former 1, 2, 3 and 4 are now 0, 1, 2 and 3. The two
    // cleared links are therefore read at 1 and 3, and the surviving one at 2.
    m->removePara(); // the heading
    EXPECT_EQ(ParaNodeExt::of(bodyPara(*m, 1))->indexSource(), nullptr);
    EXPECT_EQ(ParaNodeExt::of(bodyPara(*m, 3))->indexSource(), nullptr);
    EXPECT_EQ(ParaNodeExt::of(bodyPara(*m, 2))->indexSource(), bodyPara(*m, 0)) << "other links stay";
    // The index entry goes before its heading: the heading keeps nothing
    // dangling either.
    KBL::Element* entry = bodyPara(*m, 2);
    // removeChild detaches the node and returns it, and the caller deletes it. The heading goes
    // next, and by then it must no longer refer to the freed entry.
    delete m->bodyElement()->removeChild(entry);
    delete m->bodyElement()->removeChild(bodyPara(*m, 0));
    EXPECT_EQ(m->paraCount(), 2u);
}

TEST(DocumentModel, ExtensionsLeaveTheListInAnyOrder) {
    auto m = makeModel(docs::numbered(6));
    // The indexes apply to a list that shrinks. From 1 to 6, index 2 removes 3, index 4 of the
    // remaining five removes 6, and index 0 removes 1, which leaves 2, 4 and 5.
    ASSERT_EQ(m->paraExts().size(), 6u);
    // Middle, last, first: each removal is an unlink of its own links.
    for (int index : {2, 4, 0}) {
        KBL::Element* p = bodyPara(*m, index);
        unsigned id = m->paraId(p);
        delete m->bodyElement()->removeChild(p);
        EXPECT_EQ(m->findParaByExtId(id), nullptr);
    }
    EXPECT_EQ(m->paraExts().size(), 3u);
    std::string order;
    for (ParaNodeExt* e = m->paraExts().first(); e; e = e->nextLink())
        order += std::to_string(e->paraId);
    EXPECT_EQ(order, "245");
    // A paragraph that outlives its model's tree no longer calls back.
    KBL::Element* kept = static_cast<KBL::Element*>(m->bodyElement()->removeChild(bodyPara(*m, 0)));
    // The model has to go before the paragraph. With these two lines swapped, the paragraph would
    // be deleted while its model is still alive and the case would not be exercised.
    m.reset();
    delete kept;
}

TEST(DocumentModel, FileAndFlags) {
    DocumentModel m(nullptr, true, 10);
    EXPECT_FALSE(m.hasFile());
    EXPECT_EQ(m.fileFormat().category, 5);
    EXPECT_EQ(m.fileFormat().formatId, 16);
    EXPECT_FALSE(m.isReadOnly());
    DocFileSpec spec;
    spec.initForOpenAs(FileFormat::Vrf2);
    spec.category = FileFormat::NativeDocument;
    spec.readOnly = 1;
    const unsigned short path[] = {'a', '.', 'v', 'r', 'f', '2', 0};
    m.setFile(PathString(path), spec);
    EXPECT_TRUE(m.hasFile());
    EXPECT_TRUE(m.isReadOnly());
    EXPECT_EQ(m.fileFormat().formatId, FileFormat::Vrf2);
    // The length is counted in 16-bit units without the closing zero: six for a.vrf2.
    EXPECT_EQ(m.filePath().length(), 6u);

    // The two directions of setModified are not mirror images. True clears the disposable flag and
    // raises both the modified and the autosave flags; false lowers the autosave flag but does not
    // touch disposable.
    m.setDisposable(true);
    m.setModified(false);
    EXPECT_TRUE(m.isDisposable()) << "false leaves disposable";
    m.setModified(true);
    EXPECT_FALSE(m.isDisposable());
    EXPECT_TRUE(m.isModified());
    EXPECT_TRUE(m.isAutosaveDirty());
    m.setModified(false);
    EXPECT_FALSE(m.isAutosaveDirty());

    EXPECT_EQ(m.docDefaults().lang, 2);
    EXPECT_EQ(m.docDefaults().tab, 8);
    // The style table is indexed by type, so entry t has to carry type t; 12 is one past its end
    // and gives null.
    for (int t = 0; t < 12; ++t)
        ASSERT_EQ(m.paraStyle(t)->type, t);
    EXPECT_EQ(m.paraStyle(12), nullptr);
}

TEST(DocumentModel, FormattersAreCalledInLayerOrder) {
    // Replaces the formatter factory so that the calls can be observed. Each formatter appends a
    // letter for the method and its layer number to one shared string.
    struct Recording : ModelParts {
        mutable std::string* log;
        struct F : PlainLayerFormatter {
            F(DocumentModel* m, int l, std::string* lg) : PlainLayerFormatter(m, l), log(lg) {}
            void formatAll() override { *log += "f" + std::to_string(layerIndex); }
            void loadLayerInfo() override { *log += "g" + std::to_string(layerIndex); }
            std::string* log;
        };
        LayerFormatter* createFormatter(DocumentModel* m, int layer) const override { return new F(m, layer, log); }
    };
    // The string and the parts are declared before the model, so they are destroyed after it and
    // the pointers held by the formatters stay valid for as long as the model exists.
    std::string log;
    Recording parts;
    // Each formatter copies this pointer when it is created, so it has to be set before the model
    // can ask for one.
    parts.log = &log;
    DocumentModel m(nullptr, false, 5, &parts);
    m.formatAllLayers();
    m.loadLayerGeometry();
    // Each operation finishes all three layers before the other begins; interleaved calls would
    // read f0g0f1g1f2g2.
    EXPECT_EQ(log, "f0f1f2g0g1g2");
    // The second and third constructor arguments reach the undo history: false turns it off and 5
    // is its limit.
    EXPECT_FALSE(m.undoHistory()->isEnabled());
    EXPECT_EQ(m.undoHistory()->maxCount(), 5u);

    DocumentModel plain(nullptr, true, 10);
    // The cast relies on a model built without parts using PlainLayerFormatter. The flag set on
    // layer 0 is what the model reports for true, and the answer for false is unaffected.
    auto* text = static_cast<PlainLayerFormatter*>(plain.formatter(0));
    text->globalHeaderShown = true;
    EXPECT_TRUE(plain.firstGlobalHFItemFlag(true));
    EXPECT_FALSE(plain.firstGlobalHFItemFlag(false));
    EXPECT_EQ(plain.formatter(3), nullptr);
}

TEST(DocumentModel, ReadsRunningHeadAttributes) {
    struct Case { const char* attrs; bool show; int kind; bool src; };
    // The kind is matched on the exact text, and anything absent, empty or unknown reads as 1,
    // while none gives 0. An empty show still counts as shown.
    const Case cases[] = {
        {"", false, 1, false},
        {" pagenum=\"none\"", false, 0, false},
        {" pagenum=\"right\" show=\"yes\"", true, 1, false},
        {" pagenum=\"left\" src=\"yes\"", false, 2, true},
        {" pagenum=\"right-down\"", false, 3, false},
        {" pagenum=\"left-down\"", false, 4, false},
        {" pagenum=\"right-moku\"", false, 5, false},
        {" pagenum=\"left-moku\" show=\"\"", true, 6, false},
        {" pagenum=\"Left\"", false, 1, false},      // case matters
        {" pagenum=\"left \"", false, 1, false},     // junk reads as the default
        {" pagenum=\"\"", false, 1, false},
    };
    for (const Case& c : cases) {
        auto m = makeModel(std::string("<doc><header><para page=\"global\"><k") + c.attrs + "/></para></header></doc>");
        ASSERT_TRUE(m);
        KBL::Node* k = m->textLayerElement(m->headerElement()->getFirstChild());
        // Each output starts with a value the case does not expect, so a reader that leaves one
        // unwritten fails.
        bool show = !c.show, src = !c.src;
        int kind = -1;
        m->readHFAttributes(k, &show, &kind, &src);
        EXPECT_EQ(show, c.show) << c.attrs;
        EXPECT_EQ(kind, c.kind) << c.attrs;
        EXPECT_EQ(src, c.src) << c.attrs;
    }
}

TEST(DocumentModel, ReadsAndWritesNumberAttributes) {
    struct Case { const char* attrs; int offset, repetition, startpage; bool hasStart; int lang; };
    // Parsing accepts a sign and stops at the first character that is not a digit: +7 gives 7, 9x
    // gives 9 and abc gives 0. An empty startpage has the value 0 but is still reported as
    // present.
    const Case cases[] = {
        {"", 0, 0, 0, false, 0},
        {" offset=\"3\" repetition=\"12\" startpage=\"5\" lang=\"4\"", 3, 12, 5, true, 4},
        {" offset=\"-2\" startpage=\"+7\"", -2, 0, 7, true, 0},
        {" offset=\"abc\" repetition=\"9x\" startpage=\"\" lang=\"zz\"", 0, 9, 0, true, 0},
    };
    for (const Case& c : cases) {
        auto m = makeModel(std::string("<doc><body><para") + c.attrs + "/></body></doc>");
        KBL::Element* p = m->firstPara();
        EXPECT_EQ(m->readOffsetAttr(p), c.offset) << c.attrs;
        EXPECT_EQ(m->readRepetitionAttr(p), c.repetition) << c.attrs;
        bool has = !c.hasStart;
        EXPECT_EQ(m->readStartPageAttr(p, &has), c.startpage) << c.attrs;
        EXPECT_EQ(has, c.hasStart) << c.attrs;
        EXPECT_EQ(m->getLangAttr(p), c.lang) << c.attrs;
    }

    auto m = makeModel("<doc><body><para lang=\"5\" tab=\"4\" pind=\"x\"/><para/></body></doc>");
    KBL::Element* p = m->firstPara();
    ParaLayout layout;
    // The fields start non-zero so that the checks can tell a value overwritten with 0, as for
    // pind, from one left alone because the attribute is absent, as for lhind.
    layout.lang = 1;
    layout.pind = 9;
    layout.lhind = 8;
    m->readLangAttr(p, &layout);
    m->readParaLayoutAttrs(p, &layout);
    EXPECT_EQ(layout.lang, 5);
    EXPECT_EQ(layout.tab, 4);
    EXPECT_EQ(layout.pind, 0) << "present with junk reads as 0";
    EXPECT_EQ(layout.lhind, 8) << "absent leaves the field";
    // readLangAttr leaves the caller's value in place when the attribute is absent, whereas
    // getLangAttr answers 0 in that case.
    ParaLayout untouched;
    untouched.lang = 7;
    m->readLangAttr(m->lastPara(), &untouched);
    EXPECT_EQ(untouched.lang, 7);

    KBL::Element* q = m->lastPara();
    m->setLangAttr(q, 3);
    m->setTabAttr(q, -1);
    m->setPindAttr(q, 2);
    m->setLhindAttr(q, 0);
    m->setLbindAttr(q, 12);
    m->setPlinesAttr(q, 22);
    m->setPcolsAttr(q, 32);
    // The dump lists the attributes alphabetically, not in the order of the calls. The values 0
    // and -1 are written out like any other, and id 2 comes from the numbering when the model was
    // made.
    EXPECT_EQ(dumpTree(q), "para id=\"2\" lang=\"3\" lbind=\"12\" lhind=\"0\" pcols=\"32\" pind=\"2\" plines=\"22\""
                           " tab=\"-1\"\n");
    m->setLangAttr(q, 8);
    EXPECT_EQ(attr(*m, q, ModelName::lang), "8") << "an existing attribute is changed";
    m->removeLangAttr(q);
    m->removeAttr(q, ModelName::tab);
    m->removeAttr(q, ModelName::marker); // absent: nothing happens
    EXPECT_EQ(attr(*m, q, ModelName::lang), "(absent)");
    EXPECT_EQ(attr(*m, q, ModelName::tab), "(absent)");

    KBL::Attr* a = m->createAttribute(ModelName::marker, "x");
    EXPECT_EQ(text(a->getNodeName()), "marker");
    EXPECT_EQ(a->getNodeName(), m->name(ModelName::marker));
    EXPECT_EQ(docs::value(a), "x");
    // The attribute was never attached to an element, so nothing else frees it.
    delete a;
}

// The setters that look and add in one walk leave a paragraph as the
// general setter does, whatever it held before; the one that only adds
// leaves an existing attribute alone and says so.
TEST(DocumentModel, AttributeSettersAgreeWhateverTheParagraphHolds) {
    // The last field says whether the named attribute is absent beforehand, which is also what
    // setAttrIfMissing must return.
    struct Case { const char* attrs; int nameId; const char* value; bool missing; };
    const Case cases[] = {
        {"", ModelName::src, "yes", true},
        {" src=\"no\"", ModelName::src, "yes", false},
        {" id=\"4\"", ModelName::id, "17", false},
        {" id=\"4\" tab=\"1\"", ModelName::lang, "3", true},
        {" id=\"4\" lang=\"1\" pind=\"2\" style=\"h1\" tab=\"1\"", ModelName::lhind, "", true},
        {" id=\"4\" lang=\"1\" pind=\"2\" style=\"h1\" tab=\"1\"", ModelName::pind, "22", false},
        {" a=\"1\" b=\"2\" c=\"3\" d=\"4\" e=\"5\"", ModelName::newpage, "yes", true},
    };
    for (const Case& c : cases) {
        // Each setter works on a fresh model built from the same text, so the resulting dumps can
        // be compared directly with the general setter's.
        const std::string doc = std::string("<doc><body><para") + c.attrs + "/></body></doc>";
        auto general = makeModel(doc);
        general->setAttr(general->firstPara(), c.nameId, KBL::String(c.value));
        const std::string want = dumpTree(general->firstPara());

        auto byUnits = makeModel(doc);
        // The length passed leaves out the four trailing characters. For 17 the buffer is 17junk
        // and the length 2, so a setter that read on to the terminator would store too much. An
        // empty value passes length 0.
        const std::string units = std::string(c.value) + "junk";
        byUnits->setAttrUnits(byUnits->firstPara(), c.nameId, units.data(),
                              static_cast<unsigned>(units.size() - 4));
        EXPECT_EQ(dumpTree(byUnits->firstPara()), want) << c.attrs;

        auto byText = makeModel(doc);
        byText->setAttr(byText->firstPara(), c.nameId, c.value);
        EXPECT_EQ(dumpTree(byText->firstPara()), want) << c.attrs;

        auto ifMissing = makeModel(doc);
        const std::string before = dumpTree(ifMissing->firstPara());
        EXPECT_EQ(ifMissing->setAttrIfMissing(ifMissing->firstPara(), c.nameId, c.value), c.missing) << c.attrs;
        EXPECT_EQ(dumpTree(ifMissing->firstPara()), c.missing ? want : before) << c.attrs;
        KBL::Attr* a = ifMissing->attrNode(ifMissing->firstPara(), c.nameId);
        ASSERT_NE(a, nullptr) << c.attrs;
        EXPECT_EQ(a->getNodeName(), ifMissing->name(c.nameId)) << "the document's own atom";
        EXPECT_EQ(a->getOwnerElement(), ifMissing->firstPara());
    }
    auto m = makeModel("<doc><body><para/></body></doc>");
    const std::string before = dumpTree(m->dom());
    EXPECT_FALSE(m->setAttrIfMissing(nullptr, ModelName::src, "yes"));
    m->setAttrUnits(nullptr, ModelName::src, "yes", 3); // no element: nothing happens
    m->setAttrUnits(m->firstPara(), -1, "yes", 3);       // no name: nothing happens
    EXPECT_EQ(dumpTree(m->dom()), before);
}

TEST(DocumentModel, EnsureTextAroundRuby) {
    struct Case { const char* k; const char* dump; };
    // After the call each ruby has a text node on both sides, with an empty one inserted where
    // none stood. Two adjacent rubies share the one between them, existing text is kept, and a k
    // without ruby is unchanged.
    const Case cases[] = {
        {"<k><ruby read=\"r\">AB</ruby></k>",
         "k\n  \"\"\n  ruby read=\"r\"\n    \"AB\"\n  \"\"\n"},
        {"<k>x<ruby/>y</k>", "k\n  \"x\"\n  ruby\n    \"\"\n  \"y\"\n"},
        {"<k><ruby>A</ruby><ruby>B</ruby></k>",
         "k\n  \"\"\n  ruby\n    \"A\"\n  \"\"\n  ruby\n    \"B\"\n  \"\"\n"},
        {"<k>plain</k>", "k\n  \"plain\"\n"},
    };
    for (const Case& c : cases) {
        auto m = makeModel(std::string("<doc><body><para>") + c.k + "</para></body></doc>");
        KBL::Element* k = m->textLayerElement(m->firstPara());
        m->ensureTextAroundRuby(k);
        EXPECT_EQ(dumpTree(k), c.dump) << c.k;
    }
}

// Trees that lack parts of the format, and junk values, read as nothing;
// every operation either does nothing or answers null, never faults.
TEST(DocumentModel, IncompleteTreesGiveNeutralResults) {
    const char* trees[] = {
        nullptr, // no tree at all
        "<doc/>",
        "<other><body><para><k>x</k></para></body></other>",
        "<doc><info/></doc>",
        "<doc><body/></doc>",
        "<doc><body>text<para/><para><k/><h/></para></body></doc>",
        "<doc><header><para/></header><undo/></doc>",
        "<doc><body><para id=\"x\" marker=\"\" hk=\"\" hkidx=\"1,\" zkidx=\"\" bridx=\"q\" ce=\"\" zkce=\"\" "
        "brce=\"\"><k><ruby/></k><h><h/></h><b/></para></body></doc>",
    };
    for (const char* t : trees) {
        std::unique_ptr<DocumentModel> m;
        if (t) {
            m = makeModel(std::string(docs::kHead) + t);
            ASSERT_TRUE(m) << t;
        } else {
            m.reset(new DocumentModel(nullptr, true, 10));
        }
        const char* label = t ? t : "(no tree)";
        // Null for several of these trees. It is passed on as it is, so the calls below also cover
        // null arguments.
        KBL::Element* first = m->firstPara();
        // The results are dropped on purpose: for this run of calls it is enough that they return.
        m->infoElement();
        m->defStyleElement();
        m->undoBodyElement();
        m->undoInfoElement();
        m->layerInfoElement(0);
        m->headerChild(m->textInfoElement());
        m->getVersionAttr();
        m->paraCount();
        m->numberParas();
        m->recountParaIds();
        m->moveCaretsToPara(first);
        for (int layer = 0; layer < 3; ++layer) {
            m->syncSelections(layer);
            Mp a, b;
            m->getOrderedSelection(layer, &a, &b);
        }
        m->moveCaretsToPara(nullptr);
        EXPECT_EQ(m->begMp(0).ptype, PT_NONE) << label;
        m->formatAllLayers();
        m->loadLayerGeometry();
        m->ensureTextAroundRuby(m->textLayerElement(first));
        m->loadCandidateInfo(first);
        // The caller owns the result, and deleting null is harmless when there is nothing to read.
        delete m->readCandidateAttributes(first);
        m->insertNewPara(first, true);
        KBL::Element* added = m->addNewPara(nullptr);
        // Appending succeeds exactly when there is a body to append to.
        EXPECT_EQ(added != nullptr, m->bodyElement() != nullptr) << label;
        // This can free the paragraph that first points to, so first is not used after it. For the
        // tree with an empty body, the first call removes the paragraph just added and the second
        // runs on an empty body again.
        m->removePara();
        m->removePara();
        // Set to the opposite of the neutral answers, so the checks prove that a null node still
        // gets its outputs written: not shown, and kind 1.
        bool show = true, src = true;
        int kind = 0;
        m->readHFAttributes(nullptr, &show, &kind, &src);
        EXPECT_FALSE(show);
        EXPECT_EQ(kind, 1);
        EXPECT_EQ(m->readOffsetAttr(nullptr), 0);
        EXPECT_EQ(m->getLangAttr(nullptr), 0);
        m->setLangAttr(nullptr, 1);
        m->removeAttr(nullptr, ModelName::lang);
        EXPECT_EQ(m->findParaByExtId(0), nullptr) << label;
    }
    // A model that was never given a tree has no document to create nodes from, so the creating
    // calls return null as the lookups do.
    DocumentModel empty(nullptr, true, 10);
    EXPECT_EQ(empty.newEmptyPara(), nullptr);
    EXPECT_EQ(empty.rootElement(), nullptr);
    EXPECT_EQ(empty.bodyElement(), nullptr);
    EXPECT_EQ(empty.paraCount(), 0u);
    EXPECT_EQ(empty.createAttribute(ModelName::id, "1"), nullptr);
}

TEST(DocumentModel, ReplacingTheTreeStartsAgain) {
    auto m = fullModel();
    m->moveCaretsToPara(m->firstPara());
    EXPECT_EQ(m->begMp(0).ptype, PT_NORMAL);
    // Replacing the tree drops the carets, the extension list and the last number together, since
    // all of them describe the old elements. The new paragraphs are not numbered or given
    // extensions at this point.
    m->setDom(parseXmlText(docs::numbered(2)));
    EXPECT_EQ(m->begMp(0).ptype, PT_NONE) << "positions into the old tree are gone";
    EXPECT_EQ(m->paraExts().size(), 0u);
    EXPECT_EQ(m->lastParaId(), 0u);
    KBL::Element* p = m->addNewPara(nullptr);
    // The last number read 0 just before, yet the new paragraph gets 3: the ids 1 and 2 already in
    // the tree are counted before a number is handed out.
    EXPECT_EQ(m->paraId(p), 3u);
}
