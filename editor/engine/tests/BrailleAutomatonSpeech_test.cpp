#include "editor/engine/translation/BrailleAutomatonSpeech.h"

#include "editor/model/layout/Line.h"
#include "editor/model/tests/LineTestSupport.h"
#include "kbl/base/CharacterData.h"
#include "kbl/base/Document.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// A braille paragraph of two lines read through the reading automaton; the
// number sign read at the end of the first line still makes the second
// line's cells digits.
TEST(BrailleAutomatonSpeech, BrailleLinesReadAloud) {
    LineTestModel doc("<doc><body><para><k>x</k><h>x</h><b>AB#</b></para><para><k>y</k><h>y</h><b>AB</b></para></body></doc>");
    KBL::NDLinkList<Line> text(true);
    KBL::NDLinkList<Line> braille(true);
    // Ink text in kana: the reading starts in the kana state.
    KBL::TString<char> ink("\x82\xA0");
    std::unique_ptr<KBL::Node> inkNode(doc.model->dom()->createTextNode(&ink));
    text.append(makeLine(doc.formatter(0), inkNode.get(), 0, nullptr, doc.para(0), {2}, 0x182));
    doc.formatter(0)->first = text.first();
    KBL::TString<char> cells("AB#AB");
    std::unique_ptr<KBL::Node> node(doc.model->dom()->createTextNode(&cells));
    braille.append(makeLine(doc.formatter(2), node.get(), 0, nullptr, doc.para(0), {3}, 0x82));
    braille.append(makeLine(doc.formatter(2), node.get(), 3, nullptr, doc.para(0), {2}, 0x102));

    BrailleAutomatonSpeech speech;
    KBL::TString<char> out;
    braille.first()->spokenText(out, speech);
    // a, i, number sign, end of line
    EXPECT_EQ(str(out), "\x82\xA0\t\x82\xA2\t\x90\x94\x95\x84\t\x8D\x73\x96\x96\t");
    braille.last()->spokenText(out, speech);
    // 1, 2, end of paragraph
    EXPECT_EQ(str(out), "1\t2\t\x92\x69\x97\x8E\x8F\x49\x97\xB9\t");
    braille.last()->spokenCharAt(1, out, speech);
    EXPECT_EQ(str(out), "2");
    braille.first()->spokenCharAt(2, out, speech);
    EXPECT_EQ(str(out), "\x90\x94\x95\x84");
}

} // namespace
