/*
 * Checks how word breaks in braille lines are added or removed on the evidence of a small
 * generated corpus. The fixture writes that corpus to disk and records messages, while the tests
 * that need the corpus load it themselves or let the translator do it. From there the checks go
 * from single lines and raw statistics up to the candidate indexes and the whole translator, where
 * kana, flags and index tables must follow each change in the braille. The expected results depend
 * on how often fixtureLines repeats each line, so changing a count there can change results in
 * several tests. The last two tests do without the fixture.
 */
#include "editor/engine/translation/WordDivision.h"

#include "EngineTestSupport.h"
#include "TestFolder.h"
#include "editor/engine/translation/BrailleTranslator.h"
#include "editor/engine/translation/CorpusDatabase.h"
#include "editor/model/tree/CandidateIndexInfo.h"
#include "standins/corpus/CorpusGenerator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Shared by recordMessage and the tests, because the sink is a free function without a context
// argument. SetUp clears it so that one test's messages don't count in the next.
std::vector<std::string> gMessages;

// Caption first, then text; the self-test check cuts the entry at the first '|'.
void recordMessage(const char* text, const char* caption) {
    gMessages.push_back(std::string(caption) + "|" + text);
}

std::vector<std::string> fixtureLines() {
    std::vector<std::string> lines;
    // Five uncontested occurrences each, which is where the 5/5 and 100 percent of the statistics
    // report come from.
    for (int i = 0; i < 5; ++i) {
        lines.push_back("ABC DEF XY");  // ABCDEF is two words
        lines.push_back("GHIJKL");      // GHI JKL is one word
    }
    for (int i = 0; i < 3; ++i)
        lines.push_back("T CAB");  // the long vowel after と reads as う
    // A deliberate conflict: 2 of 3 occurrences are divided, so the statistics must give 66 and 33
    // percent and the correction has to choose between them.
    lines.push_back("MNOP QRS");   // twice as two words, once as one
    lines.push_back("MNOP QRS");
    lines.push_back("MNOPQRS");
    // The 18-cell and 19-cell forms occur equally often (11 + 7 cells against 11 + 8), so when
    // only the shorter one is changed, the length limit is the cause and not a lack of evidence.
    for (int i = 0; i < 5; ++i) {
        lines.push_back("ABCDEFGHIJK LMNOPQR");   // an 18-cell core splits
        lines.push_back("ABCDEFGHIJK LMNOPQRS");  // a 19-cell one never
        lines.push_back("UVWXYZUVWXYZUVWXYZ");    // 18 cells join
        lines.push_back("UVWXYZUVWXYZUVWXYZU");   // 19 never
        lines.push_back("A= \"Q?");               // あめ です
    }
    return lines;
}

// The call must succeed even when no corpus is loaded, as WithoutCorpusNothingChanges uses this
// helper too; the output then equals the input.
std::string correct(const std::string& line) {
    KBL::TString<char> in(line.data(), static_cast<unsigned>(line.size())), out;
    EXPECT_TRUE(corpusCorrect(in, &out));
    return std::string(out.data(), out.length());
}

// SetUp only writes the corpus. Loading is left to the test, because one test needs the unloaded
// state and another passes the corpus folder to the translator's init.
class WordDivisionTest : public ::testing::Test {
protected:
    void SetUp() override {
        gMessages.clear();
        oldSink = setCorpusMessageSink(recordMessage);
        corpus = install.makeSubfolder("corpus-4g");
        ASSERT_TRUE(CorpusGenerator::write(corpus, fixtureLines()));
    }
    // The loaded corpus is reached through a global function, so it would carry over into the next
    // test if it weren't unloaded. This also happens before the fixture's members, install among
    // them, are destroyed.
    void TearDown() override {
        unloadCorpus();
        setCorpusMessageSink(oldSink);
    }
    // Passes the installation root, so finding the corpus-4g subfolder below it is part of what is
    // tested.
    void load() {
        ASSERT_TRUE(loadCorpusData(install.path(), PathString(), false));
    }

    TestFolder install{u"Vorel"};
    PathString corpus;
    CorpusRegistration registration;
    CorpusMessageSink oldSink = nullptr;
};

