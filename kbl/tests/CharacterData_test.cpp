/*
 * Exercises the text-like nodes of the tree: merging neighbouring texts, dropping blank-line
 * texts, editing data and cloning. Small trees are built by hand, changed by one call on their top
 * node, and compared through a compact string of their children. Positions are entered by hand in
 * the bufferPointers list of their node, and the tests follow them through merges and through the
 * death of the tree.
 */
#include "kbl/base/BufferPointer.h"
#include "kbl/base/CharacterData.h"
#include "kbl/base/Document.h"
#include "kbl/base/Element.h"
#include "kbl/base/ProcessingInstruction.h"
#include "kbl/base/XMLDecl.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace KBL;

namespace {

String S(const char* s) { return String(s); }

// The children of a node as a compact string: texts as their data, CDATA
// as [data], comments as <!data>, elements as (children).
std::string shape(Node* parent) {
    std::string out;
    for (Node* n = parent->getFirstChild(); n; n = n->getNextSibling()) {
        const TString<char>& v = n->getNodeValue();
        // The length is passed along, so the copy does not depend on a closing NUL.
        std::string data(v.data(), v.length());
        switch (n->getNodeType()) {
        case Node::TEXT_NODE: out += "'" + data + "'"; break;
        case Node::CDATA_SECTION_NODE: out += "[" + data + "]"; break;
        case Node::COMMENT_NODE: out += "<!" + data + ">"; break;
        // Elements are the one kind that is entered. An element holding '123', followed by the
        // text xy, gives ('123')'xy'.
        case Node::ELEMENT_NODE: out += "(" + shape(n) + ")"; break;
        default: out += "?"; break;
        }
    }
    return out;
}

// The tree owns the new node after appendChild, so callers must not delete the returned pointer.
Text* text(Document& doc, Node* parent, const char* data) {
    String s(data);
    return static_cast<Text*>(parent->appendChild(doc.createTextNode(&s)));
}

} // namespace

TEST(CharacterData, NormalizeMergesRunsAndMovesPositions) {
    Document doc;
    // The positions outlive the tree, which detaches them when it dies.
    BufferPointer onCd, onAb, onEf;
    std::unique_ptr<Element> e(doc.createElement("e"));
    Text* ab = text(doc, e.get(), "ab");
    Text* cd = text(doc, e.get(), "cd");
    e->appendChild(doc.createElement("x"));
    Text* ef = text(doc, e.get(), "ef");
    // An offset counts from the start of the node's own data: 1 in "cd" is the d, 0 in "ef" is the
    // e.
    onCd = BufferPointer(cd, 1);
    onAb = BufferPointer(ab, 1);
    onEf = BufferPointer(ef, 0);
    ab->bufferPointers.append(&onAb);
    cd->bufferPointers.append(&onCd);
    ef->bufferPointers.append(&onEf);
    // Read before the merge, because cd need not survive it.
    const char c = *onCd.pointer();

    e->normalize();
    EXPECT_EQ(shape(e.get()), "'abcd'()'ef'");
    EXPECT_EQ(onCd.node, ab);
    // The data of cd starts at 2 in "abcd", so its offset 1 becomes 2 + 1 = 3.
    EXPECT_EQ(onCd.offset, 3u);
    EXPECT_EQ(*onCd.pointer(), c) << "the same character";
    EXPECT_EQ(onAb.node, ab);
    EXPECT_EQ(onAb.offset, 1u);
    EXPECT_EQ(onEf.node, ef);
    // onCd has moved into ab's list, behind the position that was registered there first.
    EXPECT_EQ(ab->bufferPointers.size(), 2u);
    EXPECT_EQ(ab->bufferPointers.last(), &onCd);
}

TEST(CharacterData, NormalizeStopsAtCdataAndComments) {
    Document doc;
    std::unique_ptr<Element> e(doc.createElement("e"));
    text(doc, e.get(), "a");
    String c("c");
    e->appendChild(new CDATASection(&doc, &c));
    text(doc, e.get(), "b");
    text(doc, e.get(), "b2");
    e->appendChild(doc.createComment(&c));
    text(doc, e.get(), "d");
    e->normalize();
    // Only b and b2 are neighbouring texts. The section and the comment each end a run and keep
    // their own data.
    EXPECT_EQ(shape(e.get()), "'a'[c]'bb2'<!c>'d'");
}

TEST(CharacterData, NormalizeReachesEveryDepthUnderADocument) {
    Document doc;
    Element* root = doc.createElement("r");
    doc.appendChild(root);
    Element* mid = doc.createElement("m");
    root->appendChild(mid);
    Element* deep = doc.createElement("d");
    mid->appendChild(deep);
    for (const char* t : {"1", "2", "3"})
        text(doc, deep, t);
    text(doc, mid, "x");
    text(doc, mid, "y");
    // One call has to merge at two depths: 1, 2 and 3 inside d, and x and y beside d.
    doc.normalize();
    EXPECT_EQ(shape(root), "(('123')'xy')");
}

