#include "editor/engine/translation/BrailleTranslator.h"

#include "editor/model/tree/CandidateIndexInfo.h"

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string str(const KBL::TString<char>& s) { return std::string(s.data(), s.length()); }

class BrailleTranslatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        PathString install = standinFolder("standin");
        PathString dictionary = standinFolder("standin/Vorel");
        PathString none;
        translator.engine().report = [](const char* m) { ADD_FAILURE() << m; };
        ASSERT_TRUE(translator.init(install, dictionary, none, false, none, false));
    }
    BrailleTranslator translator;
};

// 今日は、雨です。
const char kText[] = "\x8d\xa1\x93\xfa\x82\xcd\x81\x41\x89\x4a\x82\xc5\x82\xb7\x81\x42";
// きょうは、 あめです。
const char kKana[] = "\x82\xab\x82\xe5\x82\xa4\x82\xcd\x81\x41 \x82\xa0\x82\xdf\x82\xc5\x82\xb7\x81\x42";
const char kBraille[] = "@[CU; A=\"Q?4";

TEST_F(BrailleTranslatorTest, TranslatesTextThroughTheStandIn) {
    KBL::TString<char> text(kText), kana, braille;
    translator.translate(text, 1, &kana, &braille);
    EXPECT_EQ(str(kana), kKana);
    EXPECT_EQ(str(braille), kBraille);

    KBL::TString<char> onlyKana("old"), untouched("old");
    translator.translate(text, 1, &onlyKana, nullptr);
    EXPECT_EQ(str(onlyKana), kKana);

    KBL::TString<char> empty, k2("x"), b2("y");
    translator.translate(empty, 1, &k2, &b2);
    EXPECT_EQ(str(k2), "");
    EXPECT_EQ(str(b2), "");
}

TEST_F(BrailleTranslatorTest, CandidatesGiveTheSevenAttributes) {
    KBL::TString<char> text(kText), kana, braille;
    CandidateIndexInfo info;
    translator.translateWithCandidates(text, 1, &kana, &braille, info);
    EXPECT_EQ(str(kana), kKana);
    EXPECT_EQ(str(braille), kBraille);
    struct Attr { bool (CandidateIndexInfo::*get)(KBL::TString<char>*) const; const char* text; };
    const Attr attrs[] = {
        {&CandidateIndexInfo::hkString, "\xb7\xae\xb3\xca\xa4 \xb1\xd2\xc3\xde\xbd\xa1"},
        {&CandidateIndexInfo::hkidxText, "0,0,0,0,3,3,4,4,6,6,8,8,10,10,11,11"},
        {&CandidateIndexInfo::zkidxText, "0,0,0,0,6,6,8,8,11,11,15,15,17,17,19,19,21"},
        {&CandidateIndexInfo::bridxText, "0,0,0,0,3,3,4,4,6,6,8,8,10,10,11,11,12"},
        {&CandidateIndexInfo::ceText, "16,0:1,1:1,2:1,3:1"},
        {&CandidateIndexInfo::zkceText, "21,0:1"},
        {&CandidateIndexInfo::brceText, "12,0:1"},
    };
    for (const Attr& a : attrs) {
        KBL::TString<char> out;
        EXPECT_TRUE((info.*a.get)(&out));
        EXPECT_EQ(str(out), a.text);
    }
}

TEST_F(BrailleTranslatorTest, KanaAndBrailleBothWays) {
    KBL::TString<char> kana(kKana), same, braille;
    translator.kanaToBraille(kana, 1, &same, &braille);
    EXPECT_EQ(str(same), kKana) << "the kana comes back unchanged";
    EXPECT_EQ(str(braille), kBraille);
    unsigned short state[3] = {0, 0, 0};
    KBL::TString<char> first, second;
    translator.brailleToKana(braille, 1, state, 0, &first, &second);
    EXPECT_EQ(str(first), kKana);
    EXPECT_EQ(str(second), kKana);
}

