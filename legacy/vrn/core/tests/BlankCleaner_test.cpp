/*
 * Runs cleanBlanks over a table of inputs, each with its three switches and the exact bytes
 * expected. Several inputs come twice with one switch changed, so the two rows together show what
 * that switch does.
 */
#include "legacy/vrn/core/BlankCleaner.h"

#include <gtest/gtest.h>

namespace {

// The three switches stand in the order cleanBlanks takes them. Both texts are C strings, so a row
// cannot hold a zero byte.
struct Case {
    const char* in;
    bool lineStart, half, full;
    const char* out;
    const char* note;
};

// A hex escape takes in every hex digit after it, so the literals are split before a "b". Leading
// tabs are limited first and widened after: six tabs become four and then eight blanks.
const Case kCases[] = {
    {"          abc", true, false, false, "        abc", "leading blanks kept to 8"},
    {"     abc", true, true, false, "  abc", "and to 2 with half-width deletion"},
    {"\t\t\tx", true, true, false, "  x", "leading tabs to 1, then two blanks"},
    {"\t\t\t\t\t\tx", true, false, false, "        x", "leading tabs to 4, each two blanks"},
    {"\x81\x40\x81\x40\x81\x40\x81\x40\x81\x40x", true, false, false, "\x81\x40\x81\x40\x81\x40\x81\x40x",
     "leading full-width spaces to 4"},
    {"\x81\x40\x81\x40x", true, false, true, "\x81\x40x", "to 1 with full-width deletion, that one kept"},
    {"a\x81\x40" "b", true, false, true, "ab", "a later full-width space removed"},
    {"a\x81\x40" "b", true, false, false, "a\x81\x40" "b", "kept without deletion"},
    {"a\t\t\tb", true, true, false, "a  b", "a later run of tabs: two blanks"},
    {"a\t\tb", true, false, false, "a    b", "without deletion every tab two blanks"},
    {"a   b", true, true, false, "a b", "blanks before a single byte: one"},
    {"a   \x82\xa0", true, true, false, "a\x82\xa0", "blanks before a double byte: none"},
    {"a   b", true, false, false, "a   b", "kept without deletion"},
    {"  abc", false, true, false, " abc", "a rest after a command has no line start"},
    {"a\x01" "b\x1a\f\n", true, false, false, "ab\f\n", "control bytes but line and page ends removed"},
    {"\x86\x40x", true, false, false, "x", "lead byte 0x86 removed"},
    {"\x85\x41\x85\x81\x85\x9f", true, false, false, "\x22\x61\xa1", "0x85: ASCII and half-width kana"},
    {"\x85\xe4\x85\xf3\x85\xfc", true, false, false, "\x83\x4b\x83\x6f\x83\x7c", "0x85: ga, ba, po"},
    {"\x85\x7f" "x", true, false, false, "x", "0x85 with another trail byte: nothing"},
};

} // namespace

TEST(BlankCleaner, CleansByTheTableOfCases) {
    // A failed EXPECT_EQ does not end the loop, so one run reports all wrong rows by their notes.
    for (const auto& c : kCases)
        EXPECT_EQ(legacy::cleanBlanks(c.in, c.lineStart, c.half, c.full), c.out) << c.note;
}