TEST(CharacterData, RemoveNewlineTextsDropsOnlyBlankLineTexts) {
    struct Case { const char* data; bool removed; };
    // A text goes if it is empty or holds exactly one line end, LF or CR LF. A lone CR, a second
    // LF or a space before the LF keeps it.
    const Case cases[] = {
        {"", true},      {"\n", true},    {"\r\n", true},
        {"\r", false},   {"\n\n", false}, {" \n", false},
        {"\n\r", false}, {"x", false},
    };
    Document doc;
    for (const Case& c : cases) {
        std::unique_ptr<Element> e(doc.createElement("e"));
        text(doc, e.get(), c.data);
        Element* inner = doc.createElement("i");
        e->appendChild(inner);
        text(doc, inner, c.data);
        e->removeNewlineTexts();
        // inner was appended after the text, so it comes first exactly when the text is gone.
        EXPECT_EQ(e->getFirstChild() == inner, c.removed) << "top level";
        EXPECT_EQ(inner->hasChildNodes(), !c.removed) << "nested";
    }
    // CDATA sections stay, and nothing outside elements is entered.
    std::unique_ptr<Element> e(doc.createElement("e"));
    String nl("\n");
    e->appendChild(new CDATASection(&doc, &nl));
    e->appendChild(doc.createComment(&nl));
    text(doc, e.get(), "\n");
    text(doc, e.get(), "\n");
    e->removeNewlineTexts();
    // Both of the neighbouring newline texts must go, so removing one may not make the walk skip
    // the next.
    EXPECT_EQ(shape(e.get()), "[\n]<!\n>");
}

TEST(CharacterData, DataOperations) {
    Document doc;
    std::unique_ptr<Text> t(doc.createTextNode(nullptr));
    t->appendData(S("hello"));
    EXPECT_EQ(t->getLength(), 5u);
    // An insert position equal to the length is allowed and appends.
    EXPECT_TRUE(t->insertData(5, S("!")));
    EXPECT_TRUE(t->insertData(0, S(">")));
    // The data is now ">hello!", 7 characters, so position 8 lies past the end and the call
    // changes nothing.
    EXPECT_FALSE(t->insertData(8, S("x")));
    EXPECT_TRUE(t->getNodeValue().equals(">hello!"));
    // Takes two characters from index 1, the h and the e.
    EXPECT_TRUE(t->deleteData(1, 2));
    EXPECT_TRUE(t->getNodeValue().equals(">llo!"));
    // Only 2 of the 5 characters remain after index 3; the call refuses as a whole and does not
    // clip the count.
    EXPECT_FALSE(t->deleteData(3, 5));
    EXPECT_FALSE(t->deleteData(9, 1));
    EXPECT_TRUE(t->getNodeValue().equals(">llo!"));
    // Positions are not moved by the data operations.
    BufferPointer p(t.get(), 2);
    t->bufferPointers.append(&p);
    // The offset stays 2 while the text shifts, so p goes from the first l of ">llo!" to the > of
    // "zz>llo!".
    t->insertData(0, S("zz"));
    EXPECT_EQ(p.offset, 2u);
    // p is destroyed before t, so t must not keep a pointer to it in its list.
    t->bufferPointers.clear();
}

TEST(CharacterData, KindsNamesAndClones) {
    Document doc;
    String data("d"), target("tgt");
    // The order of the nodes must match types and namesOf below, which are read with the same
    // index.
    std::unique_ptr<Node> nodes[] = {
        std::unique_ptr<Node>(doc.createTextNode(&data)),
        std::unique_ptr<Node>(new CDATASection(&doc, &data)),
        std::unique_ptr<Node>(doc.createComment(&data)),
        std::unique_ptr<Node>(new ProcessingInstruction(&doc, &target, &data)),
    };
    const unsigned short types[] = {3, 4, 8, 7};
    const char* namesOf[] = {"#text", "#cdata-section", "#comment", "tgt"};
    for (int i = 0; i < 4; ++i) {
        Node* n = nodes[i].get();
        EXPECT_EQ(n->getNodeType(), types[i]);
        // This compares pointers, so the name must be the document's interned string and not
        // merely equal text. A processing instruction has its target as its name.
        EXPECT_EQ(n->getNodeName(), doc.internName(namesOf[i]));
        EXPECT_EQ(n->getPrefix(), nullptr);
        EXPECT_EQ(n->getNamespaceURI(), nullptr);
        EXPECT_TRUE(n->getNodeValue().equals("d"));
        std::unique_ptr<Node> clone(n->cloneNode(false));
        // An ASSERT, because the checks below dereference the clone.
        ASSERT_NE(clone, nullptr);
        EXPECT_NE(clone.get(), n);
        EXPECT_EQ(clone->getNodeType(), types[i]);
        EXPECT_EQ(clone->getNodeName(), n->getNodeName());
        EXPECT_EQ(clone->getOwnerDocument(), &doc);
        EXPECT_EQ(clone->getParentNode(), nullptr);
        EXPECT_TRUE(clone->getNodeValue().equals("d"));
    }
    std::unique_ptr<CDATASection> empty(new CDATASection(&doc, nullptr));
    EXPECT_EQ(empty->getLength(), 0u);
    std::unique_ptr<ProcessingInstruction> bare(new ProcessingInstruction(&doc, &target, nullptr));
    EXPECT_EQ(bare->getNodeValue().length(), 0u);

    // The XML declaration is the exception among these nodes: even a deep clone gives null, and it
    // has no name.
    EXPECT_EQ(doc.getXMLDecl()->cloneNode(true), nullptr);
    EXPECT_EQ(doc.getXMLDecl()->getNodeName(), nullptr);
}

