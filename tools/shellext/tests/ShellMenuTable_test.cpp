/*
 * Checks how the selected files decide the menu: a path's extension gives a mask, a list folds the
 * masks of its files into one, and that mask picks the items and their remote commands.
 */
#include "tools/shellext/core/MaskedPathList.h"
#include "tools/shellext/core/ShellMenuTable.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ShellMenuTable, MaskOfAPathByItsLastExtension) {
    // The whole text after the last dot counts, without case: "a.txt.vrf2" gives 3, "a.vrf3.txt"
    // gives 7, and "vrf33" or "tx" match nothing. A dot in a folder's name is no extension.
    struct Case {
        const char16_t* path;
        int mask;
    } cases[] = {
        {u"C:\\d\\a.vrf3", 3},      {u"C:\\d\\a.VRF", 3},        {u"a.ld", 3},        {u"a.Ble", 3},
        {u"C:\\d\\a.docx", 7},      {u"a.txt", 7},               {u"a.SBTIF", 7},     {u"a.htm", 7},
        {u"a.txt.vrf2", 3},         {u"a.vrf3.txt", 7},          {u"C:\\d\\README", 0}, {u"a.exe", 0},
        {u"C:\\d.txt\\noext", 0},   {u"a.", 0},                  {u"a.vrf33", 0},     {u"a.tx", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.mask, actionMaskOfPath(c.path));
}

TEST(ShellMenuTable, SelectionMaskFollowsTheFilesInOrder) {
    // An unknown file first gives 0, and a text after it does not raise the mask again.
    struct Case {
        std::vector<const char16_t*> files;
        int mask;
    } cases[] = {
        {{u"a.vrf3"}, 3},
        {{u"a.docx"}, 7},
        {{u"a.vrf3", u"b.txt"}, 0},
        {{u"a.txt", u"b.vrf3"}, 3}, // a text first leaves the choice to the second file
        {{u"a.vrf3", u"b.brl"}, 3},
        {{u"a.txt", u"b.pdf"}, 7},
        {{u"a.bin"}, 0},
        {{u"a.bin", u"b.txt"}, 0},
    };
    for (const Case& c : cases) {
        MaskedPathList list;
        for (const char16_t* f : c.files) list.append(f);
        EXPECT_EQ(c.mask, list.mask());
        EXPECT_EQ(c.files.size(), list.size());
    }
}

TEST(ShellMenuTable, ClearingKeepsOrResetsTheMask) {
    MaskedPathList list;
    list.append(u"a.vrf3");
    list.clearPaths();
    EXPECT_EQ(0u, list.size());
    // clearPaths() drops the files but keeps the 3 they led to; clearAndReset() goes back to 7,
    // the mask with all three items.
    EXPECT_EQ(3, list.mask());
    list.clearAndReset();
    EXPECT_EQ(7, list.mask());
}

TEST(ShellMenuTable, ItemsAndCommandsByOffset) {
    EXPECT_EQ(3u, menuItemsOfMask(7).size());
    ASSERT_EQ(2u, menuItemsOfMask(3).size());
    EXPECT_EQ(0u, menuItemsOfMask(0).size());
    EXPECT_EQ(5, menuItemAt(7, 0)->remoteCommand);
    EXPECT_EQ(1, menuItemAt(7, 1)->remoteCommand);
    EXPECT_EQ(6, menuItemAt(7, 2)->remoteCommand);
    // An offset equal to the number of items is already outside: 3 for mask 7, 2 for mask 3, 0 for
    // mask 0.
    EXPECT_EQ(nullptr, menuItemAt(7, 3));
    EXPECT_EQ(1, menuItemAt(3, 1)->remoteCommand);
    EXPECT_EQ(nullptr, menuItemAt(3, 2));
    EXPECT_EQ(nullptr, menuItemAt(0, 0));
    EXPECT_EQ(std::u16string(u"VOREL for Windows 6で点訳"), menuItemAt(7, 2)->text);
    EXPECT_EQ(std::u16string(u"Vorel for Windows 6で印刷をおこなう"), menuItemAt(3, 1)->help);
}

} // namespace
