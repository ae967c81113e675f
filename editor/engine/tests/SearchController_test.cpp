/*
 * Tests finding and replacing text at three levels. The plain string searches are called directly
 * on byte strings. Find and replace commands run as small scripts in an editing session built from
 * a document's XML, after which the selection or texts, the undo marks and the beeps are compared
 * with the table row. The last tests look at undo as a whole and at what the controller does once
 * the document it points into is destroyed. Offsets count bytes of the layer's text, so a
 * double-byte character advances them by two.
 */
#include "editor/engine/editing/SearchController.h"

#include "editor/engine/editing/Document.h"
#include "editor/engine/editing/Editor.h"
#include "editor/model/tree/Mp.h"
#include "editor/testsupport/ModelFixture.h"

#include "kbl/base/BufferPointer.h"

#include "EditingTestSupport.h"

#include <string>

namespace {

// Passes the length explicitly, so the result does not depend on finding a terminator.
KBL::TString<char> bytes(const std::string& s) { return KBL::TString<char>(s.data(), static_cast<unsigned>(s.size())); }

// The selection of a layer as "p:o-p:o" (paragraph index, layer offset);
// a caret alone as "p:o".
std::string selectionOf(EditingSession& s, int layer) {
    DocumentModel& m = *s.document().model();
    Mp first, last;
    m.getOrderedSelection(layer, &first, &last);
    // Finds the paragraph's index by walking from the first one, since the position itself holds
    // only the element. The offset is taken inside the given layer of that paragraph, so the layer
    // has to be the one the selection was made in.
    auto place = [&](const Mp& mp) {
        int index = 0;
        for (KBL::Element* p = m.firstPara(); p && p != mp.para; p = m.nextPara(p))
            ++index;
        return std::to_string(index) + ":" + std::to_string(layerOffsetOf(m.layerElement(mp.para, layer), *mp.bp));
    };
    // Without a position there is nothing to dereference, so this has to come before place is
    // called.
    if (!first.bp)
        return "(none)";
    // For a caret the end has no type, and then last is not read at all.
    return last.ptype == PT_NONE ? place(first) : place(first) + "-" + place(last);
}

} // namespace

