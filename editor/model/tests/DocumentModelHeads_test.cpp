/*
 * Exercises DocumentModel on small documents built in memory: header paragraphs with global, even
 * and uniq scope, ruby wrapping and unwrapping, body settings and the cleaning of layer text.
 * hfPara and docWithHeads compose the XML, makeModel turns it into a model, and headOrder flattens
 * the header into one string to compare. Most tests run a table of cases. The ruby tests build a
 * fresh model for each row, but the range test keeps one model, so its rows build on each other.
 */
#include "editor/model/tree/DocumentModel.h"

#include "editor/model/tests/NativeFileTestSupport.h"
#include "editor/testsupport/ModelFixture.h"
#include "editor/testsupport/TreeDump.h"

#include "kbl/base/BufferPointer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The offsets text goes unchanged into the start tag of all three layers, so it must begin with a
// space and hold whole attributes; an empty string adds nothing. The page name serves as the
// layers' text too.
std::string hfPara(const char* page, const char* offsets) {
    std::string layers;
    for (const char* l : {"k", "h", "b"})
        layers += std::string("<") + l + " pagenum=\"right\" show=\"yes\"" + offsets + ">" + page + "</" + l + ">";
    return std::string("<para page=\"") + page + "\">" + layers + "</para>";
}

// The caller decides only the header. The footer has one global paragraph and no even or uniq one,
// which the null lookups in ScopeLookups rely on, and the body's "abcdef" is the text that the
// WrapInRuby offsets count in.
std::string docWithHeads(const std::string& heads) {
    return "<doc ver=\"3.0\"><info><kinfo/><hinfo/><binfo/></info><header>" + heads +
           "</header><footer>" + hfPara("global", "") +
           "</footer><body lang=\"0\"><para><k>abcdef</k><h/><b/></para></body><undo><undoinfo ptr=\"0\"/><undobody/></undo></doc>";
}

// The scope and text-layer offset of each header paragraph, in order.
std::string headOrder(DocumentModel& m) {
    std::string out;
    for (KBL::Element* p = firstChildElement(m.headerElement(), m.name(ModelName::para)); p; p = m.nextPara(p)) {
        out += attr(p, "page");
        // Just the uniq paragraphs show an offset, since several of them can stand in one header
        // and their order is what matters.
        if (attr(p, "page") == "uniq")
            out += attr(m.textLayerElement(p), "offset");
        // The space follows the last entry too, so the expected strings must end with one.
        out += " ";
    }
    return out;
}

TEST(DocumentModelHeads, ScopeLookups) {
    auto m = makeModel(docWithHeads(hfPara("global", "") + hfPara("even", "") +
                                    hfPara("uniq", " offset=\"2\" repetition=\"3\"") +
                                    hfPara("uniq", " offset=\"8\" repetition=\"1\"")));
    ASSERT_NE(nullptr, m);
    // The first argument chooses the header (true) or the footer (false). For uniqHFPara the
    // second one chooses the last range (true) or the first (false).
    EXPECT_EQ("global", attr(m->globalHFPara(true), "page"));
    EXPECT_EQ("even", attr(m->evenHFPara(true), "page"));
    EXPECT_EQ("2", attr(m->textLayerElement(m->uniqHFPara(true, false)), "offset"));
    EXPECT_EQ("8", attr(m->textLayerElement(m->uniqHFPara(true, true)), "offset"));
    EXPECT_EQ(nullptr, m->evenHFPara(false));
    EXPECT_EQ(nullptr, m->uniqHFPara(false, false));
    KBL::Element* first = nullptr;
    KBL::Element* last = nullptr;
    m->uniqHFParaRange(false, &first, &last);
    EXPECT_EQ(nullptr, first);
    EXPECT_EQ(nullptr, last);
    // The search starts after the paragraph given: from the range at 2 it must come to the one at
    // 8, not stop on its own starting point.
    EXPECT_EQ(m->uniqHFPara(true, true), m->findParaByType(m->headerElement(), "uniq", m->uniqHFPara(true, false)));
}

