/*
 * Checks how makeIndex builds an index from the heading paragraphs of a document. The startnum of
 * the "index" style definition sets how many heading levels are taken. Each entry copies its
 * heading's layers and refers back to the heading, both by id and through its extension. A depth
 * out of range must leave the document untouched.
 */
#include "editor/model/tree/DocumentModel.h"

#include "editor/model/tests/NativeFileTestSupport.h"
#include "editor/testsupport/ModelFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// An empty style writes no attribute, which makes an ordinary paragraph. Only the k layer has src,
// so the test can see whether layer attributes are copied.
std::string para(const char* style, const char* text) {
    std::string attrs = *style ? std::string(" style=\"") + style + "\"" : std::string();
    return "<para" + attrs + "><k src=\"yes\">" + text + "</k><h>" + text + "</h><b>" + text + "</b></para>";
}

// The h2 heading has a ruby inside, yet its text still reads "two". With just three heading levels
// here, a startnum of 4 gives the same entries as 3 would.
std::string doc(const char* defstyle) {
    return std::string("<doc><info>") + defstyle + "</info><header/><footer/><body>" + para("", "intro") +
           para("h1", "one") + para("h2", "t<ruby read=\"r\">w</ruby>o") + para("h3", "three") + para("", "text") +
           "</body></doc>";
}

TEST(DocumentModelIndex, DepthComesFromTheIndexDefinition) {
    struct Case {
        const char* defstyle;
        const char* entries;
        const char* note;
    };
    const Case cases[] = {
        {"", "one two ", "no definition: the built-in index style's two levels"},
        {"<defstyle><para style=\"index\" startnum=\"1\"/></defstyle>", "one ", "h1 only"},
        {"<defstyle><para style=\"index\" startnum=\"2\"/></defstyle>", "one two ", "two levels"},
        {"<defstyle><para style=\"index\" startnum=\"4\"/></defstyle>", "one two three ", "four levels"},
        {"<defstyle><para style=\"index\" startnum=\"5\"/></defstyle>", "", "no such depth"},
    };
    for (const Case& c : cases) {
        auto m = makeModel(doc(c.defstyle));
        KBL::Element* after = m->firstPara();
        unsigned before = m->paraCount();
        KBL::Element* first = m->makeIndex(after);
        std::string got;
        // The walk ends at the first paragraph of another style, here the h1 heading after the
        // index. Without an index it never starts, and the result stays empty.
        for (KBL::Element* p = first; p && attr(p, "style") == "index"; p = m->nextPara(p)) {
            got += nodeText(m->textLayerElement(p)) + " ";
            KBL::Element* heading = m->findParaByExtId(m->refIdOf(p));
            ASSERT_NE(nullptr, heading) << c.note;
            EXPECT_EQ(nodeText(m->kanaLayerElement(heading)), nodeText(m->kanaLayerElement(p)));
            EXPECT_EQ(nodeText(m->brailleLayerElement(heading)), nodeText(m->brailleLayerElement(p)));
            EXPECT_EQ("yes", attr(m->textLayerElement(p), "src")) << "layer attributes are copied";
            // startnum belongs to the style definition and is not carried over to the entries.
            EXPECT_EQ("(none)", attr(p, "startnum"));
            EXPECT_EQ(heading, ParaNodeExt::of(p)->indexSource());
        }
        EXPECT_EQ(c.entries, got) << c.note;
        if (first) {
            EXPECT_EQ(first, m->nextPara(after)) << "directly after the given paragraph";
        }
        EXPECT_EQ(first != nullptr, m->hasIndexPara());
        if (!first) {
            EXPECT_EQ(before, m->paraCount()) << "nothing changes";
        }
        KBL::Element* lo = nullptr;
        KBL::Element* hi = nullptr;
        m->findIndexRange(&lo, &hi);
        // With no index made, the lower end must be null as well.
        EXPECT_EQ(first, lo);
    }
}

} // namespace