// The kana layer may hold full-width digits, letters and marks and any
// two-byte character; they reach the engine as the text path gives them.
TEST_F(BrailleTranslatorTest, KanaWithFullWidthCharactersGoesToBraille) {
    struct Case { const char* kana; const char* braille; const char* note; };
    const Case cases[] = {
        {"\x82\x50\x82\x51\x82\x52\x82\xa6\x82\xf1", "#ABC-F0", "１２３えん: full-width digits"},
        {"\x82\xa2\x82\xdc\x8d\xa1", "BZ", "いま今: a kanji has no cells and no part of it is read"},
        {"\x82\xa0\x81\x48\x81\x40\x82\xa2", "A5  B", "あ？　い: a question mark and an ideographic space"},
        {"\x81\x69\x82\xa0\x81\x6a", "7A7", "（あ）: full-width parentheses"},
        {"\x82\xa0\x81\x60\x82\xa2", "A--B", "あ～い: the wave dash keeps its own cells"},
    };
    for (const Case& c : cases) {
        KBL::TString<char> kana(c.kana), same, braille;
        translator.kanaToBraille(kana, 1, &same, &braille);
        EXPECT_EQ(str(same), c.kana) << c.note;
        EXPECT_EQ(str(braille), c.braille) << c.note;
    }
}

TEST_F(BrailleTranslatorTest, AnAbandonedMutexIsOwned) {
    std::thread([] {
        NamedMutex m;
        ASSERT_TRUE(m.create("BrailleTranslatorMutex"));
        EXPECT_EQ(m.wait(), NamedMutex::Acquired);
        // ends without releasing it
    }).join();
    KBL::TString<char> text(kText), kana, braille;
    translator.translate(text, 1, &kana, &braille);
    EXPECT_EQ(str(braille), kBraille);
}

TEST(BrailleTranslatorFailedWait, LeavesTheTargetsAlone) {
    BrailleTranslator t; // its mutex was never opened: every wait fails
    KBL::TString<char> text(kText), kana("old kana"), braille("old braille");
    CandidateIndexInfo info;
    info.setHk("\xb1", 1);
    t.translate(text, 1, &kana, &braille);
    t.translateWithCandidates(text, 1, &kana, &braille, info);
    t.kanaToBraille(text, 1, &kana, &braille);
    unsigned short state[3] = {0, 0, 0};
    t.brailleToKana(text, 1, state, 0, &kana, &braille);
    EXPECT_EQ(str(kana), "old kana");
    EXPECT_EQ(str(braille), "old braille");
    EXPECT_EQ(str(info.hkText()), "\xb1");
}

// Candidates through a fake engine list.
struct FakeNode {
    FakeNode* next;
    std::int32_t count;
    char reading[16];
};
std::vector<FakeNode*> fakeList;
int fakeGetCandidate(const char*, int, int, int, int, int, void** head) {
    FakeNode* prev = nullptr;
    *head = nullptr;
    for (FakeNode* n : fakeList) {
        n->next = nullptr;
        if (prev)
            prev->next = n;
        else
            *head = n;
        prev = n;
    }
    return 0;
}
int removed = 0;
int fakeRemoveCandidate(void*) { return ++removed; }

TEST(BrailleTranslatorCandidates, SeparatorsAreFixedUpToTheCharacters) {
    FakeNode nodes[] = {
        {nullptr, 4, "\xb7\xae\xb3"},      // ｷｮｳ: one piece for two characters
        {nullptr, 4, "\xba\xdd/\xc6\xc1"}, // ｺﾝ/ﾆﾁ: one piece each
        {nullptr, 4, "\xb1/\xbc/\xc0"},    // three pieces for two characters: not offered
        {nullptr, 4, "~\xb1\xbd"},          // a leading blank keeps its place
        {nullptr, 2, "\xb2\xcf"},           // covers one character
    };
    fakeList.clear();
    for (FakeNode& n : nodes)
        fakeList.push_back(&n);
    BrailleTranslator t;
    TranslationEngine::EntryPoints e = TranslationEngine::EntryPoints();
    e.GetCandidate = fakeGetCandidate;
    e.RemoveCandidate = fakeRemoveCandidate;
    t.engine().bind(e);
    KBL::TString<char> text("\x8d\xa1\x93\xfa\x82\xcd"); // 今日は
    ReadingCandidate* head = nullptr;
    removed = 0;
    t.getCandidates(text, 0, &head);
    std::vector<std::string> readings;
    for (ReadingCandidate* c = head; c; c = c->next)
        readings.push_back(c->reading);
    EXPECT_EQ(readings, (std::vector<std::string>{"\\\xb7\xae\xb3", "\xba\xdd/\xc6\xc1", "~\\\xb1\xbd",
                                                  "\xb2\xcf"}));
    EXPECT_EQ(removed, 1) << "the engine's list is released";
    KBL::TString<char> kana, marked;
    candidateReadingForms(*head, &kana, &marked);
    EXPECT_EQ(str(marked), "\\\xb7\xae\xb3");
    EXPECT_EQ(str(kana), "\x82\xab\x82\xe5\x82\xa4"); // きょう
    freeCandidateList(head);

    ReadingCandidate* none = nullptr;
    fakeList.clear();
    t.getCandidates(text, 0, &none);
    EXPECT_EQ(none, nullptr);
    t.getCandidates(text, 6, &none);
    EXPECT_EQ(none, nullptr) << "a position at the end asks nothing";
}

