#include "editor/engine/editing/Editor.h"

#include "editor/engine/translation/BrailleTranslator.h"
#include "editor/engine/editing/Document.h"
#include "editor/model/tree/CandidateIndexInfo.h"
#include "editor/engine/layout/LayerFormatters.h"
#include "editor/model/files/FileSystem.h"
#include "editor/model/undo/UndoHistory.h"
#include "editor/model/tree/DocumentModel.h"
#include "editor/model/layout/LayerFormatter.h"
#include "editor/model/layout/Line.h"
#include "editor/model/tree/Bp.h"
#include "editor/engine/layout/Ep.h"
#include "editor/model/tree/ModelNames.h"
#include "editor/model/tree/ParaNodeExt.h"
#include "editor/model/tree/ParaStyle.h"
#include "editor/model/tree/TreeHelpers.h"
#include "editor/testsupport/EditingSession.h"
#include "editor/testsupport/HexBytes.h"
#include "editor/testsupport/ModelFixture.h"
#include "editor/testsupport/TestData.h"
#include "editor/testsupport/TreeDump.h"

#include "kbl/base/BufferPointer.h"
#include "kbl/base/Element.h"

#include "EngineTestSupport.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// The declaration names Shift_JIS, so a document built on it has to pass through sjisOf as a
// whole; UTF-8 bytes under this heading would be read as other characters.
const char kHead[] = "<?xml version=\"1.0\" encoding=\"Shift_JIS\" standalone=\"yes\"?>";

// A document of paragraphs given as their three layers (empty strings are
// empty layers); extra text goes into the k element's attributes.
std::string doc(const std::string& body) {
    return sjisOf(std::string(kHead) +
                  "<doc ver=\"3.0\"><info><kinfo/><hinfo/><binfo/></info><header/><footer/><body>" + body +
                  "</body></doc>");
}

// Attributes must bring their own leading blank, because they are put straight behind the tag
// name. Text is inserted without escaping, so < and & have to be written as entities.
std::string para(const std::string& k, const std::string& h = "", const std::string& b = "",
                 const std::string& attrs = "") {
    return "<para" + attrs + "><k>" + k + "</k><h>" + h + "</h><b>" + b + "</b></para>";
}

std::string paras(int n, const std::string& k) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s += para(k);
    return s;
}

class EditorTest : public StandinTranslatorTest {
protected:
};

// Returns the bytes as the document holds them, in Shift_JIS, so a non-ASCII expectation must go
// through sjisOf before it is compared.
std::string textOf(DocumentModel& m, KBL::Element* para, int layer) {
    KBL::TString<char> t;
    getNodeText(m.layerElement(para, layer), &t);
    return std::string(t.data(), t.length());
}

KBL::Element* nth(DocumentModel& m, int i) {
    KBL::Element* p = m.firstPara();
    while (p && i-- > 0)
        p = m.nextPara(p);
    return p;
}

} // namespace

// The dump lines of a session's body, written in UTF-8 here and compared
// as the Shift_JIS the document holds.
std::string expected(const std::string& utf8Lines) { return sjisOf(utf8Lines); }

struct SessionCase {
    const char* note;
    std::string xml;
    const char* script;
    const char* body; // expected body dump, UTF-8
    int beeps;
};

TEST_F(EditorTest, ScriptedSessions) {
    // The layer typed into gets src, and auto translation fills the layers that lack it. In the
    // first beep case Left at offset 0 beeps, End goes to offset 1 quietly, and two Rights from
    // there beep again, which makes 3.
    const SessionCase cases[] = {
        {"typing in the text layer fills kana and braille and marks the text as source",
         doc(para("")), "caret 0 0\ntype かな\n",
         "body\n"
         "  para brce=\"2\" bridx=\"0,0,1,1,2\" ce=\"4\" hk=\"ｶﾅ\" hkidx=\"0,0,1,1\" id=\"1\" zkce=\"4\" zkidx=\"0,0,2,2,4\"\n"
         "    k src=\"yes\"\n      \"かな\"\n"
         "    h\n      \"かな\"\n"
         "    b ekp=\"000\"\n      \"*K\"\n",
         0},
        {"a kana layer marked as source keeps its text; the braille follows the text",
         doc("<para id=\"1\"><k></k><h src=\"yes\">X</h><b></b></para>"), "caret 0 0\ntype かな\n",
         "body\n"
         "  para brce=\"2\" bridx=\"0,0,1,1,2\" ce=\"4\" hk=\"ｶﾅ\" hkidx=\"0,0,1,1\" id=\"1\"\n"
         "    k src=\"yes\"\n      \"かな\"\n"
         "    h src=\"yes\"\n      \"X\"\n"
         "    b ekp=\"000\"\n      \"*K\"\n",
         0},
        {"all three layers sources: nothing is translated",
         doc("<para id=\"1\"><k src=\"yes\">A</k><h src=\"yes\">B</h><b src=\"yes\">C</b></para>"),
         "caret 0 1\ntype な\n",
         "body\n"
         "  para id=\"1\"\n"
         "    k src=\"yes\"\n      \"Aな\"\n"
         "    h src=\"yes\"\n      \"B\"\n"
         "    b src=\"yes\"\n      \"C\"\n",
         0},
        {"with auto translation off the other layers stay",
         doc(para("", "old", "OLD", " id=\"1\"")), "set autotrans off\ncaret 0 0\ntype かな\n",
         "body\n"
         "  para id=\"1\"\n"
         "    k src=\"yes\"\n      \"かな\"\n"
         "    h\n      \"old\"\n"
         "    b ekp=\"000\"\n      \"OLD\"\n",
         0},
        {"typing in the kana layer translates into text and braille",
         doc(para("", "", "", " id=\"1\"")), "layer 1\ncaret 0 0\ntype かな\n",
         "body\n"
         "  para id=\"1\"\n"
         "    k\n      \"かな\"\n"
         "    h src=\"yes\"\n      \"かな\"\n"
         "    b ekp=\"000\"\n      \"*K\"\n",
         0},
        {"typing braille back-translates into text and kana",
         doc(para("", "", "", " id=\"1\"")), "layer 2\ncaret 0 0\ntype *K\n",
         "body\n"
         "  para id=\"1\"\n"
         "    k\n      \"かな\"\n"
         "    h\n      \"かな\"\n"
         "    b ekp=\"000\" src=\"yes\"\n      \"*K\"\n",
         0},
        {"moves past either end beep and change nothing",
         doc(para("A", "", "", " id=\"1\"")), "caret 0 0\nkey Left\nkey End\nkey Right\nkey Right\n",
         "body\n"
         "  para id=\"1\"\n"
         "    k\n      \"A\"\n"
         "    h\n      \"\"\n"
         "    b\n      \"\"\n",
         3},
        {"with the warning sound off a refused move is silent",
         doc(para("A", "", "", " id=\"1\"")), "set beep off\ncaret 0 0\nkey Left\n",
         "body\n"
         "  para id=\"1\"\n"
         "    k\n      \"A\"\n"
         "    h\n      \"\"\n"
         "    b\n      \"\"\n",
         0},
        {"a translated selection covers its paragraphs only",
         doc(para("かな", "", "", " id=\"1\"") + para("な", "", "", " id=\"2\"") + para("か", "", "", " id=\"3\"")),
         "caret 0 1\nkey Shift+Right\nselect 0 0 1 0\ntranslate\n",
         "body\n"
         "  para brce=\"2\" bridx=\"0,0,1,1,2\" ce=\"4\" hk=\"ｶﾅ\" hkidx=\"0,0,1,1\" id=\"1\" zkce=\"4\" zkidx=\"0,0,2,2,4\"\n"
         "    k\n      \"かな\"\n"
         "    h\n      \"かな\"\n"
         "    b ekp=\"000\"\n      \"*K\"\n"
         "  para brce=\"1\" bridx=\"0,0,1\" ce=\"2\" hk=\"ﾅ\" hkidx=\"0,0\" id=\"2\" zkce=\"2\" zkidx=\"0,0,2\"\n"
         "    k\n      \"な\"\n"
         "    h\n      \"な\"\n"
         "    b ekp=\"000\"\n      \"K\"\n"
         "  para id=\"3\"\n"
         "    k\n      \"か\"\n"
         "    h\n      \"\"\n"
         "    b\n      \"\"\n",
         0},
    };
    for (const SessionCase& c : cases) {
        EditingSession s(c.xml, translator, true);
        ASSERT_TRUE(s.run(c.script)) << c.note << ": " << s.error();
        EXPECT_EQ(s.bodyDump(), expected(c.body)) << c.note;
        EXPECT_EQ(s.beeps(), c.beeps) << c.note;
    }
}

