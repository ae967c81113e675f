/*
 * Checks the rule table that turns contracted braille into English words, and the conditions under
 * which a rule may be used. A rule holds a braille key, its text and a condition number, and
 * englishConditionHolds judges that number from what stands around the key. The table tests pin
 * the size, order and chosen rows of the two copies.
 */
#include "legacy/brfiles/EnglishRules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

using namespace legacy;

namespace {

// Returns a pointer into the table itself, so the table must outlive the call, or null when no
// record has both this key and this text.
const EnglishRule* find(TableVariant v, const char* key, const char* text) {
    for (const EnglishRule& r : englishRuleTable(v))
        if (std::strcmp(r.key, key) == 0 && std::strcmp(r.text, text) == 0)
            return &r;
    return nullptr;
}

TEST(EnglishRules, RecordsByCondition) {
    const std::vector<EnglishRule>& t = englishRuleTable();
    ASSERT_EQ(t.size(), 217u + 1);
    // The last record only marks the end, with 27 as its key, so the loops below stop one short of
    // it.
    EXPECT_EQ(t.back().key[0], 27);
    std::map<int, int> counts;
    for (size_t i = 0; i + 1 < t.size(); ++i)
        ++counts[t[i].condition];
    // No record uses condition 11, though englishConditionHolds knows it.
    const std::map<int, int> expected = {{0, 56}, {1, 82}, {2, 13}, {3, 3},  {4, 4},  {5, 13}, {6, 4},
                                         {7, 5},  {8, 23}, {9, 2},  {10, 7}, {12, 3}, {13, 1}, {14, 1}};
    EXPECT_EQ(counts, expected);
    // Keys fall in byte order, so a search from the top meets a longer key before a shorter one
    // that begins it, as FRLI before FR.
    for (size_t i = 1; i + 1 < t.size(); ++i)
        EXPECT_GE(std::strcmp(t[i - 1].key, t[i].key), 0) << i << " " << t[i].key;
}

TEST(EnglishRules, TellingRows) {
    struct Case { const char* key; const char* text; int condition; };
    // OF and TO carry a blank in their text because their signs are written against the next word,
    // as in "(!" for "of the".
    const Case cases[] = {
        {"_W", "WORLD", 0}, {"_C", "CANNOT", 1}, {"!", "THE", 0},  {"\\", "OU", 2},   {"?", "TH", 2},
        {"7", "WERE", 3},   {"1", "EA", 4},      {";N", "TION", 5}, {"(", "OF ", 6},  {"BRL", "BRAILLE", 7},
        {"X", "IT", 8},     {"0", "WAS", 9},     {"3", "CON", 10}, {"6", "TO ", 12}, {"#", "BLE", 13},
        {"4", "DD", 14},    {"FRLI", "FRIENDLI", 0},
    };
    for (const Case& c : cases) {
        const EnglishRule* r = find(TableVariant::Converter, c.key, c.text);
        ASSERT_NE(r, nullptr) << c.key;
        EXPECT_EQ(r->condition, c.condition) << c.key;
    }
}

TEST(EnglishRules, ViewerCopyDiffers) {
    const std::vector<EnglishRule>& v = englishRuleTable(TableVariant::Viewer);
    ASSERT_EQ(v.size(), 218u + 1);
    EXPECT_EQ(find(TableVariant::Viewer, "4", "DD")->condition, 4);
    EXPECT_EQ(find(TableVariant::Converter, "FR%IP", "FRIENDSHIP"), nullptr);
    // FR%IP stands before FRLI although % sorts below L, so the falling order of the other table
    // does not hold here and the place is checked by its neighbour.
    for (size_t i = 0; i + 1 < v.size(); ++i) {
        if (std::strcmp(v[i].key, "FR%IP") == 0) {
            EXPECT_STREQ(v[i].text, "FRIENDSHIP");
            EXPECT_EQ(v[i].condition, 1);
            EXPECT_STREQ(v[i + 1].key, "FRLI");
        }
    }
}

TEST(EnglishRules, Conditions) {
    // text, where the key stands, its length, condition, whether it holds.
    struct Case { const char* text; size_t at; size_t length; int condition; bool holds; const char* note; };
    // Both ends of the text count as word limits: BRL at 0 is at a word's start, and the 4 of A4
    // is at its end. In "A ,X " the capital sign follows a blank, so X still begins a word.
    const Case cases[] = {
        {"X", 0, 1, 8, true, "a whole word that is the text"},
        {" X ", 1, 1, 8, true, "the second byte after a blank"},
        {"AX ", 1, 1, 8, false, "inside a word"},
        {"X-RAY", 0, 1, 8, true, "before a hyphen"},
        {"AB X", 3, 1, 1, true, "after a blank later on"},
        {"AB --X ", 5, 1, 1, false, "after a dash"},
        {"A;,X ", 3, 1, 1, false, "a one-byte key after a capital sign that follows ';'"},
        {"A ,X ", 3, 1, 1, true, "a capital sign after a blank"},
        {"X1 ", 0, 1, 8, true, "a comma cell then a blank ends the word"},
        {"X1A", 0, 1, 8, false, "the same cell inside a word"},
        {"7", 0, 1, 3, true, "standing alone"},
        {"7A", 0, 1, 3, false, "not standing alone"},
        {"A,7 ", 2, 1, 3, true, "after a comma"},
        {"A1B", 1, 1, 4, true, "inside a word"},
        {"1B", 0, 1, 4, false, "at a word's start"},
        {"A1", 1, 1, 4, false, "at a word's end"},
        {"N;N", 1, 2, 5, true, "after a letter"},
        {",;N", 1, 2, 5, false, "after a capital sign"},
        {"(!", 0, 1, 6, true, "of before the"},
        {"(B", 0, 1, 6, false, "of before another letter"},
        {"BRL", 0, 3, 7, false, "at a word's start"},
        {"ABRL", 1, 3, 7, true, "inside, at the end"},
        {"3A", 0, 1, 10, true, "a prefix"},
        {"3", 0, 1, 10, false, "the whole word"},
        {"X#", 0, 1, 11, true, "before a number sign"},
        {"6!", 0, 1, 12, true, "to before a word"},
        {"6-", 0, 1, 12, true, "before a hyphen"},
        {"6 ", 0, 1, 12, false, "standing alone"},
        {"TA#", 2, 1, 13, true, "ble after a"},
        {"TH#", 2, 1, 13, false, "not after h"},
        {"A4S", 1, 1, 14, true, "dd after a inside a word"},
        {"E4S", 1, 1, 14, false, "not after e"},
        {"A4", 1, 1, 14, false, "at the word's end"},
        {"ANY", 0, 1, 0, true, "always"},
        {"ANY", 0, 1, 11, false, "11 needs a number sign"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(englishConditionHolds(c.condition, c.text, c.at, c.length), c.holds) << c.note;
}

} // namespace