// All rows work on one model, so each order string includes the ranges added by the rows before
// it. Moving or dropping a row changes what the later ones must expect.
TEST(DocumentModelHeads, UniqRangesKeepTheirOrder) {
    struct Case {
        int first, last;
        const char* order;
        const char* note;
    };
    const Case cases[] = {
        {5, 7, "global even uniq2 uniq4 uniq8 ", "between the ranges at 3 and 9"},
        {5, 6, "global even uniq2 uniq4 uniq4 uniq8 ", "an equal start goes after the earlier one"},
        {1, 1, "global even uniq0 uniq2 uniq4 uniq4 uniq8 ", "before every range"},
        {20, 22, "global even uniq0 uniq2 uniq4 uniq4 uniq8 uniq19 ", "after every range"},
    };
    auto m = makeModel(docWithHeads(hfPara("global", "") + hfPara("even", "") +
                                    hfPara("uniq", " offset=\"2\" repetition=\"3\"") +
                                    hfPara("uniq", " offset=\"8\" repetition=\"1\"")));
    ASSERT_NE(nullptr, m);
    for (const Case& c : cases) {
        // Both arrays are indexed by layer, in the order text, kana, braille, and hold page
        // numbers counted from 1 with the last page included. Each layer gets different values so
        // that a mix-up of layers shows.
        const int firsts[3] = {c.first, c.first + 1, c.first + 2};
        const int lasts[3] = {c.last, c.last + 1, c.last + 4};
        KBL::Element* p = m->addUniqHFPara(firsts, lasts, true);
        EXPECT_EQ(c.order, headOrder(*m)) << c.note;
        // An offset is stored as the first page less one. For the row 5 to 7 the kana range starts
        // at page 6, so its offset is 5, while the text layer's is 4.
        EXPECT_EQ(std::to_string(c.first), attr(m->kanaLayerElement(p), "offset")) << "kana: its own pages";
        EXPECT_EQ(std::to_string(c.last - c.first + 1), attr(m->textLayerElement(p), "repetition"));
        // In the row 5 to 7 braille runs from page 7 to page 11, which makes 5 repetitions: 7 + 4
        // - 5 - 1.
        EXPECT_EQ(std::to_string(c.last + 4 - c.first - 1), attr(m->brailleLayerElement(p), "repetition"));
        // Neither value is an argument of addUniqHFPara; both equal what hfPara gives the
        // paragraphs already there.
        EXPECT_EQ("right", attr(m->brailleLayerElement(p), "pagenum"));
        EXPECT_EQ("yes", attr(m->brailleLayerElement(p), "show"));
        EXPECT_NE(0u, m->paraId(p));
    }
    // A cover page in front moves every range one page on, in all layers.
    m->shiftUniqHFOffsets(true);
    EXPECT_EQ("global even uniq1 uniq3 uniq5 uniq5 uniq9 uniq20 ", headOrder(*m));
    // The first range is now the one added for page 1. Its braille began at page 3, stored as 2,
    // and the shift makes it 3.
    EXPECT_EQ("3", attr(m->brailleLayerElement(m->uniqHFPara(true, false)), "offset"));
}

TEST(DocumentModelHeads, EvenParagraphFollowsTheGlobalOne) {
    auto m = makeModel(docWithHeads(hfPara("global", "") + hfPara("uniq", " offset=\"2\" repetition=\"3\"")));
    KBL::Element* even = m->addEvenHFPara(true);
    // The new paragraph goes between the global one and the ranges, not at the end of the header.
    EXPECT_EQ("global even uniq2 ", headOrder(*m));
    EXPECT_EQ("", nodeText(m->textLayerElement(even)));
    m->removeShowAttrs(even);
    // The helper answers "(none)" for an attribute that is absent, which keeps it apart from an
    // empty one.
    EXPECT_EQ("(none)", attr(m->kanaLayerElement(even), "show"));
    m->removeHFPara(even, true);
    EXPECT_EQ("global uniq2 ", headOrder(*m));
    // Without a global paragraph there is nothing to place it after.
    auto bare = makeModel(docWithHeads(""));
    EXPECT_THROW(bare->addEvenHFPara(true), KBL::DOMException);
}

// The stretch must lie wholly inside the text node of six characters: 4 + 2 = 6 still fits, 4 + 3
// = 7 does not.
TEST(DocumentModelHeads, WrapInRuby) {
    struct Case {
        unsigned offset, length;
        const char* dump; // the k element's children, or "null"
        const char* note;
    };
    const Case cases[] = {
        {2, 3, "\"ab\" ruby(cde) \"f\"", "the middle"},
        {0, 2, "\"\" ruby(ab) \"cdef\"", "at the start an empty text stays before"},
        {4, 2, "\"abcd\" ruby(ef) \"\"", "at the end an empty text stays after"},
        {4, 3, "null", "across the end of the text node"},
        {6, 1, "null", "beyond the text"},
    };
    for (const Case& c : cases) {
        auto m = makeModel(docWithHeads(hfPara("global", "")));
        KBL::Element* k = m->textLayerElement(m->firstPara());
        KBL::Element* ruby = m->wrapInRuby(k, c.offset, c.length, "yomi", "rt");
        std::string got;
        if (!ruby) {
            got = "null";
            // A refused call must leave the text as it was.
            EXPECT_EQ("abcdef", nodeText(k)) << c.note;
        } else {
            EXPECT_EQ("yomi", attr(ruby, "read"));
            EXPECT_EQ("rt", attr(ruby, "rt"));
            // Texts are written in quotes, so an empty text node shows as "" and cannot be
            // mistaken for a missing one.
            for (KBL::Node* n = k->getFirstChild(); n; n = n->getNextSibling()) {
                if (!got.empty())
                    got += " ";
                got += n->getNodeType() == KBL::Node::TEXT_NODE ? "\"" + str(&n->getNodeValue()) + "\""
                                                                : "ruby(" + nodeText(n) + ")";
            }
        }
        EXPECT_EQ(c.dump, got) << c.note;
    }
    // No ruby inside a ruby.
    auto m = makeModel(docWithHeads(hfPara("global", "")));
    KBL::Element* k = m->textLayerElement(m->firstPara());
    // Offsets count through the whole layer, ruby included. Once "cde" is wrapped, offset 3 falls
    // on "d" inside the ruby and is refused, while offset 5 is the "f" after it.
    ASSERT_NE(nullptr, m->wrapInRuby(k, 2, 3, "", ""));
    EXPECT_EQ(nullptr, m->wrapInRuby(k, 3, 1, "", ""));
    EXPECT_NE(nullptr, m->wrapInRuby(k, 5, 1, "", "")) << "the text after the ruby";
}