TEST(SearchController, StringSearchesStartOnCharactersOnly) {
    struct Case {
        const char* needle;
        const char* text;
        // Positions count bytes from 1, and 0 means not found. A double-byte character counts as
        // two, so a match after one starts at 3.
        unsigned exact;    // findSubstring
        unsigned anyCase;  // findSubstringIgnoreCase
        const char* note;
    };
    // Trail bytes can have the values of letters: 83 41 ends in the code of A, and 83 61 in that
    // of a. A search that compares or folds byte by byte would report a match in the middle of a
    // character, or take two different characters for the same one.
    const Case cases[] = {
        {"ab", "xxab", 3, 3, "a plain match, 1-based"},
        {"ab", "AB", 0, 1, "a-z fold to A-Z"},
        {"AB", "aB", 0, 1, "the needle folds too"},
        {"ab", "Ab", 0, 1, "mixed case"},
        {"ab", "a", 0, 0, "a text shorter than the needle"},
        {"ab", "", 0, 0, "an empty text"},
        {"\x82\x81", "\x82\x60", 0, 0, "full-width letters do not fold"},
        {"a", "\x83\x41", 0, 0, "never on the trail byte 0x41 of a double-byte character"},
        {"A", "\x83\x41", 0, 0, "nor case-sensitively"},
        {"a", "\x83\x41" "a", 3, 3, "the next character is found"},
        {"\\", "\x83\x5c", 0, 0, "the trail byte 0x5C is no reverse solidus"},
        {"\x83\x41", "\x83\x61", 0, 0, "a trail byte is not folded"},
        {"\x83\x41" "b", "x\x83\x41" "B", 0, 2, "a double-byte character then a letter"},
        {"\xe0\x41" "a", "\x83\x41\xe0\x41" "A", 0, 3, "after a double-byte character"},
        {"[", "{", 0, 0, "only letters fold"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(findSubstring(bytes(c.needle), bytes(c.text)), c.exact) << c.note;
        EXPECT_EQ(findSubstringIgnoreCase(bytes(c.needle), bytes(c.text)), c.anyCase) << c.note;
    }
    // All byte values are tried, so a fold that also touched bytes from 80 upwards, and with them
    // lead bytes, would fail.
    for (int c = 0; c < 256; ++c)
        EXPECT_EQ(foldAsciiUpper(static_cast<unsigned char>(c)), c >= 'a' && c <= 'z' ? c - 32 : c) << c;
}

TEST_F(EditingTest, FindSessions) {
    struct Case {
        const char* note;
        std::string xml;
        const char* script;
        // Only says where the selection is read. The script has to switch to the same layer
        // itself, as the rows with "layer 1" and "layer 2" do.
        int layer;
        const char* selection;
        // A search that finds nothing beeps once and leaves the caret or selection where it was,
        // so such rows expect both 1 beep and the old place.
        int beeps;
    };
    // The matches lie at 1-3 and 4-6 in the first paragraph and at 0-2 in the second.
    const std::string two = sessionDoc(sessionPara("xabyab") + sessionPara("ab"));
    // The end of a selection is exclusive. For "aaaX" searched upwards from 3, the matches are
    // counted from the left without overlap: 0-2 is one, and from 2 on there is none. The answer
    // is therefore 0-2, although "aa" also stands at 1-3, nearer the caret.
    const Case cases[] = {
        {"find down selects the first match after the caret", two, "caret 0 0\nfind down case ab\nresult true\n",
         0, "0:1-0:3", 0},
        {"find down again selects the next one", two, "caret 0 0\nfind down case ab\nfind down case ab\n", 0,
         "0:4-0:6", 0},
        {"and then the one in the next paragraph", two,
         "caret 0 0\nfind down case ab\nfind down case ab\nfind down case ab\n", 0, "1:0-1:2", 0},
        {"from the last match down: a beep and no wrap-around", two,
         "caret 1 0\nfind down case ab\nfind down case ab\nresult false\n", 0, "1:0-1:2", 1},
        {"up after a match selects the previous one, never the current", two,
         "caret 0 0\nfind down case ab\nfind down case ab\nfind up case ab\n", 0, "0:1-0:3", 0},
        {"up from the start of the document beeps", two, "caret 0 1\nfind up case ab\nresult false\n", 0, "0:1", 1},
        {"up from the second paragraph goes to the first", two, "caret 1 0\nfind up case ab\n", 0, "0:4-0:6", 0},
        {"backward: the last non-overlapping match from the left", sessionDoc(sessionPara("aaaX")),
         "caret 0 3\nfind up case aa\n", 0, "0:0-0:2", 0},
        {"a case-sensitive search misses other cases", sessionDoc(sessionPara("xAB")),
         "caret 0 0\nfind down case ab\nresult false\n", 0, "0:0", 1},
        {"a case-insensitive search finds them", sessionDoc(sessionPara("xAB")), "caret 0 0\nfind down nocase ab\n",
         0, "0:1-0:3", 0},
        {"the braille layer always ignores case", sessionDoc(sessionPara("", "", "XAB")),
         "layer 2\ncaret 0 0\nfind down case ab\nresult true\n", 2, "0:1-0:3", 0},
        {"never a match on the trail byte of a double-byte character", sessionDoc(sessionPara("ア")),
         "caret 0 0\nfind down nocase a\nresult false\n", 0, "0:0", 1},
        {"a match may run into a ruby's text", sessionDoc("<para><k>ab<ruby read=\"x\">cd</ruby>e</k><h/><b/></para>"),
         "caret 0 0\nfind down case bc\n", 0, "0:1-0:3", 0},
        {"the kana layer is searched in its own text", sessionDoc(sessionPara("ab", "かなか")),
         "layer 1\ncaret 0 0\nfind down case か\nfind down case か\n", 1, "0:4-0:6", 0},
    };
    for (const Case& c : cases) {
        // A new session for each row, so the caret, the selection and the beep count do not carry
        // over.
        EditingSession s(c.xml, translator);
        // Stops at a script that fails, because the selection it leaves would say nothing about
        // the search.
        ASSERT_TRUE(s.run(c.script)) << c.note << ": " << s.error();
        EXPECT_EQ(selectionOf(s, c.layer), c.selection) << c.note;
        EXPECT_EQ(s.beeps(), c.beeps) << c.note;
    }
}

TEST_F(EditingTest, ReplaceSessions) {
    struct Case {
        const char* note;
        std::string xml;
        const char* script;
        int layer;
        // The texts of the layer, one per paragraph, joined with a bar.
        const char* texts;
        // Replacing all sets two marks even if nothing is replaced or the document is read-only;
        // replacing a single selection sets none.
        int marks;
        int beeps;
    };
    const std::string abc = sessionDoc(sessionPara("xAyA") + sessionPara("zA"));
    // The search has to go on behind the inserted text. With A replaced by AA, starting again at
    // the insertion would find the new A each time and not end; going on behind it gives exactly 3
    // replacements. In a read-only document replacing all beeps once, while a single replace is
    // refused silently.
    const Case cases[] = {
        {"replace all in two paragraphs", abc, "replace-all case A B\nreplaced 3\n", 0, "xByB|zB", 2, 0},
        {"nothing to replace: a beep and the two marks only", abc, "replace-all case Q B\nreplaced 0\n", 0,
         "xAyA|zA", 2, 1},
        {"a replacement that holds the needle ends", abc, "replace-all case A AA\nreplaced 3\n", 0,
         "xAAyAA|zAA", 2, 0},
        {"and so does one that holds it after folding", abc, "replace-all nocase A a\nreplaced 3\n", 0,
         "xaya|za", 2, 0},
        {"a double-byte replacement for a single byte", abc, "replace-all case A ・\nreplaced 3\n", 0, "x・y・|z・", 2, 0},
        {"a read-only document refuses and the run ends", abc,
         "set readonly on\nreplace-all case A B\nreplaced 0\n", 0, "xAyA|zA", 2, 1},
        {"only whole characters are replaced, never a trail byte", sessionDoc(sessionPara("アa")),
         "replace-all nocase A B\nreplaced 1\n", 0, "アB", 2, 0},
        {"replace puts the text over the selection", abc, "caret 0 0\nfind down case A\nreplace QQ\nresult true\n",
         0, "xQQyA|zA", 0, 0},
        {"replace in a read-only document does nothing", abc,
         "caret 0 0\nfind down case A\nset readonly on\nreplace QQ\nresult false\n", 0, "xAyA|zA", 0, 0},
    };
    for (const Case& c : cases) {
        EditingSession s(c.xml, translator);
        ASSERT_TRUE(s.run(c.script)) << c.note << ": " << s.error();
        // The layer holds double-byte text, so the expected string goes through sjisOf before the
        // bytes are compared.
        EXPECT_EQ(layerTexts(s, c.layer), sjisOf(c.texts)) << c.note;
        EXPECT_EQ(s.undo.marks, c.marks) << c.note;
        EXPECT_EQ(s.beeps(), c.beeps) << c.note;
    }
}

TEST_F(EditingTest, ReplaceAllRecordsEachReplacementBetweenMarks) {
    // A replacement is typing over the selection: the selection's deletion
    // and the insertion are a transaction each, and the marks around them
    // make the whole run one undo step.
    EditingSession s(sessionDoc(sessionPara("xAyA") + sessionPara("zA")), translator);
    ASSERT_TRUE(s.run("replace-all case A B\n")) << s.error();
    EXPECT_EQ(layerTexts(s, 0), "xByB|zB");
    // Three replacements with two transactions each, the deletion and the insertion.
    EXPECT_EQ(s.undo.transactions(), 6);
    EXPECT_EQ(s.undo.marks, 2);
    ASSERT_TRUE(s.undo.undo());
    EXPECT_EQ(layerTexts(s, 0), "xAyA|zA");
    // The one undo before this took back all six transactions, so nothing is left to undo.
    EXPECT_FALSE(s.undo.undo());
}

TEST_F(EditingTest, TheSearchForgetsAnEditorWhoseDocumentClosed) {
    // Declared before the documents, which get pointers to the controller and the settings through
    // the services. Locals are destroyed in reverse order, so both outlive any document still open
    // at the end.
    SearchController search;
    EditorSettings settings;
    Document::Services services;
    services.translator = translator;
    services.settings = &settings;
    services.search = &search;
    std::unique_ptr<Document> first(new Document(makeModel(sessionDoc(sessionPara("ab"))), services));
    std::unique_ptr<Document> second(new Document(makeModel(sessionDoc(sessionPara("cd"))), services));
    // Editor 1 belongs to layer 1, and targetLayer below reports that number.
    search.setActiveEditWin(first->editor(1));
    EXPECT_EQ(search.targetEditor(), first->editor(1));
    EXPECT_EQ(search.targetLayer(), 1);
    second.reset(); // another document closing leaves the target alone
    EXPECT_EQ(search.targetEditor(), first->editor(1));
    // The test does not clear the target itself, so closing the document has to do it. Otherwise
    // the controller would keep a pointer to a destroyed editor, and the three commands below
    // would use it.
    first.reset();
    EXPECT_EQ(search.targetEditor(), nullptr);
    // With no target every command is refused without touching anything.
    EXPECT_FALSE(search.findNext(bytes("ab"), true, false));
    // Reports a count, so a refusal shows as 0 here and as false in the other two commands.
    EXPECT_EQ(search.replaceAllInTarget(bytes("ab"), bytes("x"), true), 0);
    EXPECT_FALSE(search.replaceText(bytes("x")));
}