namespace {

// The n-th text node under a paragraph's layer element.
KBL::Node* textNode(DocumentModel& m, KBL::Element* para, int layer, int n) {
    KBL::Node* found = nullptr;
    int i = 0;
    // The lambda is held in a std::function so that it can call itself for nested elements;
    // setting found ends the loops at every level.
    std::function<void(KBL::Node*)> walk = [&](KBL::Node* node) {
        for (KBL::Node* c = node->getFirstChild(); c && !found; c = c->getNextSibling()) {
            if (c->getNodeType() == KBL::Node::TEXT_NODE) {
                // Text nodes are counted from 0 in document order, whatever their depth: in
                // kRubyPara n = 1 reaches BC inside the ruby. A count past the last node leaves
                // found null.
                if (i++ == n)
                    found = c;
            } else {
                walk(c);
            }
        }
    };
    walk(m.layerElement(para, layer));
    return found;
}

// Makes a body position from a paragraph index, a text node index and a byte offset inside that
// node. Both indexes must exist in the test's document, as the position is built around whatever
// the lookups return.
Mp at(DocumentModel& m, int paraIndex, int textIndex, unsigned offset, int layer = 0) {
    KBL::Element* p = nth(m, paraIndex);
    KBL::BufferPointer bp(textNode(m, p, layer, textIndex), offset);
    return Mp(PT_NORMAL, &bp, p, 0, 0);
}

// Counted over the whole layer, A covers 0 to 1, the ruby's BC 1 to 3 and D 3 to 4; the offset
// expectations in the selection test are worked out from these starts.
const char kRubyPara[] = "<para id=\"1\"><k>A<ruby read=\"x\" rt=\"y\">BC</ruby>D</k><h/><b/></para>";

} // namespace

// An insertion at either edge of a ruby goes into the neighbouring text outside it, and a text
// node is created if there is none. Between B and C the ruby element is dissolved, and the typed z
// gives ABzCD as a single text node.
TEST_F(EditorTest, TypingAtARubyKeepsItOrDissolvesIt) {
    struct Case { const char* note; const char* paraXml; int node; unsigned offset; const char* k; };
    const Case cases[] = {
        {"start of the ruby text: before it", kRubyPara, 1, 0,
         "k src=\"yes\"\n  \"Az\"\n  ruby read=\"x\" rt=\"y\"\n    \"BC\"\n  \"D\"\n"},
        {"end of the ruby text: after it", kRubyPara, 1, 2,
         "k src=\"yes\"\n  \"A\"\n  ruby read=\"x\" rt=\"y\"\n    \"BC\"\n  \"zD\"\n"},
        {"middle: the ruby goes, its base text stays", kRubyPara, 1, 1, "k src=\"yes\"\n  \"ABzCD\"\n"},
        {"start of a ruby with no text before it",
         "<para id=\"1\"><k><ruby read=\"x\" rt=\"y\">BC</ruby></k><h/><b/></para>", 0, 0,
         "k src=\"yes\"\n  \"z\"\n  ruby read=\"x\" rt=\"y\"\n    \"BC\"\n"},
        {"end of a ruby with no text after it",
         "<para id=\"1\"><k><ruby read=\"x\" rt=\"y\">BC</ruby></k><h/><b/></para>", 0, 2,
         "k src=\"yes\"\n  ruby read=\"x\" rt=\"y\"\n    \"BC\"\n  \"z\"\n"},
        {"outside any ruby nothing moves", kRubyPara, 0, 1,
         "k src=\"yes\"\n  \"Az\"\n  ruby read=\"x\" rt=\"y\"\n    \"BC\"\n  \"D\"\n"},
    };
    for (const Case& c : cases) {
        EditingSession s(doc(c.paraXml), translator);
        // With auto translation on, the typed letter would also retranslate the paragraph; the
        // cases are about the text layer's tree alone.
        s.settings.autoTrans = false;
        DocumentModel& m = *s.document().model();
        m.setCaret(0, at(m, 0, c.node, c.offset));
        EXPECT_TRUE(s.document().editor(0)->insertText(KBL::TString<char>("z"))) << c.note;
        EXPECT_EQ(dumpTree(m.textLayerElement(m.firstPara())), c.k) << c.note;
    }
}

// Touching and unwrapping differ: a caret inside the ruby, or a last end just at its start,
// touches the ruby yet leaves the element in place. An end of a real selection within the ruby's
// text removes the element and joins the three texts to ABCD.
TEST_F(EditorTest, SelectionAndRubies) {
    // Text nodes of kRubyPara: 0 "A", 1 "BC" (in the ruby), 2 "D".
    struct Case {
        const char* note;
        int n1; unsigned o1; int n2; unsigned o2; // n2 -1: caret only
        bool touches, unwrapped;
        const char* k;
    };
    const char* intact = "k\n  \"A\"\n  ruby read=\"x\" rt=\"y\"\n    \"BC\"\n  \"D\"\n";
    const Case cases[] = {
        {"caret outside", 0, 1, -1, 0, false, false, intact},
        {"caret inside", 1, 1, -1, 0, true, false, intact},
        {"selection around the ruby", 0, 0, 2, 1, false, false, intact},
        {"last end inside", 0, 0, 1, 1, true, true, "k\n  \"ABCD\"\n"},
        {"last end at the ruby's start leaves it", 0, 0, 1, 0, true, false, intact},
        {"both ends in the ruby", 1, 0, 1, 1, true, true, "k\n  \"ABCD\"\n"},
        {"first end inside", 1, 1, 2, 1, true, true, "k\n  \"ABCD\"\n"},
    };
    for (const Case& c : cases) {
        EditingSession s(doc(kRubyPara), translator);
        DocumentModel& m = *s.document().model();
        Editor* e = s.document().editor(0);
        if (c.n2 < 0)
            m.setCaret(0, at(m, 0, c.n1, c.o1));
        else
            m.setSelection(0, at(m, 0, c.n1, c.o1), at(m, 0, c.n2, c.o2));
        EXPECT_EQ(e->selectionTouchesRuby(), c.touches) << c.note;
        EXPECT_EQ(e->unwrapRubyAtSelectionEnds(), c.unwrapped) << c.note;
        EXPECT_EQ(dumpTree(m.textLayerElement(m.firstPara())), c.k) << c.note;
        if (c.unwrapped) {
            Mp first, last;
            m.getOrderedSelection(0, &first, &last);
            KBL::Element* k = m.textLayerElement(m.firstPara());
            // Unwrapping must keep both ends on the same letters although the nodes around them
            // change. With the first end inside, that end is node 1 offset 1, so 1 + 1 = 2, and
            // the last is node 2 offset 1, so 3 + 1 = 4.
            EXPECT_EQ(layerOffsetOf(k, *first.bp), c.n1 == 0 ? c.o1 : 1 + c.o1) << c.note;
            EXPECT_EQ(layerOffsetOf(k, *last.bp), c.n2 == 2 ? 3 + c.o2 : 1 + c.o2) << c.note;
        }
    }
}

// The call goes to the text layer's editor, yet kana and braille are joined as well. The second
// paragraph's leading text runs on in the first one's text node as ad, its ruby moves over as an
// element, and the emptied paragraph disappears.
TEST_F(EditorTest, JoinParagraphsMovesEveryLayer) {
    EditingSession s(doc("<para id=\"1\"><k>a</k><h>b</h><b>c</b></para><para id=\"2\"><k>d<ruby read=\"r\" "
                         "rt=\"s\">e</ruby></k><h>f</h><b>g</b></para><para id=\"3\"><k>z</k><h/><b/></para>"),
                     translator);
    DocumentModel& m = *s.document().model();
    s.document().editor(0)->joinParagraphs(nth(m, 0), nth(m, 1));
    EXPECT_EQ(m.paraCount(), 2u);
    EXPECT_EQ(s.bodyDump(), "body\n"
                            "  para id=\"1\"\n"
                            "    k\n      \"ad\"\n      ruby read=\"r\" rt=\"s\"\n        \"e\"\n"
                            "    h\n      \"bf\"\n"
                            "    b\n      \"cg\"\n"
                            "  para id=\"3\"\n"
                            "    k\n      \"z\"\n"
                            "    h\n      \"\"\n"
                            "    b\n      \"\"\n");
}

// The code is shown in hexadecimal with two digits whatever the beep setting says; errorBeep
// decides about the sound alone, and the call returns true either way.
TEST_F(EditorTest, ControlCharactersShowTheirCodeAndBeep) {
    struct Case { int c; bool beep; const char* status; int beeps; };
    const Case cases[] = {
        {0x1b, true, "INPUT: CTRL: 0x1b", 1},
        {0x01, true, "INPUT: CTRL: 0x01", 1},
        {0x7f, false, "INPUT: CTRL: 0x7f", 0},
    };
    for (const Case& c : cases) {
        EditingSession s(doc(para("a")), translator);
        s.settings.errorBeep = c.beep;
        EXPECT_TRUE(s.document().editor(1)->inputControlChar(c.c));
        EXPECT_EQ(s.view.status, c.status);
        EXPECT_EQ(s.beeps(), c.beeps);
    }
}

