#include "editor/engine/Editor.h"

#include "editor/engine/BrailleTranslator.h"
#include "editor/engine/Document.h"
#include "editor/model/CandidateIndexInfo.h"
#include "editor/model/DocumentModel.h"
#include "editor/model/ModelNames.h"
#include "editor/model/ParaNodeExt.h"
#include "editor/model/TreeHelpers.h"
#include "editor/testsupport/EditingSession.h"
#include "editor/testsupport/TreeDump.h"

#include "kbl/base/BufferPointer.h"
#include "kbl/base/Element.h"

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const char kHead[] = "<?xml version=\"1.0\" encoding=\"Shift_JIS\" standalone=\"yes\"?>";

// A document of paragraphs given as their three layers (empty strings are
// empty layers); extra text goes into the k element's attributes.
std::string doc(const std::string& body) {
    return sjisOf(std::string(kHead) +
                  "<doc ver=\"3.0\"><info><kinfo/><hinfo/><binfo/></info><header/><footer/><body>" + body +
                  "</body></doc>");
}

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

class EditorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        translator = new BrailleTranslator;
        PathString none;
        ASSERT_TRUE(translator->init(standinFolder("standin"), standinFolder("standin/Vorel"), none, false, none,
                                     false));
    }
    static void TearDownTestSuite() {
        delete translator;
        translator = nullptr;
    }
    static BrailleTranslator* translator;
};

BrailleTranslator* EditorTest::translator = nullptr;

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
        EditingSession s(c.xml, translator);
        ASSERT_TRUE(s.run(c.script)) << c.note << ": " << s.error();
        EXPECT_EQ(s.bodyDump(), expected(c.body)) << c.note;
        EXPECT_EQ(s.beeps(), c.beeps) << c.note;
    }
}
