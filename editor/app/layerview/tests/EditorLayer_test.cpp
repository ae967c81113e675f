#include "editor/app/layerview/tests/LayerTestSupport.h"

#include "editor/ui/EditWinInput.h"

#include <gtest/gtest.h>

namespace {

TEST(EditWinInput, KeyboardUnitsBecomeTheEditorsShiftJisBytes) {
    struct Case { std::u16string in; std::string out; };
    const Case cases[] = {
        {u"a", "a"},
        {u"\u3042", "\x82\xa0"},           // hiragana a, two bytes
        {u"\uff71", "\xb1"},               // half-width katakana a, one byte
        {u"\u3042b", "\x82\xa0" "b"},
        {std::u16string(1, u'\xd83d'), ""}, // a lone surrogate half
        {std::u16string(1, u'\0'), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EditWinInput::editorBytes(c.in), c.out);
    EXPECT_EQ(EditWinInput::editorBytes(u'\u3042'), "\x82\xa0");
}

TEST(EditorLayer, AnswersFromTheLayoutOfAnOpenedDocument) {
    ASSERT_NE(nullptr, standinTranslator());
    OpenedDocument d("layout.vrf3");
    ASSERT_EQ(0, d.loaded);
    EditorLayer text(d.document(), 0, EditWinLayer::Settings());
    ASSERT_NE(nullptr, text.formatter());
    EXPECT_EQ(text.formatter()->columnsPerLine(), text.columnsPerLine());
    EXPECT_EQ(text.formatter()->linesPerPage(), text.linesPerPage());
    ASSERT_GT(text.pageCount(), 0);
    const std::vector<bool> slots = text.occupiedSlots(0);
    ASSERT_EQ(static_cast<size_t>(text.linesPerPage()), slots.size());
    EXPECT_TRUE(text.occupiedSlots(text.pageCount()).empty());

    // The first occupied slot of the first page: a click there puts the
    // cursor on it, and the cursor's place reads back the same.
    int slot = 0;
    while (slot < static_cast<int>(slots.size()) && !slots[static_cast<size_t>(slot)])
        ++slot;
    ASSERT_LT(slot, static_cast<int>(slots.size()));
    EditWinLayer::Place at;
    at.page = 1;
    at.slot = slot;
    at.column = 2; // the text is double-byte: even columns
    text.setCursorAt(at);
    EditWinLayer::Place got = text.cursorPlace(false);
    EXPECT_EQ(1, got.page);
    EXPECT_EQ(slot, got.slot);
    EXPECT_EQ(2, got.column);
    EXPECT_FALSE(text.hasSelection());

    // A drag between two columns selects; back onto its anchor it is a cursor.
    EditWinLayer::Place to = at;
    to.column = 4;
    text.selectBetween(at, to);
    EXPECT_TRUE(text.hasSelection());
    EXPECT_EQ(4, text.cursorPlace(true).column);
    text.selectBetween(at, at);
    EXPECT_FALSE(text.hasSelection());
}

} // namespace