// Follows one session through growing selections. Style 10 on the second paragraph blocks an edit
// when rules are looked at, while the check with false still passes. The refused insertText then
// beeps once, leaves the text as it was and opens no transaction.
TEST_F(EditorTest, EditableSelections) {
    EditingSession s(doc(para("a", "", "", " id=\"1\"") + para("b", "", "", " id=\"2\"")), translator);
    DocumentModel& m = *s.document().model();
    Editor* e = s.document().editor(0);
    EXPECT_FALSE(e->isSelectionEditable(true)) << "no position";
    m.setCaret(0, at(m, 0, 0, 0));
    EXPECT_TRUE(e->isSelectionEditable(true)) << "a caret in paragraph text";
    m.setSelection(0, at(m, 0, 0, 0), at(m, 1, 0, 1));
    EXPECT_TRUE(e->isSelectionEditable(true));
    m.ensureParaExt(nth(m, 1))->setStyle(ParaStyle(10));
    EXPECT_FALSE(e->isSelectionEditable(true)) << "the last end in a horizontal rule";
    EXPECT_TRUE(e->isSelectionEditable(false)) << "deletion does not look at rules";
    EXPECT_FALSE(e->insertText(KBL::TString<char>("x")));
    EXPECT_EQ(s.beeps(), 1);
    EXPECT_EQ(textOf(m, nth(m, 0), 0), "a") << "a refused edit changes nothing";
    EXPECT_EQ(s.undo.transactions(), 0);
}

// Offsets are bytes, and the result is where the character before pos starts, or -1 at the start
// of the text. A Shift_JIS trail byte can have the value of an ASCII character, so looking at one
// byte is not enough: in 61 82 A0 position 3 steps back to 1.
TEST_F(EditorTest, PrevCharOffsetSteps) {
    struct Case { const char* text; int pos; int expected; };
    const Case cases[] = {
        {"ab", 0, -1}, {"ab", 1, 0}, {"ab", 2, 1},
        {"\x82\xa0\x82\xa2", 2, 0}, {"\x82\xa0\x82\xa2", 4, 2}, {"a\x82\xa0", 3, 1},
        {"\x82\x5c", 2, 0}, // trail byte 0x5C is not a character of its own
    };
    for (const Case& c : cases)
        EXPECT_EQ(prevCharOffset(c.text, c.pos), c.expected) << hexBytes(std::string(c.text)) << " " << c.pos;
}

