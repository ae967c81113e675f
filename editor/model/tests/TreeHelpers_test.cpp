/*
 * Checks the helpers that treat the text below a layer element as one run of bytes, and those that
 * edit text, attributes and children of a node. An offset in the layer is turned into a text node
 * with an offset of its own and back again, over nested elements and empty ones. The last test
 * pins the tree dump, whose text form other tests here compare against.
 */
#include "editor/model/tree/TreeHelpers.h"

#include "editor/model/tests/ModelTestDocs.h"
#include "editor/testsupport/HexBytes.h"

#include "kbl/base/BufferPointer.h"
#include "kbl/base/Document.h"
#include "kbl/base/Element.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// k: "ab" <ruby>"cde"</ruby> "" "f": eight... six bytes in four text nodes.
std::unique_ptr<DocumentModel> layerDoc() {
    // Counted over the whole layer, "ab" starts at 0, the "cde" inside the ruby at 2 and "f" at 5;
    // the empty x adds nothing.
    return makeModel(std::string(docs::kHead) +
                     "<doc><body><para><k>ab<ruby read=\"r\">cde</ruby><x/>f</k><h/></para></body></doc>");
}

} // namespace

TEST(TreeHelpers, OffsetsAcrossTheTextNodesOfALayer) {
    auto m = layerDoc();
    KBL::Element* k = m->textLayerElement(m->firstPara());
    struct Case { unsigned offset; const char* node; unsigned at; };
    // An offset on the border of two nodes belongs to the later one: 2 is the start of "cde", not
    // the end of "ab". Just the total, 6, has no later node and stays at the end of "f".
    const Case cases[] = {{0, "ab", 0}, {1, "ab", 1}, {2, "cde", 0}, {4, "cde", 2}, {5, "f", 0}, {6, "f", 1}};
    for (const Case& c : cases) {
        // The pointer returned is the caller's to delete.
        std::unique_ptr<KBL::BufferPointer> bp(bufferPointerAt(k, c.offset));
        ASSERT_NE(bp, nullptr) << c.offset;
        EXPECT_EQ(docs::value(bp->node), c.node) << c.offset;
        EXPECT_EQ(bp->offset, c.at) << c.offset;
        EXPECT_EQ(layerOffsetOf(k, *bp), c.offset) << "and back";
    }
    EXPECT_EQ(bufferPointerAt(k, 7), nullptr) << "past the end";
    EXPECT_EQ(bufferPointerAt(m->kanaLayerElement(m->firstPara()), 0), nullptr) << "no text node";
    KBL::BufferPointer outside(m->firstPara(), 0);
    EXPECT_EQ(layerOffsetOf(k, outside), 6u) << "a node outside: the total";
    KBL::BufferPointer beyond(k->getFirstChild(), 40);
    EXPECT_EQ(layerOffsetOf(k, beyond), 2u) << "an offset past its node counts as its end";
    KBL::String text;
    getNodeText(k, &text);
    EXPECT_EQ(docs::text(text), "abcdef");
    EXPECT_EQ(nodeTextLength(k), 6u);
    EXPECT_EQ(nodeTextLength(nullptr), 0u);
}

TEST(TreeHelpers, RemoveLineBreaksKeepsTrailBytes) {
    struct Case { const char* in; const char* out; bool changed; };
    // A byte after a lead byte is skipped as its trail byte, so 82 0A stays whole, while in 95 5C
    // 0A the character is complete before the line feed, which goes.
    const Case cases[] = {
        {"a\r\nb\nc", "abc", true},
        {"abc", "abc", false},
        {"\x82\x0a" "x", "\x82\x0a" "x", false}, // a trail byte, not a line feed
        {"\r", "", true},
        {"\x95\x5c\n", "\x95\x5c", true},
        {"x\x82", "x\x82", false},               // a lead byte at the end
    };
    for (const Case& c : cases) {
        auto m = layerDoc();
        KBL::Node* n = m->textLayerElement(m->firstPara())->getFirstChild();
        n->setNodeValue(c.in);
        EXPECT_EQ(removeLineBreaks(n), c.changed) << hexBytes(c.in, static_cast<unsigned>(strlen(c.in)));
        EXPECT_EQ(hexBytes(docs::value(n)), hexBytes(c.out, static_cast<unsigned>(strlen(c.out))));
    }
    EXPECT_FALSE(removeLineBreaks(nullptr));
}

TEST(TreeHelpers, AttributesAndChildren) {
    auto m = makeModel("<doc><body><para a=\"1\" b=\"2\"><k/><x/><k/>t</para><para b=\"9\" c=\"3\"/></body></doc>");
    KBL::Element* p = m->firstPara();
    KBL::Element* q = m->lastPara();
    EXPECT_EQ(firstChildElement(p, m->name(ModelName::k)), p->getFirstChild());
    // The children are k, x, k and the text, so the last k is the third child, not the last one.
    EXPECT_EQ(lastChildElement(p, m->name(ModelName::k)), p->getFirstChild()->getNextSibling()->getNextSibling());
    EXPECT_EQ(docs::value(firstTextChild(p)), "t");
    EXPECT_EQ(firstTextChild(q), nullptr);
    EXPECT_EQ(firstChildElement(nullptr, m->name(ModelName::k)), nullptr);
    // The target comes first. Attributes of the same name are overwritten, b from 9 to 2, and
    // those the source lacks stay, as c does.
    copyAttributes(q, p);
    EXPECT_EQ(dumpTree(q), "para a=\"1\" b=\"2\" c=\"3\" id=\"1\"\n") << "the id comes along too";
    removeAllAttributes(q);
    EXPECT_EQ(dumpTree(q), "para\n");
}

TEST(TreeDump, OneLinePerNodeWithEscapes) {
    std::unique_ptr<KBL::Document> d(parseXmlText(std::string(docs::kHead) +
                                                  "<doc z=\"1\" a=\"q&quot;\\\"><!--c--><p>t&#10;\x82\xa0</p><e/></doc>"));
    ASSERT_TRUE(d);
    // The dump sorts attributes by name, so z written before a comes out after it. Quotes,
    // backslashes and control bytes are escaped as \x and two hex digits, while Shift-JIS bytes go
    // through as they are.
    EXPECT_EQ(dumpTree(d.get()), "?xml encoding=\"Shift_JIS\" standalone=\"yes\" version=\"1.0\"\n"
                                 "!DOCTYPE doc system=\"vorel-3.0.dtd\"\n"
                                 "doc a=\"q\\x22\\x5C\" z=\"1\"\n"
                                 "  <!--c-->\n"
                                 "  p\n"
                                 "    \"t\\x0A\x82\xa0\"\n"
                                 "  e\n");
    EXPECT_EQ(dumpTree(nullptr), "");
    EXPECT_EQ(hexBytes(fromHex("82 a0 5C")), "82 A0 5C");
}
