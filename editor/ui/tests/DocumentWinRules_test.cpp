/*
 * Pins down the rules behind a document window with plain values and no window: its title, its
 * autosave period, the entries of the window menu and the order in which dropped files open.
 */
#include "editor/ui/DocumentWinRules.h"

#include <gtest/gtest.h>

namespace {

struct TitleCase {
    const char16_t* path;
    bool readOnly;
    const char16_t* title;
};

TEST(DocumentWinRules, TitleIsTheFileNameWithTheProgramName) {
    const TitleCase cases[] = {
        {u"C:\\doc\\本.vrf3", false, u"本.vrf3 - VOREL for Windows Version 6"},
        {u"C:\\doc\\本.vrf3", true, u"本.vrf3(読み取り専用) - VOREL for Windows Version 6"},
        {u"無題1", false, u"無題1 - VOREL for Windows Version 6"},
        {u"\\\\server\\share\\a.bes", false, u"a.bes - VOREL for Windows Version 6"},
        // A path ending in a separator has no file-name part: the whole path.
        {u"C:\\doc\\", false, u"C:\\doc\\ - VOREL for Windows Version 6"},
    };
    for (const TitleCase& c : cases)
        EXPECT_EQ(documentWinTitle(c.path, c.readOnly), c.title) << static_cast<int>(c.readOnly);
}

struct PeriodCase {
    const char16_t* text;
    unsigned ms;
};

TEST(DocumentWinRules, AutoSavePeriodIsClamped) {
    // The text is a number of minutes and the result is in milliseconds: "15" gives 15 * 60000 =
    // 900000. Numbers are held between 1 and 1440 minutes, and one too large for an integer ends
    // at the upper bound instead of wrapping. Empty, non-numeric and negative text gives 15
    // minutes, so "-5" and "0" end up differently.
    const PeriodCase cases[] = {
        {u"15", 900000u},       {u"1", 60000u},          {u"0", 60000u},
        {u"", 900000u},         {u"abc", 900000u},       {u"-5", 900000u},
        {u"1440", 86400000u},   {u"1441", 86400000u},    {u"99999999999999999999", 86400000u},
        {u" 30", 1800000u},
    };
    for (std::size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i)
        EXPECT_EQ(autoSavePeriodMs(cases[i].text), cases[i].ms) << "case " << i;
}

TEST(DocumentWinRules, WindowMenuListsAtMostTenDocumentsInOrder) {
    std::vector<std::u16string> paths;
    for (int i = 0; i < 12; ++i)
        paths.push_back(u"doc" + std::u16string(1, static_cast<char16_t>(u'a' + i)));
    std::vector<WindowMenuItem> items = windowMenuItems(paths);
    // Ids follow the position from 1430 on, so the tenth entry, docj, has 1439 and the last two of
    // the twelve paths are left out.
    ASSERT_EQ(items.size(), 10u);
    EXPECT_EQ(items.front().id, 1430);
    EXPECT_EQ(items.front().text, u"doca");
    EXPECT_EQ(items.back().id, 1439);
    EXPECT_EQ(items.back().text, u"docj");
    EXPECT_TRUE(windowMenuItems({}).empty());
}

TEST(DocumentWinRules, DroppedFilesOpenLastToFirst) {
    // The result holds indices into the drop, not paths.
    EXPECT_EQ(droppedFileOrder(6), (std::vector<unsigned>{5, 4, 3, 2, 1, 0}));
    EXPECT_TRUE(droppedFileOrder(0).empty());
}

} // namespace
