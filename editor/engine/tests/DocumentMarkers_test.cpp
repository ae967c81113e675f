/*
 * Checks that the document's bookmark menu keeps in step with its paragraphs as they are deleted,
 * joined and restored. The tests build small documents, change them through a scripted session or
 * call the rebuild directly, and then compare the list the view was last given with the bookmarks
 * expected. The number of times the view was told is compared too, so a needless rebuild fails as
 * well as a missed one.
 */
#include "editor/engine/editing/Document.h"

#include "editor/model/tree/DocumentModel.h"

#include "EditorSessionTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The text and braille layers get the same letters, so a selection by offsets means the same cells
// in layer 0 and in layer 2.
std::string marked(const std::string& text, const std::string& bookmark) {
    return plainPara(text, "", text, " marker=\"" + bookmark + "\"");
}

std::string doc(const std::string& body) { return layoutDoc("", "", "", body); }

// The bookmark texts as UTF-8 turned into the Shift_JIS the menu gets.
std::vector<std::string> sjis(const std::vector<std::string>& utf8) {
    std::vector<std::string> out;
    for (const std::string& s : utf8)
        out.push_back(sjisOf(s));
    return out;
}

typedef SessionTest DocumentMarkersTest;

TEST_F(DocumentMarkersTest, ADeletionRebuildsTheMenuFromTheBookmarksLeft) {
    struct Case {
        const char* note;
        std::string xml;
        const char* script;
        int rebuilds;                   // how often the view was told
        std::vector<std::string> menu;  // what it was told last (UTF-8)
    };
    // EF carries no bookmark, so a marked paragraph can be joined to an unmarked one: deleting
    // from 2 1 to 3 1 leaves EH, which has none, and "four" goes with GH.
    const std::string kFour =
        marked("AB", "one") + marked("CD", "二章") + plainPara("EF", "", "EF") + marked("GH", "four");
    const Case cases[] = {
        {"a deleted paragraph takes its bookmark along", doc(kFour), "select 0 1 1 1\nkey Delete\n", 1,
         {"one", "four"}},
        {"paragraphs between go with theirs", doc(kFour), "select 0 1 3 1\nkey Delete\n", 1, {"one"}},
        {"the joined paragraph keeps its own bookmark", doc(kFour), "select 2 1 3 1\nkey Delete\n", 1,
         {"one", "二章"}},
        {"delete at a paragraph's end joins and rebuilds", doc(kFour), "caret 0 2\nkey Delete\n", 1,
         {"one", "four"}},
        {"a deletion inside one paragraph loses no bookmark", doc(kFour), "select 1 0 1 1\nkey Delete\n", 0, {}},
        {"no bookmark left: an empty menu", doc(plainPara("AB", "", "AB") + marked("CD", "y")),
         "layer 2\nselect 0 0 1 1\nkey Delete\n", 1, {}},
    };
    for (const Case& c : cases) {
        EditingSession s(c.xml, translator, true);
        // Cleared before the script runs, so that the modified flag checked at the end comes from
        // the edit.
        s.document().setModified(false);
        ASSERT_TRUE(s.run(c.script)) << c.note << ": " << s.error();
        EXPECT_EQ(s.view.markerMenus, c.rebuilds) << c.note;
        EXPECT_EQ(s.view.markers, sjis(c.menu)) << c.note;
        // The case without a rebuild expects an empty list although three bookmarks remain: the
        // menu stays unfilled until something rebuilds it.
        EXPECT_EQ(s.document().markerMenu(), sjis(c.menu)) << c.note;
        EXPECT_TRUE(s.document().model()->isModified()) << c.note;
    }
}

TEST_F(DocumentMarkersTest, TheMenuHoldsTheFirstTenInDocumentOrder) {
    std::string body;
    std::vector<std::string> first;
    for (int i = 0; i < 12; ++i) {
        std::string name = "m" + std::to_string(i);
        body += i == 3 ? plainPara("X", "", "X") : marked("X", name);
        // The limit counts bookmarks, not paragraphs: unmarked paragraph 3 uses up no place, so
        // m10 is still the tenth entry.
        if (i != 3 && first.size() < 10)
            first.push_back(name);
    }
    EditingSession s(doc(body), translator, true);
    s.document().setModified(false);
    s.document().rebuildMarkerMenu();
    EXPECT_EQ(s.view.markerMenus, 1);
    EXPECT_EQ(s.view.markers, sjis(first)) << "m0 to m2, m4 to m10; m11 has no place";
    EXPECT_TRUE(s.document().model()->isModified()) << "a rebuild marks the document modified";
}

TEST_F(DocumentMarkersTest, UndoBringsADeletedBookmarkBack) {
    EditingSession s(doc(marked("AB", "one") + marked("CD", "two")), translator, true);
    ASSERT_TRUE(s.run("select 0 1 1 1\nkey Delete\n")) << s.error();
    EXPECT_EQ(s.view.markers, sjis({"one"}));
    ASSERT_TRUE(s.run("undo\n")) << s.error();
    EXPECT_EQ(s.view.markers, sjis({"one", "two"}));
    // One rebuild for the deletion and one for the undo.
    EXPECT_EQ(s.view.markerMenus, 2);
}

} // namespace
