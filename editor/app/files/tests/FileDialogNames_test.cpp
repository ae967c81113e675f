/*
 * Checks the dialog name rules with tables of literal names: adding the filter's extension, the
 * length limit, cutting the extension for display, and picking a filter by position. Each result
 * is compared as a whole string, so a name that must stay as it is gets checked as well.
 */
#include "editor/app/files/FileDialogNames.h"

#include <gtest/gtest.h>

namespace {

TEST(FileDialogNames, TheFilterExtensionIsAppendedToANameWithoutOne) {
    struct Case {
        const char16_t* chosen;
        const char16_t* patterns;
        const char16_t* result;
        const char* note;
    };
    // The cases cover both reasons for leaving a name alone: it already has a dot after the last
    // backslash, or the first pattern gives no usable extension.
    const Case cases[] = {
        {u"C:\\docs\\book", u"*.vrf3", u"C:\\docs\\book.vrf3", "native format"},
        {u"C:\\docs\\book.txt", u"*.vrf3", u"C:\\docs\\book.txt", "a name with any extension is left"},
        {u"C:\\docs.old\\book", u"*.txt", u"C:\\docs.old\\book.txt", "a dot in the folder does not count"},
        {u"a", u"*.html;*.htm", u"a.html", "two patterns: the first extension only"},
        {u"a", u"*.doc;*.rtf;*.txt", u"a.doc", "three patterns"},
        {u"a", u"*.*", u"a", "all files: nothing"},
        {u"a", u"*", u"a", "no dot in the pattern"},
        {u"a", u"", u"a", "no pattern"},
        {u"a", u"*.", u"a", "an empty extension"},
    };
    for (const Case& c : cases) EXPECT_EQ(std::u16string(c.result), nameWithFilterExtension(c.chosen, c.patterns)) << c.note;
}

TEST(FileDialogNames, TheNameStaysWithinTheDialogsLimit) {
    // 259 - 4 = 255 characters plus ".txt" make exactly 259, the longest name allowed. One more
    // character would make 260, and then the extension is left off rather than the name cut.
    std::u16string fits(kMaxDialogNameLength - 4, u'a');
    EXPECT_EQ(fits + u".txt", nameWithFilterExtension(fits, u"*.txt"));
    std::u16string tooLong(kMaxDialogNameLength - 3, u'a');
    EXPECT_EQ(tooLong, nameWithFilterExtension(tooLong, u"*.txt"));
}

TEST(FileDialogNames, TheInitialNameLosesItsExtension) {
    struct Case {
        const char16_t* name;
        const char16_t* shown;
    };
    const Case cases[] = {
        {u"C:\\docs\\book.vrf3", u"C:\\docs\\book"},
        {u"C:\\docs\\book.tar.gz", u"C:\\docs\\book"}, // from the first dot of the name
        {u"C:\\docs.old\\book", u"C:\\docs.old\\book"},
        {u"book", u"book"},
    };
    for (const Case& c : cases) EXPECT_EQ(std::u16string(c.shown), dialogInitialName(c.name));
}

TEST(FileDialogNames, SelectedFilterCountsFromOne) {
    // The length is given because the list contains null characters, and a plain literal would
    // stop after "All". The 27 characters include both closing nulls.
    const std::u16string list(u"All\0*.*\0HTML\0*.html;*.htm\0\0", 27);
    EXPECT_EQ(u"*.*", selectedFilterPatterns(list, 1));
    EXPECT_EQ(u"*.html;*.htm", selectedFilterPatterns(list, 2));
    EXPECT_EQ(u"", selectedFilterPatterns(list, 3));
    // Positions count from 1, so 0 selects no filter, just as 3 lies past the two in the list.
    EXPECT_EQ(u"", selectedFilterPatterns(list, 0));
}

} // namespace
