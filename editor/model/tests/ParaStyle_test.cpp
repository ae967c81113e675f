/*
 * Pins the defaults a ParaStyle takes from its type number, the lookups between type numbers, XML
 * names and display names, and copying, then the way LevelCounter's seven counters reset one
 * another. Type 12 is the fallback: an unrecognised XML name leads to it, and an unknown type
 * number takes its defaults. Japanese text is compared as Shift_JIS bytes in hex, so a failure
 * prints readable bytes whatever the console's encoding.
 */
#include "editor/model/tree/ParaStyle.h"

#include "editor/model/tree/LevelCounter.h"
#include "editor/testsupport/HexBytes.h"
#include "editor/testsupport/TreeDump.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

// The pointer form measures with strlen and stops at the first zero byte; the TString form uses
// the stored length, so a stray zero inside an intro would show up as 00.
std::string hexOf(const char* s) { return hexBytes(s, static_cast<unsigned>(std::strlen(s))); }
std::string hexOf(const KBL::TString<char>& s) { return hexBytes(s.data(), s.length()); }

} // namespace

TEST(ParaStyle, DefaultsNamesAndDisplayNamesPerType) {
    struct Case {
        int type;
        const char* xml;
        const char* display; // Shift_JIS in hex
        int pind, lhind, lbind;
        const char* intro; // Shift_JIS in hex
        int restart, startnum;
    };
    // The list intros repeat the bullet 81 45 once per depth and end in one space: types 4, 5 and
    // 6 have one, two and three bullets. Type 11 alone has restart 1 and startnum 2.
    const Case cases[] = {
        {0, "h1", "8C A9 8F 6F 82 B5 31", 10, 12, 0, "", 0, 1},        // 見出し1
        {1, "h2", "8C A9 8F 6F 82 B5 32", 8, 10, 0, "", 0, 1},         // 見出し2
        {2, "h3", "8C A9 8F 6F 82 B5 33", 6, 8, 0, "", 0, 1},          // 見出し3
        {3, "h4", "8C A9 8F 6F 82 B5 34", 4, 6, 0, "", 0, 1},          // 見出し4
        {4, "li1", "83 8A 83 58 83 67 31", 2, 0, 0, "81 45 20", 0, 1}, // リスト1, "・ "
        {5, "li2", "83 8A 83 58 83 67 32", 2, 0, 0, "81 45 81 45 20", 0, 1},
        {6, "li3", "83 8A 83 58 83 67 33", 2, 0, 0, "81 45 81 45 81 45 20", 0, 1},
        {7, "title", "83 5E 83 43 83 67 83 8B", 10, 12, 0, "", 0, 1},  // タイトル
        {8, "center", "92 86 89 9B 91 B5 82 A6", 0, 0, 0, "", 0, 1},   // 中央揃え
        {9, "right", "89 45 8A F1 82 B9", 0, 0, 0, "", 0, 1},          // 右寄せ
        {10, "hr", "90 85 95 BD 90 FC", 0, 0, 0, "", 0, 1},            // 水平線
        {11, "index", "96 DA 8E 9F", 0, 0, 0, "32", 1, 2},             // 目次, intro "2"
        {12, nullptr, "82 C8 82 B5", 0, 0, 0, "", 0, 1},               // なし
    };
    for (const Case& c : cases) {
        ParaStyle s(c.type);
        EXPECT_EQ(s.type, c.type);
        EXPECT_EQ(s.pind, c.pind) << c.type;
        EXPECT_EQ(s.lhind, c.lhind) << c.type;
        EXPECT_EQ(s.lbind, c.lbind) << c.type;
        EXPECT_EQ(hexOf(s.intro), c.intro) << c.type;
        EXPECT_EQ(s.restart, c.restart) << c.type;
        EXPECT_EQ(s.startnum, c.startnum) << c.type;
        EXPECT_EQ(s.ruleNumber, 0);
        EXPECT_EQ(hexOf(ParaStyle::displayName(c.type)), c.display) << c.type;
        // A null xml marks a type without an XML name. For the others both directions are checked:
        // 4 must give "li1", and "li1" must give 4 again.
        if (c.xml) {
            EXPECT_STREQ(ParaStyle::xmlName(c.type), c.xml);
            EXPECT_EQ(ParaStyle::typeOfXmlName(c.xml), c.type);
        } else {
            EXPECT_EQ(ParaStyle::xmlName(c.type), nullptr);
        }
    }
}