TEST_F(WordDivisionTest, CorrectsAsTheCorpusDictates) {
    load();
    struct Case {
        const char* note;
        const char* in;
        const char* out;
    };
    // Set-aside cells and the long vowel are changed only for the lookup: "T3AB" is matched
    // through "T CAB", yet the result "T 3AB" keeps its 3. In the 8 passage case the same "GHI
    // JKL" stays inside the passage and is joined after the closing 0. Two blanks in a row are not
    // a joint to be removed.
    const Case cases[] = {
        {"split one word", "ABCDEF", "ABC DEF"},
        {"join two words", "GHI JKL", "GHIJKL"},
        {"both in one line", "ABCDEF GHI JKL", "ABC DEF GHIJKL"},
        {"set-aside cells are given back", "7ABCDEF74", "7ABC DEF74"},
        {"word with an inner hyphen is not split", "ABC-DEF", "ABC-DEF"},
        {"word ending in a full stop is not joined", "GHI4 JKL", "GHI4 JKL"},
        {"the long vowel after to reads as u", "T3AB", "T 3AB"},
        {"two against one splits by the ratio rule", "MNOPQRS", "MNOP QRS"},
        {"8 passage stays, even with blanks", "8ABCDEF GHI JKL0 GHI JKL", "8ABCDEF GHI JKL0 GHIJKL"},
        {"; passage ends at the blank", ";ABCDEF GHI JKL", ";ABCDEF GHIJKL"},
        {"8 inside a word starts no passage", "X8 GHI JKL", "X8 GHIJKL"},
        {"unknown words stay", "ZZZZZ YY", "ZZZZZ YY"},
        {"core of 18 cells splits", "ABCDEFGHIJKLMNOPQR", "ABCDEFGHIJK LMNOPQR"},
        {"core of 19 cells never splits", "ABCDEFGHIJKLMNOPQRS", "ABCDEFGHIJKLMNOPQRS"},
        {"cores of 18 cells together join", "UVWXYZUVWXYZ UVWXYZ", "UVWXYZUVWXYZUVWXYZ"},
        {"cores of 19 cells together never join", "UVWXYZUVWXYZ UVWXYZU", "UVWXYZUVWXYZ UVWXYZU"},
        {"blanks are kept", "  GHI  JKL ", "  GHI  JKL "},
        {"empty line", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(correct(c.in), c.out) << c.note;
    EXPECT_TRUE(gMessages.empty());
}

TEST_F(WordDivisionTest, WithoutCorpusNothingChanges) {
    EXPECT_EQ(loadedCorpus(), nullptr);
    EXPECT_EQ(correct("ABCDEF GHI JKL"), "ABCDEF GHI JKL");
    std::string report;
    EXPECT_FALSE(corpusAnalyzeAt("ABCDEF", &report));
    // Without a corpus the self-test must stay silent, which the empty message list below
    // confirms.
    corpusSelfTest();
    EXPECT_TRUE(gMessages.empty());
}

TEST_F(WordDivisionTest, StatisticsReport) {
    load();
    std::string report;
    EXPECT_FALSE(corpusAnalyzeAt("AB", &report));
    ASSERT_TRUE(corpusAnalyzeAt("ABCDEF", &report));
    EXPECT_EQ(report, "ABC DEF \t100\x83\x70\x81\x5b\x83\x5a\x83\x93\x83\x67\x20\x2d" "5/5\r\n");
    // Percentages are cut off, not rounded: 2/3 gives 66 and 1/3 gives 33, so they needn't add up
    // to 100. The expected literals are split before the counts because the digits would otherwise
    // be read as part of the hex escape.
    ASSERT_TRUE(corpusAnalyzeAt("MNOPQRS", &report));
    EXPECT_EQ(report,
              "MNOP QRS \t66\x83\x70\x81\x5b\x83\x5a\x83\x93\x83\x67\x20\x2d" "2/3\r\n"
              "MNOPQRS \t33\x83\x70\x81\x5b\x83\x5a\x83\x93\x83\x67\x20\x2d" "1/3\r\n");
}

TEST_F(WordDivisionTest, SegmentStatisticsScores) {
    load();
    CorpusDatabase* db = loadedCorpus();
    std::string result, report;
    float score = 0;
    std::int32_t total = 0;
    // No occurrence is reported as a total of 0 with the score -10 and an empty result, which
    // keeps it apart from any share of real occurrences.
    db->SegmentStatistics("ZZZZZ", &result, &report, 5, 3, false, true, &score, &total);
    EXPECT_EQ(total, 0);
    EXPECT_FLOAT_EQ(score, -10.0f);
    EXPECT_TRUE(result.empty());
    // 5 of 5 occurrences give the score 1. The result holds just the first word, "ABC", not the
    // whole divided line.
    db->SegmentStatistics("ABCDEF", &result, &report, 6, 4, false, true, &score, &total);
    EXPECT_EQ(total, 5);
    EXPECT_FLOAT_EQ(score, 1.0f);
    EXPECT_EQ(result, "ABC");
    db->SegmentStatistics("MNOPQRS", &result, &report, 7, 5, false, true, &score, &total);
    EXPECT_EQ(total, 3);
    EXPECT_EQ(result, "MNOP") << "2 against 1: the ratio rule decides";
}

// Columns count from 0, and no corpus is needed. In "AB 8CD EF0 GH" the 8 at column 3, the blank
// at 6 and the closing 0 at 9 all belong to the passage. In "AB ;CD EF" the blank at 6 that ends
// the passage still counts as inside, and column 7 is the first one outside.
TEST_F(WordDivisionTest, ForeignPassageColumns) {
    struct Case {
        const char* line;
        std::size_t column;
        bool outside;
    };
    const Case cases[] = {
        {"", 0, true},           {"AB 8CD EF0 GH", 0, true},  {"AB 8CD EF0 GH", 3, false},
        {"AB 8CD EF0 GH", 6, false}, {"AB 8CD EF0 GH", 9, false}, {"AB 8CD EF0 GH", 11, true},
        {"AB ;CD EF", 5, false},  {"AB ;CD EF", 6, false},   {"AB ;CD EF", 7, true},
        {"X8 AB", 1, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isOutsideForeignExpression(c.line, c.column), c.outside) << c.line << " @" << c.column;
}

TEST_F(WordDivisionTest, SelfTestShowsFourBoxes) {
    load();
    corpusSelfTest();
    // Has to be an ASSERT: the lines below index the list, and going on with fewer entries would
    // read past its end.
    ASSERT_EQ(gMessages.size(), 4u);
    EXPECT_EQ(gMessages[0].substr(0, gMessages[0].find('|')), "\x82\xab\x82\xe8\x89\xf0\x90\xcd");
    EXPECT_EQ(gMessages[1].substr(0, gMessages[1].find('|')), "\x82\xc2\x82\xc3\x82\xaf\x89\xf0\x90\xcd");
    EXPECT_EQ(gMessages[0].substr(gMessages[0].find('|') + 1), "FH1%%E,XT0");
    EXPECT_EQ(gMessages[2].substr(0, gMessages[2].find('|')),
              "\x82\xc5\x82\xa8\x82\xab\x82\xb5\x82\xe8\x82\xda\x82\xa9\x82\xad\x82\xb3\x82\xf1");
    EXPECT_EQ(gMessages[3].substr(0, gMessages[3].find('|')),
              "\x82\xb6\x82\xe5\x81\x5b\x82\xb5\x82\xab\x82\xc9\x82\xa9\x82\xaf\x82\xdc\x82\xb7");
}

TEST_F(WordDivisionTest, CandidateFlagsCarryOverTheCorrection) {
    load();
    // Text あいうるらえ, read ｱｲｳﾙﾗｴ, written ABCDEF; るらえ has candidates.
    const std::string hk = "\xb1\xb2\xb3\xd9\xd7\xb4";
    // One entry per text byte, so each double-byte character appears twice. Bytes 6 to 11 hold the
    // three characters with candidates, and byte 6 leads to reading 3.
    const unsigned short hkidx[] = {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5};
    const unsigned short codes[] = {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1};
    const unsigned short hkToBraille[] = {0, 1, 2, 3, 4, 5, 6};
    CandidateIndexInfo info;
    info.setHk(hk.data(), static_cast<unsigned>(hk.size()));
    info.setCeFromEngine(codes, 12);
    info.setHkidx(hkidx, 12);
    KBL::TString<char> kana("\x82\xa0\x82\xa2\x82\xa4\x82\xe9\x82\xe7\x82\xa6");
    // The kana here is the same 12 bytes as the text, so the text's codes can serve for it
    // unchanged.
    info.buildZkce(codes, kana.length());
    KBL::TString<char> braille("ABCDEF"), corrected;
    corpusCorrectCandidates(braille, hkToBraille, 6, codes, info, &kana, &corrected);
    EXPECT_EQ(std::string(corrected.data(), corrected.length()), "ABC DEF");
    EXPECT_EQ(std::string(info.hkText().data(), info.hkText().length()), "\xb1\xb2\xb3 \xd9\xd7\xb4");
    ASSERT_EQ(info.brceCount(), 7u);
    const unsigned char* brce = info.brceData();
    // The inserted blank gets the flag 8 of its own, and the three candidate cells move one place
    // to the right with their flags.
    EXPECT_EQ(std::vector<unsigned char>(brce, brce + 7), (std::vector<unsigned char>{0, 0, 0, 8, 1, 1, 1}));
    ASSERT_TRUE(info.hasBridx());
    // る was at cell 3 and moves to 4 because of the blank in front of it. Entry 12, one past the
    // last text byte, must equal the new braille length of 7.
    EXPECT_EQ(info.bridxData()[6], 4) << "the reading of る starts after the new blank";
    EXPECT_EQ(info.bridxData()[12], 7);
    EXPECT_TRUE(info.fitsLengths(12, kana.length(), corrected.length()));
    // Comparing the first and last 6 bytes places the added blank between う and る without fixing
    // how many bytes it takes.
    std::string k(kana.data(), kana.length());
    EXPECT_EQ(k.substr(0, 6), "\x82\xa0\x82\xa2\x82\xa4");
    EXPECT_EQ(k.substr(k.size() - 6), "\x82\xe9\x82\xe7\x82\xa6");
    EXPECT_GT(k.size(), 12u) << "the kana has the blank too";

    // Unchanged braille leaves the kana alone.
    KBL::TString<char> same("GHIJKL"), kept("\x82\xa0");
    CandidateIndexInfo none;
    // With nothing to correct, null codes, a count of 0 and an empty info must be acceptable.
    corpusCorrectCandidates(same, hkToBraille, 0, nullptr, none, &kept, &corrected);
    EXPECT_EQ(std::string(corrected.data(), corrected.length()), "GHIJKL");
    EXPECT_EQ(std::string(kept.data(), kept.length()), "\x82\xa0");
}

TEST_F(WordDivisionTest, TranslatorCorrectsWithTheCorpus) {
    // 今日は、雨です。
    KBL::TString<char> text("\x8d\xa1\x93\xfa\x82\xcd\x81\x41\x89\x4a\x82\xc5\x82\xb7\x81\x42");
    const std::string plain = "@[CU; A=\"Q?4", corrected = "@[CU; A= \"Q?4";
    BrailleTranslator translator;
    PathString none;
    // Turns any message from the engine into a test failure.
    translator.engine().report = [](const char* m) { ADD_FAILURE() << m; };
    // The large corpus lives in its own folder.
    ASSERT_TRUE(translator.init(standinFolder("standin"), standinFolder("standin/Vorel"), none, true, corpus, true));
    EXPECT_EQ(gMessages.size(), 4u) << "the self-test shows its four boxes";
    struct Case {
        const char* note;
        bool on;
        int rule;
        // A reference on purpose: the kana check at the end of the loop compares its address with
        // that of corrected to learn whether a blank is expected. A case must therefore name plain
        // or corrected, not an equal copy.
        const std::string& braille;
    };
    const Case cases[] = {
        {"correction on, Japanese rule", true, 1, corrected},
        {"correction on, rule 4", true, 4, corrected},
        {"correction off", false, 1, plain},
        {"rules 5 to 8 are never corrected", true, 5, plain},
    };
    for (const Case& c : cases) {
        // The same translator serves all the cases, so the switch has to be set anew for each one.
        translator.setUseCorpusCorrection(c.on);
        KBL::TString<char> kana, braille;
        translator.translate(text, c.rule, &kana, &braille);
        // For rule 5 the braille itself isn't compared; that case rests on the kana having no
        // added blank and on the index lengths.
        if (c.rule <= 4) {
            EXPECT_EQ(std::string(braille.data(), braille.length()), c.braille) << c.note;
        }
        CandidateIndexInfo info;
        KBL::TString<char> kana2, braille2;
        // Must give the same braille as translate above, and its index tables must fit the lengths
        // after the correction, not those before it.
        translator.translateWithCandidates(text, c.rule, &kana2, &braille2, info);
        if (c.rule <= 4) {
            EXPECT_EQ(std::string(braille2.data(), braille2.length()), c.braille) << c.note;
        }
        EXPECT_TRUE(info.fitsLengths(text.length(), kana2.length(), braille2.length())) << c.note;
        std::string k(kana2.data(), kana2.length());
        // あめ です: the kana follows the new blank.
        EXPECT_EQ(k.find("\x82\xa0\x82\xdf \x82\xc5") != std::string::npos, &c.braille == &corrected) << c.note;
    }
}

TEST(WordDivision, SegmentLineSplitsIntoCorpusWords) {
    TestFolder folder(u"segments");
    CorpusMessageSink old = setCorpusMessageSink(recordMessage);
    ASSERT_TRUE(CorpusGenerator::write(folder.path(), {"AB CDE", "AB CDE", "FG"}));
    // Opened directly from its two files, so this test needs neither loadCorpusData nor the global
    // corpus.
    CorpusDatabase db(CorpusGenerator::join(folder.path(), "Sample.db"),
                      CorpusGenerator::join(folder.path(), "TEST.DATA"));
    // Seven cells without a blank are divided into three words, each of which stands in the corpus
    // lines written above.
    EXPECT_EQ(db.SegmentLine("ABCDEFG"), "AB CDE FG");
    setCorpusMessageSink(old);
}

TEST(WordDivision, BrailleToKanaMapHoldsTheFirstKanaOfEachCell) {
    // Kana 0 and 1 both lead to cell 0, so the first one wins, and likewise 3 over 4 for cell 3.
    // No kana leads to cells 2 and 4, which get 0xFFFF.
    const unsigned short kanaToBraille[] = {0, 0, 1, 3, 3};
    std::vector<unsigned short> map = brailleToKanaMap(kanaToBraille, 5, 5);
    EXPECT_EQ(map, (std::vector<unsigned short>{0, 2, 0xFFFF, 3, 0xFFFF}));
}

} // namespace
