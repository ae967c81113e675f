/*
 * Checks the static Clipboard calls and the two text helpers a paste relies on. Registered format
 * numbers key the blocks that write puts on the clipboard and read hands back as raw bytes;
 * clipboardBlockText then cuts such a block down to its text. feedPastedText takes pasted text
 * further, turning it into a run of insertion and split callbacks, which the last test records and
 * compares. The clipboard is shared state, so a test that reads it writes its own blocks first.
 */
#include "editor/engine/editing/Clipboard.h"
#include "editor/engine/editing/Editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The same tests run natively against the in-memory clipboard and under
// Wine against the system clipboard.

TEST(Clipboard, RegisteredNamesKeepTheirFormat) {
    unsigned k = Clipboard::registerFormat("VR2002-K");
    unsigned h = Clipboard::registerFormat("VR2002-H");
    EXPECT_NE(k, 0u);
    EXPECT_NE(k, h);
    EXPECT_NE(k, Clipboard::kTextFormat);
    EXPECT_EQ(Clipboard::registerFormat("VR2002-K"), k);
}

TEST(Clipboard, WriteReplacesEveryBlockAndReadGivesItsBytes) {
    unsigned own = Clipboard::registerFormat("VR2002-B");
    // The explicit length keeps the NUL inside the string; built from the literal alone it would
    // hold just AB.
    const std::string bytes("AB\0", 3);
    Clipboard::Block both[2] = {{Clipboard::kTextFormat, bytes}, {own, bytes}};
    ASSERT_TRUE(Clipboard::write(both, 2));
    EXPECT_TRUE(Clipboard::hasFormat(Clipboard::kTextFormat));
    EXPECT_TRUE(Clipboard::hasFormat(own));
    std::string got;
    ASSERT_TRUE(Clipboard::read(own, &got));
    // The system may round a block up; what counts is the text before NUL.
    EXPECT_EQ(clipboardBlockText(got), "AB");

    Clipboard::Block textOnly = {Clipboard::kTextFormat, std::string("xyz\0", 4)};
    ASSERT_TRUE(Clipboard::write(&textOnly, 1));
    // The second write passed only a text block, so the format written before it must be gone and
    // not left over from the first write.
    EXPECT_FALSE(Clipboard::hasFormat(own));
    EXPECT_FALSE(Clipboard::read(own, &got));
    ASSERT_TRUE(Clipboard::read(Clipboard::kTextFormat, &got));
    EXPECT_EQ(clipboardBlockText(got), "xyz");
}

TEST(Clipboard, BlockTextEndsAtNulOrAtTheBlock) {
    struct Case {
        std::string block;
        std::string text;
        const char* note;
    };
    const Case cases[] = {
        {std::string("ab\0", 3), "ab", "terminated"},
        {std::string("ab\0cd\0", 6), "ab", "bytes after the first NUL are not text"},
        {"abc", "abc", "a block another program left without NUL ends with the block"},
        {"", "", "an empty block"},
        {std::string("\0", 1), "", "only the NUL"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(clipboardBlockText(c.block), c.text) << c.note;
}

TEST(Clipboard, PastedTextBecomesInsertionsAndSplits) {
    struct Case {
        std::string text;
        bool lineMode;
        // Counts insertions from 0; -1 equals no count, so no insertion is refused.
        int refuseInsertAt;
        bool refuseSplits;
        std::vector<std::string> steps;
        bool complete;
        const char* note;
    };
    // With refuseInsertAt 1, "ab\r\ncd\r\nef" inserts ab as number 0, splits, then has cd refused
    // as number 1: neither the second split nor ef follows, and the result is false.
    const Case cases[] = {
        {"ab\r\ncd", false, -1, false, {"+ab", "/", "+cd"}, true, "CR LF splits once"},
        {"ab\rcd", false, -1, false, {"+ab", "/", "+cd"}, true, "a lone CR splits too"},
        {"ab\ncd", false, -1, false, {"+ab\ncd"}, true, "a lone LF is text in body mode"},
        {"a\tb", false, -1, false, {"+a\tb"}, true, "a TAB is text in body mode"},
        {"\r\nab", false, -1, false, {"+", "/", "+ab"}, true, "a leading break splits before any text"},
        {"ab\r\n", false, -1, false, {"+ab", "/"}, true, "a trailing break ends with the split"},
        {"a\r\n\r\nb", false, -1, false, {"+a", "/", "+", "/", "+b"}, true, "an empty line between"},
        {"ab\r\n\ncd", false, -1, false, {"+ab", "/", "+\ncd"}, true, "only one LF goes with a CR"},
        {"", false, -1, false, {"+"}, true, "an empty text inserts nothing and completes"},
        {"a\tb", true, -1, false, {"+a", "+b"}, true, "a TAB is dropped on a header line"},
        {"a\r\nb", true, -1, true, {"+a", "/"}, false, "a second line on a header line ends the paste"},
        {"a\nb", true, -1, true, {"+a\nb"}, true, "a lone LF stays text on a header line"},
        {"ab\r\ncd\r\nef", false, 1, false, {"+ab", "/", "+cd"}, false, "a refused insertion stops the paste"},
    };
    // The steps a paste made: "+text" for an insertion, "/" for a split.
    struct PasteLog {
        std::vector<std::string> steps;
        int inserts = 0;
    };
    for (const Case& c : cases) {
        PasteLog log;
        bool complete = feedPastedText(
            KBL::TString<char>(c.text.data(), static_cast<unsigned>(c.text.size())), c.lineMode,
            [&](const KBL::TSubString<char>& s) {
                // The step is logged before the answer is given, so a refused insertion or split
                // still shows as the last step.
                log.steps.push_back("+" + std::string(s.data(), s.length()));
                return log.inserts++ != c.refuseInsertAt;
            },
            [&]() {
                log.steps.push_back("/");
                return !c.refuseSplits;
            });
        EXPECT_EQ(log.steps, c.steps) << c.note;
        EXPECT_EQ(complete, c.complete) << c.note;
    }
}
