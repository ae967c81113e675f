/*
 * Feeds small HTML strings to HtmlImporter and compares the paragraphs it leaves in the document
 * model with expected lists. The table-driven tests go through import(), which builds a new
 * session for each string, so no case sees the paragraphs of another. The last test sets up its
 * own session instead, because it needs existing paragraphs and a style definition around the
 * insertion point.
 */
#include "editor/formats/HtmlImporter.h"

#include "editor/engine/editing/Document.h"
#include "editor/formats/tests/ImportTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string kBullet = "\x81\x45 ";

// An expected paragraph reads as style, bracketed lead-in, a bar and the text, with "-" for a
// plain paragraph. "#1" marks an item that restarts the numbering. The flag produced is the
// expected result of run(), false when the input makes no paragraph.
struct Case {
    const char* note;
    std::string html;
    std::vector<std::string> paras;
    bool produced;
};

// Runs the importer on a fresh document and returns all body paragraphs. importDoc() without
// arguments adds none of its own, as the case expecting an empty list shows, so whatever comes
// back was made by the importer.
std::vector<std::string> import(const std::string& html, bool* produced) {
    EditingSession session(importDoc(), nullptr);
    KBL::TString<char> text(html.data(), static_cast<unsigned>(html.size()));
    HtmlImporter importer(text, session.document().editor(0), nullptr);
    *produced = importer.run();
    return bodyParas(*session.document().model());
}

TEST(HtmlImporter, ParagraphsStylesAndText) {
    // The digit in the brackets follows the nesting level, not the item's position: a, b and c in
    // one list all show "1 ", while the third level shows "3 ". Returning from an inner list does
    // not restart the outer one, so d after the nested list has no "#1". Text waits for a later
    // tag to turn it into a paragraph: "tail" at the very end is lost, yet in "a<p b=" the
    // unfinished tag is enough to bring out a.
    const Case cases[] = {
        {"body text then a paragraph", "<body>a<p>b</p></body>", {"-|a", "-|b"}, true},
        {"heading", "<body><h2>x</h2>y</body>", {"h2[]|x", "-|y"}, true},
        {"an open heading at the end makes nothing", "<body><H2>x", {}, false},
        {"four heading levels in any case",
         "<BODY><h1>a</H1><H3 class=\"q\">c</h3><h4>d</h4></BODY>",
         {"h1[]|a", "h3[]|c", "h4[]|d"},
         true},
        {"ordered list: the first item restarts the numbering",
         "<body><ol><li>a</li><li>b</li><li>c</li></ol></body>",
         {"li1[1 ]#1|a", "li1[1 ]|b", "li1[1 ]|c"},
         true},
        {"nested unordered list and the return to the ordered kind",
         "<body><ol><li>a<ul><li>b</li><li>c</li></ul></li><li>d</li></ol>e</body>",
         {"li1[1 ]#1|a", "li2[" + kBullet + "]|b", "li2[" + kBullet + "]|c", "li1[1 ]|d", "-|e"},
         true},
        {"three levels of ordered lists",
         "<body><ol><li>a<ol><li>b<ol><li>c</li><li>d</li></ol></li></ol></li></ol></body>",
         {"li1[1 ]#1|a", "li2[2 ]#1|b", "li3[3 ]#1|c", "li3[3 ]|d"},
         true},
        {"unordered items", "<body><ul><li>a<li>b</ul></body>", {"li1[" + kBullet + "]|a", "li1[" + kBullet + "]|b"}, true},
        {"a rule between paragraphs", "<body><p>a</p><hr><p>b</p></body>", {"-|a", "hr[]|", "-|b"}, true},
        {"a self-closing rule makes nothing", "<body><p>a</p><hr/><hr class=x/><p>b</p></body>", {"-|a", "-|b"}, true},
        {"PRE counts as P, LINK as LI", "<body><pre>a</pre><ul><link>b</ul></body>", {"-|a", "li1[" + kBullet + "]|b"}, true},
        {"the title is a plain paragraph", "<html><head><title>T</title></head><body>x</body></html>",
         {"-|T", "-|x"}, true},
        {"head text outside the title lands in the next paragraph", "<head>h<title>T</title>z</head><body><p>x</p>",
         {"-|T", "-|z", "-|x"}, true},
        {"script, style, comments and processing instructions vanish",
         "<?xml version=\"1.0\"?><body><script>s<p>q</script><style>p{}</style><!-- c <p> -->a</body>",
         {"-|a"},
         true},
        {"line breaks go, runs of blanks stay", "<body><p>a\r\n b  \nc</p></body>", {"-|a b  c"}, true},
        {"end of a list without a list", "<body>a</ul>b</p></body>", {"-|a", "-|b"}, true},
        {"text after the last tag is not emitted", "<body><p>a</p>tail", {"-|a"}, true},
        {"an unclosed comment swallows the rest", "<body><p>a</p><!-- b</p>", {"-|a"}, true},
        {"an unterminated start tag acts at the end", "<body>a<p b=", {"-|a"}, true},
        {"Shift-JIS text passes through", "<body><p>\x93\x5f\x8e\x9a</p></body>", {"-|\x93\x5f\x8e\x9a"}, true},
    };
    for (const Case& c : cases) {
        bool produced = false;
        EXPECT_EQ(import(c.html, &produced), c.paras) << c.note;
        EXPECT_EQ(produced, c.produced) << c.note;
    }
}