TEST_F(BrailleTranslatorTest, ApplyingAReading) {
    struct Case { const char* reading; const char* hk; const char* hkidx; };
    const Case cases[] = {
        // 今日 read ｺﾝﾆﾁ: one piece for both characters.
        {"\\\xba\xdd\xc6\xc1", "\xba\xdd\xc6\xc1\xca\xa4 \xb1\xd2\xc3\xde\xbd\xa1",
         "0,0,0,0,4,4,5,5,7,7,9,9,11,11,12,12"},
        // A leading "~" after the paragraph start is dropped, and so is its count.
        {"~\xba\xdd/\xc6\xc1", "\xba\xdd\xc6\xc1\xca\xa4 \xb1\xd2\xc3\xde\xbd\xa1",
         "0,0,2,2,4,4,5,5,7,7,9,9,11,11,12,12"},
        // A "~" between the pieces is a blank counted for the first character.
        {"\xba\xdd~/\xc6\xc1", "\xba\xdd \xc6\xc1\xca\xa4 \xb1\xd2\xc3\xde\xbd\xa1",
         "0,0,3,3,5,5,6,6,8,8,10,10,12,12,13,13"},
    };
    for (const Case& c : cases) {
        KBL::TString<char> text(kText), kana, braille;
        CandidateIndexInfo info;
        translator.translateWithCandidates(text, 1, &kana, &braille, info);
        translator.applyReading(text, 0, c.reading, 4, 1, &kana, &braille, info);
        EXPECT_EQ(str(info.hkText()), c.hk) << c.reading;
        KBL::TString<char> idx, ce;
        info.hkidxText(&idx);
        EXPECT_EQ(str(idx), c.hkidx) << c.reading;
        info.ceText(&ce);
        EXPECT_EQ(str(ce).substr(0, 7), "16,0:4,") << "the word is marked as chosen";
        KBL::TString<char> again;
        translator.kanaToBraille(kana, 1, nullptr, &again);
        EXPECT_EQ(str(braille), str(again)) << "the braille is the new kana's";
    }
}

TEST_F(BrailleTranslatorTest, LongParagraphsGoWithoutCandidateInformation) {
    std::string a;
    for (int i = 0; i < 20000; ++i)
        a += "\x82\xa0"; // あ: 40000 bytes, past what 16-bit indexes reach
    KBL::TString<char> text(a.data(), static_cast<unsigned>(a.size())), kana, braille;
    CandidateIndexInfo info;
    info.setHk("\xb1", 1);
    translator.translateWithCandidates(text, 1, &kana, &braille, info);
    EXPECT_EQ(str(kana), a);
    EXPECT_EQ(str(braille), std::string(20000, 'A'));
    EXPECT_EQ(info.count(), 0u);
    EXPECT_EQ(info.hkText().length(), 0u);
}

