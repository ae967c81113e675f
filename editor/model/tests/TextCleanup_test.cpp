/*
 * Runs the space and tab cleanups over Shift-JIS text in place and compares both the remaining
 * bytes and the returned flag. One table serves them all, since they share a signature. The cases
 * keep lead and trail bytes together, because a trail byte may have the value of another
 * character's byte.
 */
#include "editor/model/tree/TextCleanup.h"

#include "editor/testsupport/HexBytes.h"
#include "editor/testsupport/TreeDump.h"

#include <gtest/gtest.h>

#include <string>

namespace {

typedef bool (*Cleanup)(KBL::TString<char>*);

// The flag tells whether a space or tab was taken out, not whether the text got shorter: "61 82"
// loses its lone lead byte and still returns false.
struct Case {
    Cleanup clean;
    const char* in;  // hex
    const char* out; // hex
    bool removed;
    const char* note;
};

// Around wide characters a run goes entirely at the ends of the text or between two double-byte
// characters. Next to a single-byte word one space stays, so "82 A0 20 20 61" keeps one of its
// two.
const Case kCases[] = {
    {removeHalfWidthSpaces, "20 61 20 82 A0 20", "61 82 A0", true, "every space"},
    {removeHalfWidthSpaces, "83 5C 95 5C", "83 5C 95 5C", false, "no space in a trail byte"},
    {removeHalfWidthSpaces, "61 20 82", "61", true, "a lone lead byte at the end is dropped"},
    {removeHalfWidthSpaces, "61 82", "61", false, "dropping the lone lead byte is no change"},
    {removeFullWidthSpaces, "81 40 82 A0 81 40", "82 A0", true, "full-width spaces"},
    {removeFullWidthSpaces, "88 81 40 41", "88 81 40 41", false, "0x81 as a trail byte stays"},
    {removeFullWidthSpaces, "20 81 40", "20", true, "half-width spaces stay"},
    {removeTabs, "09 61 09 09 82 A0", "61 82 A0", true, "tabs"},
    {removeTabs, "61 20", "61 20", false, "nothing to remove"},
    {removeSpacesAroundWideChars, "20 20 61 62 20 20 63 64 20 20", "61 62 20 63 64", true, "runs, ends"},
    {removeSpacesAroundWideChars, "82 A0 20 82 A2", "82 A0 82 A2", true, "between double-byte characters"},
    {removeSpacesAroundWideChars, "82 A0 20 61 62", "82 A0 20 61 62", false, "before a single-byte word"},
    {removeSpacesAroundWideChars, "61 20 82 A0", "61 20 82 A0", false, "after a single-byte word"},
    {removeSpacesAroundWideChars, "82 A0 20 20 61", "82 A0 20 61", true, "a run before a word shrinks"},
    {removeSpacesAroundWideChars, "20 20 20", "", true, "only spaces"},
    {removeSpacesAroundWideChars, "", "", false, "empty"},
};

TEST(TextCleanup, Table) {
    for (const Case& c : kCases) {
        std::string in = fromHex(c.in);
        KBL::TString<char> text(in.data(), static_cast<unsigned>(in.size()));
        EXPECT_EQ(c.removed, c.clean(&text)) << c.note;
        EXPECT_EQ(fromHex(c.out), std::string(text.data(), text.length())) << c.note;
    }
}

} // namespace