TEST(ParaStyle, NamesOutsideTheTables) {
    struct Case { const char* name; int type; };
    // The match is exact: case counts, a trailing space is not trimmed, and "li" does not match as
    // a prefix of "li1". A null name is accepted as well.
    const Case cases[] = {{"H1", 12}, {"h5", 12}, {"", 12}, {"index ", 12}, {"li", 12}, {nullptr, 12}};
    for (const Case& c : cases)
        EXPECT_EQ(ParaStyle::typeOfXmlName(c.name), c.type) << (c.name ? c.name : "(null)");
    const char* display[][2] = {{"13", "83 77 83 62 83 5F"},  // ヘッダ
                                {"14", "83 74 83 62 83 5E"},  // フッタ
                                {"15", "90 DC 82 E8 90 FC"},  // 折り線
                                {"16", "95 73 96 BE 83 58 83 5E 83 43 83 8B"}, // 不明スタイル
                                {"-1", "95 73 96 BE 83 58 83 5E 83 43 83 8B"}};
    for (auto& d : display)
        EXPECT_EQ(hexOf(ParaStyle::displayName(std::atoi(d[0]))), d[1]) << d[0];
    EXPECT_EQ(ParaStyle::xmlName(12), nullptr);
    EXPECT_EQ(ParaStyle::xmlName(-1), nullptr);
}

TEST(ParaStyle, CopiesAreIndependent) {
    ParaStyle a(4);
    a.startnum = 9;
    ParaStyle b(a);
    b.intro.assign("x");
    EXPECT_EQ(hexOf(a.intro), "81 45 20");
    // The copy takes the changed 9, not the default 1 that type 4 would give, so copying must not
    // rebuild the style from its type.
    EXPECT_EQ(b.startnum, 9);
    ParaStyle c(0);
    c.assign(b);
    EXPECT_EQ(c.type, 4);
    EXPECT_EQ(std::string(c.intro.data(), c.intro.length()), "x");
    // The unknown number stays in type, while the intro "x" is emptied.
    c.setDefaults(99);
    EXPECT_EQ(c.type, 99);
    EXPECT_EQ(c.intro.length(), 0u) << "an unknown type has the defaults of none";
}

TEST(LevelCounter, SetAndIncrementStartDeeperLevelsAgain) {
    struct Case {
        int before[7];
        char op; // 'i' increment, 's' set
        int level, value;
        int after[7];
    };
    // A change at one level zeroes the deeper ones and leaves the shallower ones alone:
    // incrementing level 1 turns 3, 2, 5 into 3, 3, 0. Level 6 is the deepest, so setting it
    // resets nothing.
    const Case cases[] = {
        {{3, 2, 5, 0, 0, 0, 0}, 'i', 1, 0, {3, 3, 0, 0, 0, 0, 0}},
        {{3, 2, 5, 1, 4, 4, 4}, 's', 6, 4, {3, 2, 5, 1, 4, 4, 4}},
        {{1, 1, 1, 1, 1, 1, 1}, 's', 0, 7, {7, 0, 0, 0, 0, 0, 0}},
        {{1, 1, 1, 1, 1, 1, 1}, 'i', 3, 0, {1, 1, 1, 2, 0, 0, 0}},
        {{1, 1, 1, 1, 1, 1, 1}, 'i', 7, 0, {1, 1, 1, 1, 1, 1, 1}},  // out of range: nothing
        {{1, 1, 1, 1, 1, 1, 1}, 's', -1, 5, {1, 1, 1, 1, 1, 1, 1}},
        {{0x7fffffff, 0, 0, 0, 0, 0, 0}, 'i', 0, 0, {-0x7fffffff - 1, 0, 0, 0, 0, 0, 0}}, // wraps
    };
    for (const Case& c : cases) {
        LevelCounter lc;
        // Fills the counters directly, so that the starting state does not depend on set(), one of
        // the two operations under test.
        for (int i = 0; i < 7; ++i)
            lc.counters[i] = c.before[i];
        if (c.op == 'i')
            lc.increment(c.level);
        else
            lc.set(c.level, c.value);
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(lc.get(i), c.after[i]) << c.op << c.level << " at " << i;
    }
    LevelCounter a, b;
    a.set(2, 5);
    b.assign(a);
    a.clear();
    EXPECT_EQ(b.get(2), 5);
    EXPECT_EQ(a.get(2), 0);
    EXPECT_EQ(a.get(9), 0);
}
