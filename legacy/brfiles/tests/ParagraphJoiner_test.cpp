#include "legacy/brfiles/ParagraphJoiner.h"

#include "legacy/brfiles/JobSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace legacy;

namespace {

std::vector<std::string> paragraphs(ParagraphJoiner& j, const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    std::string p;
    for (const std::string& l : lines) {
        j.add(l);
        while (j.take(&p))
            out.push_back(p);
    }
    j.finish();
    while (j.take(&p))
        out.push_back(p);
    return out;
}

TEST(ParagraphJoiner, JoinsLinesOfAParagraph) {
    ParagraphJoiner j(HiraganaText, false, 0);
    EXPECT_EQ(paragraphs(j, {"exam-\n", " ple two\n"}), std::vector<std::string>({"  example two\n"}));
    ParagraphJoiner k(HiraganaText, false, 0);
    // A hyphen before a letter goes; letters either side get a blank; an
    // indented line begins a paragraph; an empty line stands alone.
    EXPECT_EQ(paragraphs(k, {"exam\n", "ex-\n", "ample two\n", "  next\n", "\n", "last"}),
              std::vector<std::string>({"  exam example two\n", "  next\n", "\n", "  last"}));
}

TEST(ParagraphJoiner, FirstLines) {
    // Kanji-kana text gets a full-width blank, other text two blanks.
    ParagraphJoiner kanji(KanjiText, false, 0);
    EXPECT_EQ(paragraphs(kanji, {"\x81\x40\x81\x40\x82\xa0\n", "\x82\xa2\n"}),
              std::vector<std::string>({"\x81\x40\x82\xa0\x82\xa2\n"}));
    // A line of one byte is not joined.
    ParagraphJoiner one(HiraganaText, false, 0);
    EXPECT_EQ(paragraphs(one, {"a\n", "b\n", "cd\n"}), std::vector<std::string>({"a\n", "b\n", "  cd\n"}));
}

TEST(ParagraphJoiner, CommandLines) {
    ParagraphJoiner j(HiraganaText, true, 0);
    EXPECT_EQ(paragraphs(j, {"ab\n", "$fc40:\n", "cd\n", "$$ef\n"}),
              std::vector<std::string>({"  ab\n", "$fc40:\n", "  cd$$ef\n"}));
}

TEST(ParagraphJoiner, TypicalLength) {
    // Lines of the typical length go on; a shorter one is the last.
    ParagraphJoiner j(HiraganaText, false, 6);
    EXPECT_EQ(paragraphs(j, {"abcdef\n", "  ghijk\n", "lm\n", "nopqrs\n"}),
              std::vector<std::string>({"  abcdef ghijk lm\n", "  nopqrs\n"}));
}

TEST(ParagraphJoiner, LongLinesNeverOverrun) {
    // Lines of 10,000 bytes: each paragraph ends once it is longer than
    // 10,000 bytes, and nothing is lost.
    ParagraphJoiner j(HiraganaText, false, 0);
    std::string line(10000, 'x');
    std::vector<std::string> out = paragraphs(j, {line + "\n", line + "\n", line + "\n"});
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].size(), 2u + 10000u + 1u + 10000u + 1u);
    EXPECT_EQ(out[1], "  " + line + "\n");
}

} // namespace