// An engine whose indexes point outside its own results.
int wildZenToHan(const char* text, char* out, int, short* kanaIndex, int, int, int, short* codes) {
    unsigned n = static_cast<unsigned>(std::strlen(text));
    std::strcpy(out, "\xb1\xb2");
    kanaIndex[0] = static_cast<short>(n);
    for (unsigned i = 0; i < n; ++i) {
        kanaIndex[1 + i] = static_cast<short>(i % 2 ? 30000 : -5);
        codes[i] = 1;
    }
    return 2;
}
int wildHanToBr(const char*, char* out, int, int, int, int, int, short* index) {
    std::strcpy(out, "AB");
    if (index) {
        index[0] = 2;
        index[1] = 9999;
        index[2] = -1;
    }
    return 2;
}

TEST(BrailleTranslatorIndexes, EngineIndexesAreKeptInsideTheResults) {
    BrailleTranslator t;
    ASSERT_TRUE(t.openMutex());
    TranslationEngine::EntryPoints e = TranslationEngine::EntryPoints();
    e.ZenToHanTabRHinCandidate = wildZenToHan;
    e.HanToBr = wildHanToBr;
    t.engine().bind(e);
    KBL::TString<char> text("\x89\x4a\x89\x4a"), kana, braille; // 雨雨
    CandidateIndexInfo info;
    t.translateWithCandidates(text, 1, &kana, &braille, info);
    EXPECT_EQ(str(kana), "\x82\xa0\x82\xa2");
    EXPECT_EQ(str(braille), "AB");
    EXPECT_TRUE(info.fitsLengths(4, 4, 2));
    KBL::TString<char> hkidx, bridx;
    info.hkidxText(&hkidx);
    info.bridxText(&bridx);
    EXPECT_EQ(str(hkidx), "0,2,0,2");
    EXPECT_EQ(str(bridx), "2,2,2,2,2");
}

TEST(TranslationRuleKinds, RulesPickTheKinds) {
    struct Case { int rule, mainKind, subKind; };
    const Case cases[] = {
        {1, 0, 2}, {2, 0, 3}, {3, 0, 1}, {4, 0, 4}, {5, 2, 0}, {6, 3, 0}, {7, 1, 0}, {8, 4, 0},
        {0, 0, 3}, {9, 0, 3}, // no rule: the codes of rule 2
    };
    for (const Case& c : cases) {
        int m = -1, s = -1;
        translationRuleKinds(c.rule, m, s);
        EXPECT_EQ(m, c.mainKind) << c.rule;
        EXPECT_EQ(s, c.subKind) << c.rule;
    }
}

// The kana layer's full-width kana through the translator and back.
TEST_F(BrailleTranslatorTest, KanaWordsGoToBrailleAndBackUnchanged) {
    struct Case { const char* kana; const char* braille; };
    const Case cases[] = {
        {"\x82\xab\x82\xe5\x82\xa4", "@[C"},                      // きょう
        {"\x82\xaa\x82\xc1\x82\xb1\x82\xa4", "\"*1[C"},           // がっこう
        {"\x82\xcf\x82\xf1", ",U0"},                              // ぱん
        {"\x82\xb1\x81\x5b\x82\xd0\x81\x5b", "[3V3"},             // こーひー
        {"\x82\xa4\x81\x4a\x82\x9f\x82\xa2\x82\xa8\x82\xe8\x82\xf1", "4UBIH0"}, // う゛ぁいおりん
        {"5\x82\xa6\x82\xf1", "#E-F0"},                           // 5えん
        {"3\x82\xc9\x82\xf1", "#CL0"},                            // 3にん
        {"Tokyo", ";,TOKYO"},
        {"\x82\xcd\x82\xa2\x81\x41 \x82\xbb\x82\xa4\x81\x42", "UB; WC4"}, // はい、 そう。
        {"\x81\x75\x82\xa0\x81\x76", "-A-"},                      // 「あ」
    };
    for (const Case& c : cases) {
        KBL::TString<char> kana(c.kana), braille, back;
        translator.kanaToBraille(kana, 1, nullptr, &braille);
        EXPECT_EQ(str(braille), c.braille) << c.braille;
        unsigned short state[3] = {0, 0, 0};
        translator.brailleToKana(braille, 1, state, 0, &back, nullptr);
        EXPECT_EQ(str(back), c.kana) << c.braille;
    }
}

} // namespace