TEST(HtmlImporter, Entities) {
    // Replaced text is not scanned again. In "&AMPlt;" the name matches in any case and becomes
    // "&", and the remaining "lt;" stays as it is, giving "&lt;"; "&amp;lt;" ends the same way,
    // with its first semicolon consumed. Unknown names and a lone "&" pass through unchanged.
    const struct {
        const char* html;
        const char* text;
    } cases[] = {
        {"&AMPlt;", "&lt;"},          // matched as a prefix; ";" only right after the name
        {"&amp;lt;", "&lt;"},
        {"&lt;&gt;&apos;&quot;", "<>'\""},
        {"&copy;&COPY", "(c)(c)"},
        {"a&nbsp;b&ndash;c&mdash;d&para;e&tilde;", "a b c d e~"},
        {"&unknown;", "&unknown;"},
        {"&", "&"},
        {"&ltx", "<x"},
    };
    for (const auto& c : cases) {
        bool produced = false;
        std::vector<std::string> paras = import(std::string("<body><p>") + c.html + "</p>", &produced);
        // Must be a fatal check, because paras[0] below is invalid on an empty list.
        ASSERT_EQ(paras.size(), 1u) << c.html;
        EXPECT_EQ(paras[0], std::string("-|") + c.text) << c.html;
    }
}

TEST(HtmlImporter, InsertsBeforeTheGivenParagraphAndTakesTheDocumentsStyleDefinition) {
    // The document's own li1 has a wider indent; the imported list keeps it.
    std::string info = "<defstyle><para style=\"li1\" intro=\"* \" pind=\"4\"><k/><h/><b/></para></defstyle>";
    EditingSession session(importDoc("<para><k>first</k><h/><b/></para><para><k>last</k><h/><b/></para>", info),
                           nullptr);
    DocumentModel& m = *session.document().model();
    m.loadDefStyles();
    // The second of the two paragraphs is the insertion point; imported content goes in front of
    // it, and the pointer serves for both runs.
    KBL::Element* last = m.nextPara(m.firstPara());
    std::string html = "<body><ul><li>a</li></ul><p>b</p>";
    KBL::TString<char> text(html.c_str());
    HtmlImporter importer(text, session.document().editor(0), last);
    ASSERT_TRUE(importer.run());
    // The bullet appears although the document's li1 defines the intro "* ", so the list item
    // brings its own lead-in and takes only the indent checked below from the definition.
    std::vector<std::string> expected = {"-|first", "li1[" + kBullet + "]|a", "-|b", "-|last"};
    EXPECT_EQ(bodyParas(m), expected);
    ParaStyle s;
    // The paragraph after "first" is now the imported list item.
    ASSERT_TRUE(m.getParaStyle(m.nextPara(m.firstPara()), &s));
    EXPECT_EQ(s.pind, 4);
    // Running again starts afresh.
    ASSERT_TRUE(importer.run());
    // The second run adds a and b once more before "last", so four paragraphs become six.
    EXPECT_EQ(bodyParas(m).size(), 6u);
}

} // namespace
