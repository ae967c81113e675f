/*
 * Runs splitTextCommand over a table of pieces and compares text, command, rest and flag, with
 * each row's note shown on a failure.
 */
#include "legacy/vrn/core/TextCommandSplitter.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* in;
    const char* text;
    const char* command;
    const char* rest;
    bool has;
    const char* note;
};

// In "x$fc40:y$fc30:z" the second format command goes before the split is made, so the rest is
// "yz" with no trace of it. With "a$b c" no ":" follows, so the dollar is ordinary text and the
// whole piece comes back unsplit.
const Case kCases[] = {
    {"some text$fc40:more text", "some text", "fc40", "more text", true, "command in the middle"},
    {"a$$b", "a$b", "", "", false, "$$ is one $"},
    {"a$$b$fn:c", "a$b", "fn", "c", true, "$$ before a command"},
    {"a$b c", "a$b c", "", "", false, "a $ without : stays"},
    {"x$fc40:y$fc30:z", "x", "fc40", "yz", true, "a later format command dropped"},
    {"x$@fc40:y$fc30:z", "x", "@fc40", "yz", true, "the @ form counts as the first"},
    {"$abcdefghijklm:x", "", "abcdefghij", "x", true, "a command is at most 10 bytes"},
    {"\x82\xa0$i2:\x82\xa2", "\x82\xa0", "i2", "\x82\xa2", true, "double-byte text around it"},
};

} // namespace

TEST(TextCommandSplitter, SplitsAtTheFirstCommand) {
    for (const auto& c : kCases) {
        auto r = legacy::splitTextCommand(c.in);
        EXPECT_EQ(r.text, c.text) << c.note;
        EXPECT_EQ(r.command, c.command) << c.note;
        EXPECT_EQ(r.rest, c.rest) << c.note;
        EXPECT_EQ(r.hasCommand, c.has) << c.note;
    }
}