// Random child sequences: after normalize every position still points at the
// character it pointed at, no two text nodes are neighbours, and the text of
// the element, read in order, is unchanged.
TEST(CharacterData, NormalizeKeepsEveryPositionOnItsCharacter) {
    // The fixed seed gives the same sequences in every run, so a failing round can be repeated.
    std::mt19937 rng(7);
    for (int round = 0; round < 200; ++round) {
        Document doc;
        // Declared before e, so that if an ASSERT leaves the test early, the tree dies first and
        // detaches positions that still exist.
        std::vector<std::unique_ptr<BufferPointer>> positions;
        std::vector<char> expectedChar;
        std::unique_ptr<Element> e(doc.createElement("e"));
        int n = 1 + static_cast<int>(rng() % 8);
        for (int i = 0; i < n; ++i) {
            // Kinds 3, 4 and 5 all give a text, so about half of the children are texts and runs
            // are common.
            unsigned kind = rng() % 6;
            std::string data;
            // The length is drawn once, from 0 to 3, so empty texts take part in the merges too.
            for (unsigned k = rng() % 4; k > 0; --k)
                data += static_cast<char>('a' + rng() % 26);
            String v(data.data(), static_cast<unsigned>(data.size()));
            Node* child;
            if (kind == 0)
                child = new CDATASection(&doc, &v);
            else if (kind == 1)
                child = doc.createComment(&v);
            else if (kind == 2)
                child = doc.createElement("x");
            else
                child = doc.createTextNode(&v);
            e->appendChild(child);
            if (child->getNodeType() == Node::TEXT_NODE) {
                for (unsigned off = 0; off < data.size(); ++off) {
                    // The node's list keeps the raw address, so each position is allocated on its
                    // own; growing the vector then moves only the unique_ptrs.
                    positions.emplace_back(new BufferPointer(child, off));
                    child->bufferPointers.append(positions.back().get());
                    expectedChar.push_back(data[off]);
                }
            }
        }
        std::string joinedBefore;
        for (Node* c = e->getFirstChild(); c; c = c->getNextSibling())
            joinedBefore += std::string(c->getNodeValue().data(), c->getNodeValue().length()) + "|";
        e->normalize();

        std::string joinedAfter;
        Node* prev = nullptr;
        for (Node* c = e->getFirstChild(); c; c = c->getNextSibling()) {
            if (prev) {
                EXPECT_FALSE(prev->getNodeType() == Node::TEXT_NODE &&
                             c->getNodeType() == Node::TEXT_NODE)
                    << "round " << round;
            }
            EXPECT_EQ(c->getParentNode(), e.get());
            prev = c;
        }
        for (size_t i = 0; i < positions.size(); ++i) {
            BufferPointer* p = positions[i].get();
            ASSERT_NE(p->node, nullptr);
            EXPECT_EQ(p->node->getParentNode(), e.get());
            // Checked before the character is read, since an offset equal to the length would
            // point past the data.
            ASSERT_LT(p->offset, p->node->getNodeValue().length());
            EXPECT_EQ(*p->pointer(), expectedChar[i]) << "round " << round << " position " << i;
            EXPECT_TRUE(p->node->bufferPointers.contains(p));
        }
        // The same characters in the same order, only fewer text nodes.
        std::string textBefore, textAfter;
        // Merging changes where one text ends and the next begins, so the separators are dropped
        // before comparing. The data holds only a to z, so no real character is lost.
        for (char c : joinedBefore)
            if (c != '|')
                textBefore += c;
        for (Node* c = e->getFirstChild(); c; c = c->getNextSibling())
            textAfter += std::string(c->getNodeValue().data(), c->getNodeValue().length());
        EXPECT_EQ(textAfter, textBefore) << "round " << round;
        // Positions must not outlive the tree's registrations.
        e.reset();
        // The dying tree sets node to null in the positions registered with it, which keeps them
        // from pointing at freed nodes.
        for (auto& p : positions)
            EXPECT_EQ(p->node, nullptr);
    }
}