// Reads the braille state a paragraph starts in. Under the same rule it comes from the ekp digits
// of the paragraph before, filled from the right: 100 gives 1, 0, 0 and 21 gives 0, 2, 1. Under
// another rule those digits are dropped. Rules 7 and 8 then start in 1, 0, 0 instead of zeros, so
// the 210 before rule 8 leaves no trace.
TEST_F(EditorTest, TheCarriedBrailleStateDependsOnTheRule) {
    struct Case { const char* note; std::string body; int para; unsigned short state[3]; };
    const Case cases[] = {
        {"same rule, ekp 100", "<para><k/><h/><b ekp=\"100\"/></para><para><k/><h/><b/></para>", 1, {1, 0, 0}},
        {"same rule, ekp 21", "<para><k/><h/><b ekp=\"21\"/></para><para><k/><h/><b/></para>", 1, {0, 2, 1}},
        {"rule changes", "<para><k/><h/><b ekp=\"100\"/></para><para lang=\"1\"><k/><h/><b/></para>", 1, {0, 0, 0}},
        {"rule 7 starts in state 1", "<para lang=\"7\"><k/><h/><b/></para>", 0, {1, 0, 0}},
        {"rule 8 after another rule", "<para><k/><h/><b ekp=\"210\"/></para><para lang=\"8\"><k/><h/><b/></para>", 1,
         {1, 0, 0}},
        {"no ekp before", "<para><k/><h/><b/></para><para><k/><h/><b/></para>", 1, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        EditingSession s(doc(c.body), translator);
        DocumentModel& m = *s.document().model();
        // No case expects a 9, so an element the call failed to write would show up in the
        // comparisons.
        unsigned short state[3] = {9, 9, 9};
        s.document().editor(2)->readCarriedBrailleState(nth(m, c.para), state);
        EXPECT_EQ(state[0], c.state[0]) << c.note;
        EXPECT_EQ(state[1], c.state[1]) << c.note;
        EXPECT_EQ(state[2], c.state[2]) << c.note;
    }
}

// The selection is made in the braille layer, so translation runs backwards from braille to kana.
// The first paragraph ends in state 100; B is then read as 2 under the same rule and as い under
// rule 1, which ends in 000.
TEST_F(EditorTest, BrailleReadsOnFromThePreviousParagraphOfTheSameRule) {
    // "#A" leaves a number passage open; the next paragraph's "B" reads as a
    // digit only when the rule is the same.
    struct Case { const char* note; const char* secondAttrs; const char* secondKana; const char* ekp; };
    const Case cases[] = {
        {"same rule: the number goes on", "", "2", "100"},
        {"another rule starts afresh", " lang=\"1\"", "い", "000"},
    };
    for (const Case& c : cases) {
        EditingSession s(doc(para("", "", "#A", " id=\"1\"") + para("", "", "B", std::string(" id=\"2\"") + c.secondAttrs)),
                         translator);
        DocumentModel& m = *s.document().model();
        ASSERT_TRUE(s.run("layer 2\nselect 0 0 1 1\ntranslate\n")) << s.error();
        EXPECT_EQ(m.attrValue(m.brailleLayerElement(nth(m, 0)), ModelName::ekp)->length(), 3u);
        EXPECT_EQ(textOf(m, nth(m, 0), 1), "1") << c.note;
        EXPECT_EQ(textOf(m, nth(m, 1), 1), sjisOf(c.secondKana)) << c.note;
        std::string first(m.attrValue(m.brailleLayerElement(nth(m, 0)), ModelName::ekp)->data(), 3);
        EXPECT_EQ(first, "100") << c.note;
        std::string second(m.attrValue(m.brailleLayerElement(nth(m, 1)), ModelName::ekp)->data(), 3);
        EXPECT_EQ(second, c.ekp) << c.note;
    }
}

// The second paragraph's braille is B in both cases; what differs is the stored end state, 100
// when the number passage carries over and 000 under rule 1. The braille is asserted first because
// an end state means something for that braille alone.
TEST_F(EditorTest, TextTranslationClosesEachParagraphFromTheStateItCarriesIn) {
    // "1" closes its braille in a number passage; "い" (braille "B") keeps
    // it open only when it reads on from a paragraph of the same rule.
    struct Case { const char* note; const char* secondAttrs; const char* ekp; };
    const Case cases[] = {
        {"same rule: the number passage carries through", "", "100"},
        {"another rule starts afresh", " lang=\"1\"", "000"},
    };
    for (const Case& c : cases) {
        EditingSession s(doc(para("1") + para("い", "", "", c.secondAttrs)), translator);
        DocumentModel& m = *s.document().model();
        ASSERT_TRUE(s.run("layer 0\ntranslate-all\n")) << s.error();
        ASSERT_EQ(textOf(m, nth(m, 0), 2), "#A") << c.note;
        ASSERT_EQ(textOf(m, nth(m, 1), 2), "B") << c.note;
        std::string first(m.attrValue(m.brailleLayerElement(nth(m, 0)), ModelName::ekp)->data(), 3);
        EXPECT_EQ(first, "100") << c.note;
        std::string second(m.attrValue(m.brailleLayerElement(nth(m, 1)), ModelName::ekp)->data(), 3);
        EXPECT_EQ(second, c.ekp) << c.note;
    }
}

// Checks progress display, cancel and undo history for runs of different size. A selection shows
// progress from 100 paragraphs on, so 99 gives no start, while a document run shows it even for 3.
TEST_F(EditorTest, ProgressFromAHundredParagraphsAndCancel) {
    // cancelAfter is -1 for a run without cancel. A cancel after 4 steps leaves 4 paragraphs
    // translated, so translated can be smaller than paragraphs.
    struct Case { const char* note; int paragraphs; const char* script; int cancelAfter; int starts; int translated; };
    const Case cases[] = {
        {"99 selected paragraphs show no progress", 99, "select 0 0 98 0\ntranslate\n", -1, 0, 99},
        {"100 selected paragraphs do", 100, "select 0 0 99 0\ntranslate\n", -1, 1, 100},
        {"a caret translates its paragraph alone", 100, "caret 5 0\ntranslate\n", -1, 0, 1},
        {"the document always shows it", 3, "translate-all\n", -1, 1, 3},
        {"a cancel stops the document run", 10, "translate-all\n", 4, 1, 4},
        {"a cancel stops the selection run", 120, "select 0 0 119 0\ntranslate\n", 7, 1, 7},
    };
    for (const Case& c : cases) {
        EditingSession s(doc(paras(c.paragraphs, "か")), translator);
        s.progress.cancelAfter = c.cancelAfter;
        bool closable = true, jobs = true;
        // Both flags fall to false as soon as one step finds the document refusing, and stay so.
        // They remain true if no step is reported, which is why they are checked just for runs
        // that start progress.
        s.progress.onStep = [&] {
            closable = closable && s.document().canClose();
            jobs = jobs && s.document().acceptsQueuedJob();
        };
        ASSERT_TRUE(s.run(c.script)) << c.note << ": " << s.error();
        EXPECT_EQ(s.progress.starts, c.starts) << c.note;
        EXPECT_EQ(s.progress.finishes, c.starts) << c.note;
        if (c.starts) {
            // The announced count is that of the whole range and does not shrink with a cancel:
            // the document run stopped after 4 still expects 10.
            EXPECT_EQ(s.progress.lastCount, c.paragraphs > 1 && std::string(c.script).find("caret") ==
                                                    std::string::npos ? c.paragraphs : 1) << c.note;
            EXPECT_FALSE(closable) << c.note << ": refused while the run pumps messages";
            EXPECT_FALSE(jobs) << c.note;
        }
        EXPECT_TRUE(s.document().canClose()) << c.note << ": free again afterwards";
        DocumentModel& m = *s.document().model();
        int translated = 0;
        // The braille of か is *, so a paragraph counts as translated once its braille layer holds
        // exactly that.
        for (KBL::Element* p = m.firstPara(); p; p = m.nextPara(p))
            translated += textOf(m, p, 2) == "*" ? 1 : 0;
        EXPECT_EQ(translated, c.translated) << c.note;
        EXPECT_EQ(s.undo.transactions(), 1) << c.note << ": one transaction for the run";
        EXPECT_TRUE(s.ready) << c.note;
    }
}

// The notice needs both the dialog argument and the setting. Answering with dontShowAgain turns
// the setting off, so the second case ends with it false after one notice.
TEST_F(EditorTest, TheEndNoticeOfADocumentTranslation) {
    struct Case { bool notice; bool dontShowAgain; int shown; bool after; };
    const Case cases[] = {{true, false, 1, true}, {true, true, 1, false}, {false, false, 0, false}};
    for (const Case& c : cases) {
        EditingSession s(doc(paras(2, "か")), translator);
        s.settings.convertEndNotice = c.notice;
        s.view.dontShowAgain = c.dontShowAgain;
        bool readyDuring = true;
        // The flag has to be sampled during the run, since it is set again by the time
        // translateDocument returns.
        s.progress.onStep = [&] { readyDuring = readyDuring && s.ready; };
        EXPECT_TRUE(s.document().editor(0)->translateDocument(true));
        EXPECT_EQ(s.view.notices, c.shown);
        EXPECT_EQ(s.settings.convertEndNotice, c.after);
        EXPECT_FALSE(readyDuring) << "the ready flag is clear while the run goes";
        EXPECT_TRUE(s.ready);
        EXPECT_EQ(s.view.waitDepth, 0);
    }
    EditingSession quiet(doc(paras(2, "か")), translator);
    EXPECT_TRUE(quiet.document().editor(0)->translateDocument(false));
    EXPECT_EQ(quiet.view.notices, 0) << "without dialogs no notice";
    EXPECT_EQ(quiet.progress.starts, 0);
}

// Mixes typing, source marks and translation over three paragraphs, one of them with a ruby and a
// source kana layer. Offset 2 in the third paragraph lies between B and C, so typing z there
// dissolves the ruby, and undo has to bring the element back with its attributes.
TEST_F(EditorTest, UndoBackToTheStartGivesTheOriginal) {
    const std::string xml = doc(para("今日", "", "", " id=\"1\"") + para("か", "か", "*", " id=\"2\"") +
                                "<para id=\"3\"><k>A<ruby read=\"x\" rt=\"y\">BC</ruby>D</k><h src=\"yes\">q</h><b/></para>");
    EditingSession s(xml, translator);
    const std::string original = s.treeDump();
    ASSERT_TRUE(s.run("caret 0 4\ntype な\ntype かな\ncaret 2 2\ntype z\nselect 0 0 2 1\nsrc\nlayer 1\nunsrc\n"
                      "translate-all\nlayer 2\ncaret 1 0\ntype A\n"))
        << s.error();
    // Guards the final comparison, which would also hold if the script had changed nothing.
    EXPECT_NE(s.treeDump(), original);
    int steps = 0;
    while (s.undo.undo())
        ++steps;
    // Caret, select and layer lines make no step; the four type lines, src, unsrc and
    // translate-all make the 7.
    EXPECT_EQ(steps, 7) << "one step per command";
    EXPECT_EQ(s.treeDump(), original);
}

namespace {

// Joins with a backslash and widens the name byte by byte to UTF-16, so the name has to be plain
// ASCII.
PathString inFolder(const TestFolder& folder, const char* name) {
    PathString p(folder.path());
    p.append(static_cast<unsigned short>('\\'));
    for (const char* c = name; *c; ++c)
        p.append(static_cast<unsigned short>(*c));
    return p;
}

} // namespace

// The history is cleared before a save that does not keep it; what is left
// must be the file as it was opened, to the byte.
TEST_F(EditorTest, UndoBackToTheStartSavesTheOriginalFile) {
    // Takes the edits through a real file, from loading to writing. The word blanks is no script
    // command here but stands for a direct call of removeBlanksAndBreaks further down.
    struct Case { const char* note; const char* script; };
    const Case cases[] = {
        {"typing, marks and a document translation",
         "caret 0 0\ntype な\nselect 0 0 2 1\nsrc\nlayer 1\nunsrc\ntranslate-all\n"},
        {"typing into a ruby dissolves it", "caret 2 2\ntype z\ntype 表\n"},
        {"braille typing and a selection translated",
         "layer 2\ncaret 1 1\ntype AB\nselect 0 0 1 0\ntranslate\n"},
        {"a marked group of blank removal", "blanks\n"},
    };
    const PathString original = testDataFile("session.vrf3");
    const std::string bytes = fileBytes(original);
    // A missing or cut-off test file would make the byte comparison worthless, so a plausible size
    // is required first.
    ASSERT_GT(bytes.size(), 300u);
    TestFolder folder(u"undo-save");
    for (const Case& c : cases) {
        std::unique_ptr<DocumentModel> m(new DocumentModel(nullptr, true, 100, &EngineModelParts::instance()));
        ASSERT_EQ(0, m->load(original, nullptr)) << c.note;
        // The session takes over the model and leaves m empty, so this plain pointer is fetched
        // before the move; it is used for saving while s lives.
        DocumentModel* model = m.get();
        EditingSession s(std::move(m), translator);
        s.settings.convertEndNotice = false;
        std::string script = c.script;
        if (script == "blanks\n") {
            s.document().editor(0)->removeBlanksAndBreaks(true, true, true, true, true, true, false, 1);
            script.clear();
        }
        ASSERT_TRUE(s.run(script)) << c.note << ": " << s.error();
        // Saving before the undo shows that the edits reach the file; otherwise equal bytes at the
        // end would prove nothing.
        ASSERT_TRUE(model->writeVrf3(inFolder(folder, "edited.vrf3"))) << c.note;
        EXPECT_NE(fileBytes(inFolder(folder, "edited.vrf3")), bytes) << c.note << ": the edits changed the file";
        int steps = 0;
        while (s.undo.undo())
            ++steps;
        EXPECT_GT(steps, 0) << c.note;
        model->undoHistory()->clear();
        ASSERT_TRUE(model->writeVrf3(inFolder(folder, "undone.vrf3"))) << c.note;
        EXPECT_EQ(hexBytes(fileBytes(inFolder(folder, "undone.vrf3"))), hexBytes(bytes)) << c.note;
    }
}

// marked holds one letter per paragraph, y where the case's layer carries src. Selecting
// paragraphs 0 to 2 gives yyyn in one transaction; marking four and then clearing the third gives
// yyny in two.
TEST_F(EditorTest, SourceMarks) {
    const std::string three = para("か", "か", "*", " id=\"1\"") + para("な", "", "", " id=\"2\"") +
                              para("た", "", "", " id=\"3\"") + para("ま", "", "", " id=\"4\"");
    struct Case { const char* note; int layer; const char* script; const char* marked; int transactions; };
    const Case cases[] = {
        {"three selected paragraphs, one transaction", 1, "layer 1\nselect 0 0 2 0\nsrc\n", "yyyn", 1},
        {"a caret marks its paragraph", 0, "caret 1 0\nsrc\n", "nynn", 1},
        {"clearing takes the mark away again", 2, "layer 2\nselect 0 0 3 0\nsrc\ncaret 2 0\nunsrc\n", "yyny", 2},
    };
    for (const Case& c : cases) {
        EditingSession s(doc(three), translator);
        ASSERT_TRUE(s.run(c.script)) << s.error();
        DocumentModel& m = *s.document().model();
        std::string marked;
        for (KBL::Element* p = m.firstPara(); p; p = m.nextPara(p)) {
            marked += m.hasAttr(m.layerElement(p, c.layer), ModelName::src) ? 'y' : 'n';
            for (int other = 0; other < 3; ++other)
                if (other != c.layer) {
                    EXPECT_FALSE(m.hasAttr(m.layerElement(p, other), ModelName::src)) << c.note;
                }
        }
        EXPECT_EQ(marked, c.marked) << c.note;
        EXPECT_EQ(s.undo.transactions(), c.transactions) << c.note;
        EXPECT_TRUE(m.isModified()) << c.note;
        ASSERT_TRUE(s.undo.undo());
        // One undo takes back the last transaction, so a fresh document is a fair comparison just
        // for cases with a single one; in the clearing case the marks of the first command are
        // still there.
        if (c.transactions == 1) {
            EXPECT_EQ(s.bodyDump(), EditingSession(doc(three), translator).bodyDump()) << c.note;
        }
    }
}

// Marking the kana layer removes zkce and zkidx, marking the braille layer removes brce and bridx,
// and marking the text layer removes neither; ce stays in all three cases. The return value tells
// whether the mark changed: true the first time, false on the repeat, for setting and clearing
// alike.
TEST_F(EditorTest, MarkingKanaOrBrailleDropsThatPartOfTheCandidates) {
    struct Case { int layer; bool kanaParts, brailleParts; };
    const Case cases[] = {{0, true, true}, {1, false, true}, {2, true, false}};
    for (const Case& c : cases) {
        EditingSession s(doc(para("", "", "", " id=\"1\"")), translator);
        // Typing runs the translator, which leaves the candidate attributes on the paragraph;
        // without them the later checks would have nothing to see removed.
        ASSERT_TRUE(s.run("caret 0 0\ntype 今日\n")) << s.error();
        DocumentModel& m = *s.document().model();
        KBL::Element* p = m.firstPara();
        ASSERT_TRUE(m.hasAttr(p, ModelName::zkce));
        // Typing has already marked the text layer, so the mark is taken off by hand; otherwise
        // setSourceAttr would return false at once in the layer 0 case.
        m.removeAttr(m.textLayerElement(p), ModelName::src);
        EXPECT_TRUE(s.document().editor(c.layer)->setSourceAttr(m.layerElement(p, c.layer)));
        EXPECT_FALSE(s.document().editor(c.layer)->setSourceAttr(m.layerElement(p, c.layer))) << "already there";
        EXPECT_EQ(m.hasAttr(p, ModelName::zkce), c.kanaParts) << c.layer;
        EXPECT_EQ(m.hasAttr(p, ModelName::zkidx), c.kanaParts) << c.layer;
        EXPECT_EQ(m.hasAttr(p, ModelName::brce), c.brailleParts) << c.layer;
        EXPECT_EQ(m.hasAttr(p, ModelName::bridx), c.brailleParts) << c.layer;
        EXPECT_TRUE(m.hasAttr(p, ModelName::ce)) << c.layer;
        EXPECT_TRUE(s.document().editor(c.layer)->clearSourceAttr(m.layerElement(p, c.layer)));
        EXPECT_FALSE(s.document().editor(c.layer)->clearSourceAttr(m.layerElement(p, c.layer)));
    }
}

// Each of the three calls fills the layer of the editor it goes through and marks that layer alone
// as source.
TEST_F(EditorTest, NewParagraphsFillOneLayer) {
    EditingSession s(doc(para("a", "", "", " id=\"1\"")), translator);
    DocumentModel& m = *s.document().model();
    KBL::Element* appended = s.document().editor(0)->appendParagraph(KBL::TString<char>("x"));
    KBL::Element* before = s.document().editor(2)->insertParagraph(m.firstPara(), false, KBL::TString<char>("B"));
    // firstPara is asked again here and now gives the paragraph inserted just before, so tagged
    // lands between it and the old a. The order becomes B, k, a, x.
    KBL::Element* tagged =
        s.document().editor(1)->insertParagraphWithAttr(m.firstPara(), true, KBL::TString<char>("k"), -1, "cover");
    ASSERT_TRUE(appended && before && tagged);
    EXPECT_EQ(m.firstPara(), before);
    EXPECT_EQ(m.nextPara(before), tagged);
    EXPECT_EQ(m.lastPara(), appended);
    struct Case { KBL::Element* p; int layer; const char* text; };
    const Case cases[] = {{appended, 0, "x"}, {before, 2, "B"}, {tagged, 1, "k"}};
    for (const Case& c : cases) {
        for (int l = 0; l < 3; ++l) {
            EXPECT_EQ(textOf(m, c.p, l), l == c.layer ? c.text : "") << c.text << l;
            EXPECT_EQ(m.hasAttr(m.layerElement(c.p, l), ModelName::src), l == c.layer) << c.text << l;
        }
    }
    EXPECT_EQ(std::string(m.attrValue(tagged, ModelName::tag)->data(), 5), "cover");
    EXPECT_FALSE(m.hasAttr(appended, ModelName::tag));
}

namespace {

// Brackets keep empty paragraphs visible: a, an empty one and b give [a][][b].
std::string textLayers(DocumentModel& m) {
    std::string s;
    for (KBL::Element* p = m.firstPara(); p; p = m.nextPara(p))
        s += "[" + textOf(m, p, 0) + "]";
    return s;
}

std::string plainParas(std::initializer_list<const char*> texts) {
    std::string s;
    int id = 1;
    for (const char* t : texts)
        s += para(t, "", "", " id=\"" + std::to_string(id++) + "\"");
    return s;
}

} // namespace

// Checks the text left, the transactions and a full undo for each choice of options. chars removes
// blanks of the chosen kinds within paragraphs; breaks treats paragraph ends by option: 0 joins, 1
// drops empty paragraphs, 2 keeps one of an empty run.
TEST_F(EditorTest, BlankAndBreakRemoval) {
    struct Case {
        const char* note;
        std::string body;
        const char* select; // null: whole document
        bool chars, breaks, half, full, tabs, keep;
        int option;
        const char* result; // text layers, UTF-8
        int edits;          // paragraph-edit transactions
    };
    // A paragraph that loses blanks counts as one edit however many go: the one with x between two
    // blanks loses both in one. Dropping a paragraph is one edit, while the two joins of ab, cd
    // and ef make 4. With keep, the blank between ab and cd stays, and those beside 今 and 日 go.
    const Case cases[] = {
        {"option 2 keeps one empty paragraph of a run", plainParas({"a", "", "", "", "b"}), nullptr,
         false, true, false, false, false, false, 2, "[a][][b]", 2},
        {"option 1 drops empty paragraphs", plainParas({"a", "", "b", ""}), nullptr,
         false, true, false, false, false, false, 1, "[a][b]", 2},
        {"option 1 keeps the only paragraph", plainParas({""}), nullptr,
         false, true, false, false, false, false, 1, "[]", 0},
        {"option 0 joins the selected paragraphs", plainParas({"ab", "cd", "ef", "gh"}), "select 0 0 2 1",
         false, true, false, false, false, false, 0, "[abcdef][gh]", 4},
        {"half-width blanks", plainParas({"a b　c\td", " x "}), nullptr,
         true, false, true, false, false, false, 0, "[ab　c\td][x]", 2},
        {"full-width blanks", plainParas({"a b　c\td"}), nullptr,
         true, false, false, true, false, false, 0, "[a bc\td]", 1},
        {"tabs", plainParas({"a b　c\td"}), nullptr,
         true, false, false, false, true, false, 0, "[a b　cd]", 1},
        {"keep blanks between single-byte words", plainParas({"ab cd 今 日 "}), nullptr,
         true, false, true, false, false, true, 0, "[ab cd今日]", 1},
        {"characters without any kind chosen change nothing", plainParas({"a b"}), nullptr,
         true, false, false, false, false, false, 0, "[a b]", 0},
        {"the selection bounds the range", plainParas({"a b", "c d", "e f"}), "select 1 0 1 1",
         true, true, true, false, false, false, 1, "[a b][cd][e f]", 1},
    };
    for (const Case& c : cases) {
        EditingSession s(doc(c.body), translator);
        s.settings.autoTrans = false;
        const std::string original = s.treeDump();
        if (c.select) {
            ASSERT_TRUE(s.run(c.select)) << s.error();
        }
        // The call goes through the kana editor although the selection was made in layer 0; the
        // command still works on the text layer.
        s.document().editor(1)->removeBlanksAndBreaks(c.select == nullptr, c.chars, c.breaks, c.half, c.full, c.tabs,
                                                     c.keep, c.option);
        DocumentModel& m = *s.document().model();
        EXPECT_EQ(textLayers(m), sjisOf(c.result)) << c.note;
        EXPECT_EQ(s.undo.marks, 2) << c.note;
        EXPECT_EQ(s.undo.transactions(), 1 + c.edits) << c.note << ": the caret move and each change";
        // The cast is unchecked, so it relies on a session built this way having
        // PlainLayerFormatter objects in all three layers.
        for (int l = 0; l < 3; ++l)
            EXPECT_EQ(static_cast<PlainLayerFormatter*>(m.formatter(l))->formatAllCalls, 1)
                << c.note << ": laid out once at the end";
        while (s.undo.undo()) {
        }
        EXPECT_EQ(s.treeDump(), original) << c.note;
    }
}

// Characters are off and breaks on with option 0, so the three paragraphs are joined to かなか. With
// auto translation the joined paragraph is translated in one progress run, giving *K* in braille;
// without it kana and braille stay empty.
TEST_F(EditorTest, BlankRemovalRetranslatesOnlyWithAutoTranslation) {
    for (bool autoTrans : {false, true}) {
        EditingSession s(doc(plainParas({"か", "な", "か"})), translator);
        s.settings.autoTrans = autoTrans;
        s.settings.convertEndNotice = false;
        s.document().editor(0)->removeBlanksAndBreaks(true, false, true, false, false, false, false, 0);
        DocumentModel& m = *s.document().model();
        EXPECT_EQ(textLayers(m), sjisOf("[かなか]"));
        EXPECT_EQ(textOf(m, m.firstPara(), 1), autoTrans ? sjisOf("かなか") : "");
        EXPECT_EQ(textOf(m, m.firstPara(), 2), autoTrans ? "*K*" : "");
        EXPECT_EQ(s.progress.starts, autoTrans ? 1 : 0);
    }
}

// Without the whole-document argument the command needs a position in the document. With none it
// beeps once, sets no mark and leaves the blank and the empty paragraph in place.
TEST_F(EditorTest, BlankRemovalRefusesAndKeepsRunningHeadsWhole) {
    EditingSession s(doc(plainParas({"a b", ""})), translator);
    s.document().editor(0)->removeBlanksAndBreaks(false, true, true, true, false, false, false, 1);
    EXPECT_EQ(s.beeps(), 1) << "no position";
    EXPECT_EQ(s.undo.marks, 0);
    DocumentModel& m = *s.document().model();
    EXPECT_EQ(textLayers(m), "[a b][]");

    // A selection in a running head removes blanks but never paragraphs.
    std::string xml = sjisOf(std::string(kHead) +
                             "<doc ver=\"3.0\"><info><kinfo/><hinfo/><binfo/></info><header><para id=\"7\"><k>h i</k>"
                             "<h/><b/></para><para id=\"8\"><k></k><h/><b/></para></header><footer/><body>" +
                             plainParas({"x"}) + "</body></doc>");
    EditingSession h(xml, translator);
    h.settings.autoTrans = false;
    DocumentModel& hm = *h.document().model();
    KBL::Element* head = hm.firstPara() ? firstChildElement(hm.headerElement(), hm.name(ModelName::para)) : nullptr;
    ASSERT_TRUE(head);
    KBL::Element* second = hm.nextPara(head);
    KBL::BufferPointer a(firstTextChild(hm.textLayerElement(head)), 0), b(firstTextChild(hm.textLayerElement(second)), 0);
    hm.setSelection(0, Mp(PT_HEADER, &a, head, 0, 0), Mp(PT_HEADER, &b, second, 0, 0));
    // In the body, option 1 with breaks on would drop the empty paragraph. In the running head the
    // same arguments take the blank out of the first paragraph and leave both standing.
    h.document().editor(0)->removeBlanksAndBreaks(false, true, true, true, false, false, false, 1);
    EXPECT_EQ(textOf(hm, head, 0), "hi");
    EXPECT_EQ(hm.nextPara(head), second) << "the empty running-head paragraph stays";
}

namespace {

// The kept candidates' readings, "|"-separated.
std::string keptReadings(Document& d) {
    // Writes each entry as reading and count in list order, so the two readings of 今日 come out as
    // \ｷｮｳ:4|\ｺﾝﾆﾁ:4; an empty list gives an empty string.
    std::string s;
    for (ReadingCandidate* c = d.readingCandidates(); c; c = c->next)
        s += (s.empty() ? "" : "|") + std::string(c->reading) + ":" + std::to_string(c->count);
    return s;
}

ReadingCandidate* keptEntry(Document& d, int i) {
    ReadingCandidate* c = d.readingCandidates();
    while (c && i-- > 0)
        c = c->next;
    return c;
}

} // namespace

// Asks for candidates from each layer and expects the same list for the same word. 明日 starts at
// byte 6 of the text, after three two-byte characters, and at byte 9 of きょうは あした ほん, after four
// such characters and a one-byte blank.
TEST_F(EditorTest, CandidatesOfAWord) {
    // 今日は明日本: 今日 and 明日 have several readings, 本 one.
    struct Case { const char* note; int layer; unsigned offset; unsigned attr; bool offered; const char* readings; };
    // The unit's attr decides as well as the offset: at byte 6 of the text 0x40000 is accepted and
    // 0x20000 offers nothing. A refusal also leaves the kept list empty.
    const Case cases[] = {
        {"text layer, first word", 0, 0, 0x10000, true, "\\ｷｮｳ:4|\\ｺﾝﾆﾁ:4"},
        {"text layer, second word", 0, 6, 0x40000, true, "\\ｱｼﾀ:4|ﾐｮｳ/ﾆﾁ:4|\\ｱｽ:4"},
        {"a word with one reading offers nothing", 0, 10, 0x10000, false, ""},
        {"a unit without the word mark", 0, 6, 0x20000, false, ""},
        {"kana layer, second word", 1, 9, 0x10000, true, "\\ｱｼﾀ:4|ﾐｮｳ/ﾆﾁ:4|\\ｱｽ:4"},
        {"braille layer, second word", 2, 5, 0x10000, true, "\\ｱｼﾀ:4|ﾐｮｳ/ﾆﾁ:4|\\ｱｽ:4"},
        {"kana layer, not on a word", 1, 3, 0x10000, false, ""},
        {"kana offset past the flags", 1, 400, 0x10000, false, ""},
    };
    for (const Case& c : cases) {
        EditingSession s(doc(para("", "", "", " id=\"1\"")), translator);
        ASSERT_TRUE(s.run("caret 0 0\ntype 今日は明日本\n")) << s.error();
        DocumentModel& m = *s.document().model();
        KBL::Node* node = textNode(m, m.firstPara(), c.layer, 0);
        // The unit is made by hand, so that its attr can be varied without laying out the
        // document.
        LineUnit unit(nullptr, node, 0, c.attr, 100);
        Bp p(node, c.offset, &unit);
        EXPECT_EQ(s.document().editor(c.layer)->prepareCandidates(p, m.firstPara()), c.offered) << c.note;
        EXPECT_EQ(keptReadings(s.document()), sjisOf(c.readings)) << c.note;
        if (c.offered) {
            ASSERT_TRUE(s.document().candidatePosition()) << c.note;
            // The kept position points into the text layer even when the request came from kana or
            // braille, because the text layer is where a chosen reading is applied.
            EXPECT_EQ(s.document().candidatePosition()->bp->node, textNode(m, m.firstPara(), 0, 0)) << c.note;
        }
    }
}

// One word gets a reading, then another, and then loses it, with kana checked after each step.
// Applying wraps 明日 in a ruby, which splits the text into three nodes, so the later calls find 今日は
// at index 0, 明日 at 1 and 本 at 2.
TEST_F(EditorTest, FixingAndRemovingAReading) {
    EditingSession s(doc(para("", "", "", " id=\"1\"")), translator);
    ASSERT_TRUE(s.run("caret 0 0\ntype 今日は明日本\n")) << s.error();
    DocumentModel& m = *s.document().model();
    Document& d = s.document();
    KBL::Node* node = textNode(m, m.firstPara(), 0, 0);
    LineUnit unit(nullptr, node, 0, 0x10000, 100);
    // The list is asked for from the braille layer, at byte 5, yet applied through the text
    // editor; its entry 1 is ﾐｮｳ/ﾆﾁ.
    ASSERT_TRUE(d.editor(2)->prepareCandidates(Bp(textNode(m, m.firstPara(), 2, 0), 5, &unit), m.firstPara()));
    int before = s.undo.transactions();
    Ep word(*d.candidatePosition());
    d.editor(0)->applyCandidate(word, *keptEntry(d, 1));
    EXPECT_EQ(s.undo.transactions(), before + 1);
    EXPECT_EQ(dumpTree(m.textLayerElement(m.firstPara())),
              sjisOf("k src=\"yes\"\n  \"今日は\"\n  ruby read=\"ﾐｮｳ/ﾆﾁ\" rt=\"みょうにち\"\n    \"明日\"\n  \"本\"\n"));
    EXPECT_EQ(textOf(m, m.firstPara(), 1), sjisOf("きょうは みょうにち ほん"));
    const Mp& caret = m.begMp(0);
    EXPECT_EQ(caret.bp->node, textNode(m, m.firstPara(), 0, 1)) << "the caret at the ruby's start";
    EXPECT_EQ(caret.bp->offset, 0u);

    // Another reading over the same word replaces the first.
    ASSERT_TRUE(d.editor(0)->prepareCandidates(Bp(caret.bp->node, 0, &unit), m.firstPara()));
    Ep again(*d.candidatePosition());
    // Entry 2 is ｱｽ with a leading backslash, which the dump writes as \x5C. The new ruby takes
    // the place of the old one instead of nesting inside it.
    d.editor(0)->applyCandidate(again, *keptEntry(d, 2));
    EXPECT_EQ(dumpTree(m.textLayerElement(m.firstPara())),
              sjisOf("k src=\"yes\"\n  \"今日は\"\n  ruby read=\"\\x5Cｱｽ\" rt=\"あす\"\n    \"明日\"\n  \"本\"\n"));
    EXPECT_EQ(textOf(m, m.firstPara(), 1), sjisOf("きょうは あす ほん"));

    // 読み情報解除: plain text again, the engine's reading back.
    Ep onRuby;
    // Node 1 is the 明日 inside the ruby. After the removal the text is a single node again, so the
    // later position for the same word uses node 0 with byte offset 6.
    onRuby.set(PT_NORMAL, Bp(textNode(m, m.firstPara(), 0, 1), 0, nullptr), m.firstPara(), 0, 0, 0, 0);
    d.editor(0)->removeReadingInfo(onRuby);
    EXPECT_EQ(dumpTree(m.textLayerElement(m.firstPara())), sjisOf("k src=\"yes\"\n  \"今日は明日本\"\n"));
    EXPECT_EQ(textOf(m, m.firstPara(), 1), sjisOf("きょうは あした ほん"));
    int count = s.undo.transactions();
    Ep plain;
    plain.set(PT_NORMAL, Bp(textNode(m, m.firstPara(), 0, 0), 6, nullptr), m.firstPara(), 0, 0, 0, 0);
    d.editor(0)->removeReadingInfo(plain);
    EXPECT_EQ(s.undo.transactions(), count) << "no ruby there: nothing happens";
}

// p is the byte position of the word in the text: 本 takes two bytes, so 明日 after it is at 2. Where
// no entry fits, as for 天気, or p lies past the record, as with 40, kana stays as the engine gave
// it.
TEST_F(EditorTest, RealignRubyCandidatesWithAWholeWordEntry) {
    // 明日 has the whole-word entry \ｱｼﾀ (the engine's reading) and the
    // per-character entry ﾐｮｳ/ﾆﾁ, which realigning puts in its place.
    struct Case { const char* note; const char* text; unsigned p; const char* kana; };
    const Case cases[] = {
        {"whole-word entry found: the per-character reading goes in", "明日", 0, "みょうにち"},
        {"after other text", "本明日", 2, "ほん みょうにち"},
        {"no entry starts with a whole-word mark", "天気", 0, "てんき"},
        {"a position past the record means no candidate", "明日", 40, "あした"},
    };
    for (const Case& c : cases) {
        std::string text = sjisOf(c.text);
        KBL::TString<char> t(text.data(), static_cast<unsigned>(text.size())), kana, braille;
        CandidateIndexInfo info;
        // The first translation fills info and sets kana to the engine's own reading, あした for 明日.
        // Realigning works on those same objects, so it must come second.
        translator->translateWithCandidates(t, 2, &kana, &braille, info);
        realignRubyCandidates(c.p, *translator, t, info, 2, &kana, &braille);
        EXPECT_EQ(std::string(kana.data(), kana.length()), sjisOf(c.kana)) << c.note;
    }
}

// The braille is *K before and after in both cases. With src it is read back into the other two
// layers, so y and x both become かな; without src the three layers are left alone.
TEST_F(EditorTest, CorpusCorrectionTouchesOnlyASourceBrailleLayer) {
    struct Case { const char* note; const char* bAttrs; bool changed; };
    const Case cases[] = {{"braille without src stays", "", false}, {"a source braille layer is read back", " src=\"yes\"", true}};
    for (const Case& c : cases) {
        EditingSession s(doc(std::string("<para id=\"1\"><k>x</k><h>y</h><b") + c.bAttrs + ">*K</b></para>"), translator);
        DocumentModel& m = *s.document().model();
        s.document().editor(2)->correctParagraphByCorpus(m.firstPara());
        EXPECT_EQ(textOf(m, m.firstPara(), 2), "*K") << c.note;
        EXPECT_EQ(textOf(m, m.firstPara(), 1), c.changed ? sjisOf("かな") : "y") << c.note;
        EXPECT_EQ(textOf(m, m.firstPara(), 0), c.changed ? sjisOf("かな") : "x") << c.note;
    }
}

// Typing one of a set of symbols gives the paragraph lang 7 when infolang is on. The rule already
// on the paragraph matters: 3 stays, while 1 is replaced.
TEST_F(EditorTest, AutomaticNotationRuleFromTypedSymbols) {
    struct Case { const char* note; std::string attrs; const char* script; const char* lang; };
    // In the trail byte case the wide blank is 81 40 and ポ is 83 7C, whose second bytes equal @
    // and |. A search byte by byte would take these for characters of their own.
    const Case cases[] = {
        {"a hyphen between letters sets rule 7", "", "set infolang on\ncaret 0 0\ntype A-B\n", "7"},
        {"with the setting off nothing changes", "", "caret 0 0\ntype A-B\n", "(none)"},
        {"text without any of the symbols", "", "set infolang on\ncaret 0 0\ntype かな\n", "(none)"},
        {"a symbol byte only as a trail byte is no symbol", "", "set infolang on\ncaret 0 0\ntype あ　ポ\n",
         "(none)"},
        {"each symbol of the set counts", "", "set infolang on\ncaret 0 0\ntype x;y\n", "7"},
        {"a rule with computer notation already stays", " lang=\"3\"", "set infolang on\ncaret 0 0\ntype A-B\n",
         "3"},
        {"the rule of the paragraph is read over the document's", " lang=\"1\"",
         "set infolang on\ncaret 0 0\ntype {x}\n", "7"},
        {"typing in the kana layer counts too", "", "set infolang on\nlayer 1\ncaret 0 0\ntype a=b\n", "7"},
        {"never from the braille layer", "", "set infolang on\nlayer 2\ncaret 0 0\ntype A-B\n", "(none)"},
    };
    for (const Case& c : cases) {
        EditingSession s(doc(para("", "", "", " id=\"1\"" + c.attrs)), translator);
        ASSERT_TRUE(s.run(c.script)) << c.note << ": " << s.error();
        DocumentModel& m = *s.document().model();
        const KBL::TString<char>* lang =
            m.hasAttr(m.firstPara(), ModelName::lang) ? m.attrValue(m.firstPara(), ModelName::lang) : nullptr;
        EXPECT_EQ(lang ? std::string(lang->data(), lang->length()) : std::string("(none)"), c.lang) << c.note;
    }
}

// Appends one paragraph per style to an empty body. A definition is written out as attributes when
// it differs from the style the document holds: pind 3 appears while the definitions are not
// loaded and is left out once loadDefStyles has taken them over.
TEST_F(EditorTest, NewParagraphsTakeTheirStyle) {
    const std::string centerDef = "<para style=\"center\" id=\"30\" pind=\"3\"/>";
    struct Case {
        const char* note;
        std::string defs;  // defstyle content
        bool loadDefs;     // the document's styles taken from the definitions
        int style;
        const char* paraLine; // the paragraph's dump line
        const char* text;     // its text layer
    };
    const Case cases[] = {
        {"no style", "", false, -1, "para", "x"},
        {"a style without definition: its name alone", "", false, ParaStyle::Center,
         "para style=\"center\"", "x"},
        {"the definition differs from the built-in style", centerDef, false, ParaStyle::Center,
         "para pind=\"3\" style=\"center\"", "x"},
        {"the definition is the document's style", centerDef, true, ParaStyle::Center,
         "para style=\"center\"", "x"},
        {"a rule holds no text", "", false, ParaStyle::Hr, "para style=\"hr\"", ""},
        {"a style number outside the named ones is none", "", false, ParaStyle::None, "para", "x"},
    };
    for (const Case& c : cases) {
        std::string xml = sjisOf(std::string(kHead) + "<doc ver=\"3.0\"><info><kinfo/><hinfo/><binfo/><defstyle>" +
                                 c.defs + "</defstyle></info><header/><footer/><body></body></doc>");
        std::unique_ptr<DocumentModel> model = makeModel(xml);
        ASSERT_TRUE(model) << c.note;
        // The styles have to be loaded before the paragraph is appended, since the append compares
        // the definition with them.
        if (c.loadDefs)
            model->loadDefStyles();
        EditingSession s(std::move(model), translator);
        DocumentModel& m = *s.document().model();
        KBL::Element* p = s.document().editor(0)->appendParagraph(KBL::TString<char>("x"), c.style);
        ASSERT_TRUE(p) << c.note;
        // The new paragraph's number depends on the definitions; the rest is pinned.
        std::string line = dumpTree(p);
        line = line.substr(0, line.find('\n'));
        size_t id = line.find(" id=\"");
        ASSERT_NE(id, std::string::npos) << c.note;
        // Cuts the id attribute from its leading blank to its closing quote. The search starts at
        // id + 5, behind the opening quote; in para id="31" style="center" the blank is at 4 and
        // the closing quote at 11, so 11 + 1 - 4 = 8 characters go.
        line.erase(id, line.find('"', id + 5) + 1 - id);
        EXPECT_EQ(line, c.paraLine) << c.note;
        EXPECT_EQ(textOf(m, p, 0), c.text) << c.note;
        EXPECT_TRUE(m.hasAttr(m.textLayerElement(p), ModelName::src)) << c.note;
    }
}

// Runs 3 layers, 5 styles, 2 texts and both sides of the neighbour, 60 combinations in all.
TEST_F(EditorTest, InsertedParagraphsMatchOnesFilledAfterwards) {
    // insertParagraph makes the paragraph with its text in one go; the
    // tree must be the one an empty paragraph filled afterwards gives.
    const std::string defs = "<para style=\"center\" id=\"30\" pind=\"3\"/><para style=\"h1\" id=\"31\" lbind=\"2\"/>";
    const int styles[] = {-1, ParaStyle::Center, ParaStyle::H1, ParaStyle::Hr, ParaStyle::kNamedTypes};
    const char* const texts[] = {"", "xy"};
    for (int layer = 0; layer < 3; ++layer)
        for (int style : styles)
            for (const char* text : texts)
                for (bool after : {true, false}) {
                    const std::string xml =
                        sjisOf(std::string(kHead) + "<doc ver=\"3.0\"><info><kinfo/><hinfo/><binfo/><defstyle>" + defs +
                               "</defstyle></info><header/><footer/><body>" + para("a", "b", "c", " id=\"5\"") +
                               para("d") + "</body></doc>");
                    // Two sessions on equal documents are used, so that neither insertion affects
                    // the ids or the tree of the other.
                    EditingSession made(makeModel(xml), translator);
                    EditingSession filled(makeModel(xml), translator);
                    DocumentModel& mm = *made.document().model();
                    DocumentModel& fm = *filled.document().model();
                    const KBL::TString<char> t(text);
                    KBL::Element* p = made.document().editor(layer)->insertParagraph(mm.firstPara(), after, t, style);
                    KBL::Element* q = fm.insertNewPara(fm.firstPara(), after);
                    ASSERT_TRUE(p && q);
                    filled.document().editor(layer)->fillNewParagraph(q, t, style);
                    const std::string note = std::to_string(layer) + " " + std::to_string(style) + " '" + text +
                                             (after ? "' after" : "' before");
                    // The whole document is compared and not just the new paragraph, so ids,
                    // position and neighbours have to agree too.
                    EXPECT_EQ(dumpTree(fm.rootElement()), dumpTree(mm.rootElement())) << note;
                    EXPECT_EQ(textOf(mm, p, layer), style == ParaStyle::Hr ? "" : text) << note;
                    EXPECT_TRUE(mm.hasAttr(mm.layerElement(p, layer), ModelName::src)) << note;
                    ASSERT_NE(nullptr, ParaNodeExt::of(p)) << note;
                    EXPECT_EQ(mm.paraId(p), ParaNodeExt::of(p)->paraId) << note;
                }
    EditingSession s(makeModel(doc(para("a"))), translator);
    // newEmptyPara gives an element that hangs in no tree, so the test owns it and deletes it
    // after the refused insertion.
    KBL::Element* orphan = s.document().model()->newEmptyPara();
    EXPECT_EQ(nullptr, s.document().editor(0)->insertParagraph(orphan, true, KBL::TString<char>("x")))
        << "a paragraph in no parent has no place for a neighbour";
    delete orphan;
}

// The answer is true when the lines the selection covers all belong to paragraphs with src on the
// editor's layer. Sixteen letters in ten columns break into 10 and 6, so offsets 1 and 14 lie on
// different lines of the first paragraph.
TEST_F(EditorTest, SelectionHasSourceAttrReadsEveryLine) {
    // Ten columns: the first and third paragraphs take two lines each.
    const std::string body = para("ABCDEFGHIJKLMNOP", "", "", " id=\"1\"") + para("xy", "", "", " id=\"2\"") +
                             para("abcdefghijklmnop", "", "", " id=\"3\"") + para("z", "", "", " id=\"4\"");
    struct Case { const char* note; const char* marks; int layer; const char* select; bool has; };
    // The selection from 2 12 to 0 2 runs backwards, from the second line of the third paragraph
    // up to the first, so the order of the ends must not matter. With one unmarked paragraph
    // between marked ones, a check of the two ends alone would wrongly give true.
    const Case cases[] = {
        {"a caret on a marked line", "caret 0 0\nsrc\n", 0, "caret 0 3", true},
        {"a caret on an unmarked line", "caret 0 0\nsrc\n", 0, "caret 1 1", false},
        {"both lines of one marked paragraph", "caret 0 0\nsrc\n", 0, "select 0 1 0 14", true},
        {"into an unmarked paragraph", "caret 0 0\nsrc\n", 0, "select 0 1 1 1", false},
        {"an unmarked paragraph between marked ones", "caret 0 0\nsrc\ncaret 2 0\nsrc\n", 0, "select 0 1 2 3",
         false},
        {"three marked paragraphs", "select 0 0 2 0\nsrc\n", 0, "select 2 12 0 2", true},
        {"the marks of another layer do not count", "layer 1\nselect 0 0 3 0\nsrc\nlayer 0\n", 0,
         "select 0 0 1 1", false},
        {"the kana layer's own marks", "layer 1\nselect 0 0 3 0\nsrc\n", 1, "select 0 0 3 0", true},
    };
    for (const Case& c : cases) {
        std::string xml = sjisOf(std::string(kHead) +
                                 "<doc ver=\"3.0\"><info><kinfo pcols=\"10\" plines=\"20\"/><hinfo pcols=\"10\" "
                                 "plines=\"20\"/><binfo pcols=\"10\" plines=\"20\"/></info><header/><footer/><body>" +
                                 body + "</body></doc>");
        std::unique_ptr<DocumentModel> model = makeModel(xml, &EngineModelParts::instance());
        ASSERT_TRUE(model);
        // The formatters take pcols and plines from the info elements before the layout; without
        // that the ten columns would not apply.
        for (int l = 0; l < 3; ++l)
            model->formatter(l)->loadLayerInfo();
        EditingSession s(std::move(model), translator);
        s.settings.autoTrans = false;
        ASSERT_TRUE(s.run(c.marks)) << c.note << ": " << s.error();
        DocumentModel& m = *s.document().model();
        // Layout comes after the marking and before the selection, so that the lines the answer is
        // read from exist and belong to the marked paragraphs.
        m.formatAllLayers();
        ASSERT_TRUE(s.run(std::string("layer ") + std::to_string(c.layer) + "\n" + c.select)) << c.note;
        EXPECT_EQ(s.document().editor(c.layer)->selectionHasSourceAttr(), c.has) << c.note;
    }
}