TEST(DocumentModelHeads, UnwrapRuby) {
    struct Case {
        const char* k;
        const char* text;
        // Where the caret lands in the merged text. With a left neighbour it is that text's length
        // (2 for "ab"), with only a right neighbour the length of the ruby's own text (3 for
        // "cde"), and with neither it is 0.
        unsigned offset;
        const char* note;
    };
    const Case cases[] = {
        {"<k>ab<ruby read=\"x\">cde</ruby>f</k>", "abcdef", 2, "both neighbours merge"},
        {"<k><ruby>cde</ruby>f</k>", "cdef", 3, "a right neighbour only"},
        {"<k>ab<ruby>cde</ruby></k>", "abcde", 2, "a left neighbour only"},
        {"<k><ruby>cde</ruby></k>", "cde", 0, "the only child"},
    };
    for (const Case& c : cases) {
        auto m = makeModel(std::string("<doc><info/><header/><footer/><body><para>") + c.k +
                           "<h/><b/></para></body></doc>");
        KBL::Element* k = m->textLayerElement(m->firstPara());
        KBL::BufferPointer* pos = nullptr;
        m->unwrapRuby(childElement(k, "ruby"), &pos);
        // The position handed back belongs to the caller. It is taken over before the assertion
        // below, which may leave the test early.
        std::unique_ptr<KBL::BufferPointer> owned(pos);
        ASSERT_NE(nullptr, pos) << c.note;
        // The same first and last child means a single text node is left, however many there were
        // around the ruby.
        EXPECT_EQ(k->getFirstChild(), k->getLastChild()) << c.note;
        EXPECT_EQ(c.text, nodeText(k)) << c.note;
        // The position must refer to the node that survived the merge.
        EXPECT_EQ(k->getFirstChild(), pos->node) << c.note;
        EXPECT_EQ(c.offset, pos->offset) << c.note;
    }
}

TEST(DocumentModelHeads, BodySettings) {
    auto m = makeModel(docWithHeads(hfPara("global", "")));
    EXPECT_EQ(2, m->docLang()) << "lang 0 reads as 2";
    // The document has no startpage attribute, so this is the default.
    EXPECT_EQ(1, m->startPage());
    m->setStartPage(5);
    m->setDocTab(4);
    m->setDocLang(7);
    EXPECT_EQ(5, m->startPage());
    EXPECT_EQ(7, m->docLang());
    // Reads the defaults again from the body element, which shows that the setters stored their
    // values there.
    m->readBodyAttributes();
    EXPECT_EQ(4, m->docDefaults().tab);
    EXPECT_EQ(7, m->docDefaults().lang);
    m->clearContents();
    // Clearing leaves one empty paragraph rather than none, so firstPara still has something to
    // give.
    EXPECT_EQ(1u, m->paraCount());
    EXPECT_EQ("", nodeText(m->firstPara()));
}

TEST(DocumentModelHeads, BuildParaExtCleansTheLayers) {
    auto m = makeModel("<doc><info/><header/><footer/><body><para><k>a\r\nb<ruby>c</ruby></k><h/><b>X\nY</b></para>"
                       "</body></doc>");
    KBL::Element* p = m->firstPara();
    m->buildParaExt(p, true);
    // The line break inside the text goes, while the ruby and its content stay.
    EXPECT_EQ("abc", nodeText(m->textLayerElement(p)));
    EXPECT_EQ("XY", nodeText(m->brailleLayerElement(p)));
    // The kana layer came in empty and has gained a text node.
    EXPECT_NE(nullptr, firstTextChild(m->kanaLayerElement(p)));
    // A text node follows the ruby now.
    EXPECT_EQ(KBL::Node::TEXT_NODE, m->textLayerElement(p)->getLastChild()->getNodeType());
}

} // namespace
