/*
 * Checks both directions of the kana and braille conversion, and the reading of Shift_JIS text
 * into kana, mostly through tables of byte strings with expected results. Cells go through
 * readBack, which hands readBraille a ReadState that the caller can inspect afterwards; each case
 * starts from its own state, so no mode or open bracket leaks into the next. The writing and text
 * tests call writeBraille and readText directly and take the input length from strlen. Each table
 * row carries a note that is printed on failure, since the raw bytes say little.
 */
#include "standins/engines/EngineTables.h"
#include "standins/engines/KanaBraille.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace standin;

namespace {

// The last parameter is what the output string holds before the call. It is taken by value, so the
// caller's string stays as it was, while the state is changed in place.
std::string readBack(const std::string& cells, ReadState& state, bool english = false, std::string kana = "") {
    Codes codes;
    if (english)
        codes.mainLanguage = 1;
    readBraille(reinterpret_cast<const unsigned char*>(cells.data()), static_cast<unsigned>(cells.size()), codes,
                state, kana);
    return kana;
}

// Every sound of the table reads back from its cells, alone and between
// two plain sounds, so that it covers exactly its own cells.
TEST(KanaBrailleTest, EverySoundReadsBackFromItsCells) {
    // With an empty or badly shortened table the loop below would pass without testing much.
    ASSERT_GT(kKanaCellCount, 100u);
    for (unsigned i = 0; i < kKanaCellCount; ++i) {
        const KanaCells& k = kKanaCells[i];
        ReadState alone;
        EXPECT_EQ(readBack(k.cells, alone), k.kana) << k.cells;
        ReadState between;
        // Both neighbours read as 0xB1. If the sound took a cell too many or left one over, a
        // neighbour would change or an extra byte would appear.
        EXPECT_EQ(readBack(std::string("A") + k.cells + "A", between), std::string("\xb1") + k.kana + "\xb1")
            << k.cells;
    }
}

// The states are written in the order mode, brackets, passage, so {0, 3, 0} is plain mode with a
// quotation and a parenthesis both open.
struct ReadCase {
    const char* cells;
    bool english;
    ReadState before;
    const char* kana;
    ReadState after;
    const char* note;
};

TEST(KanaBrailleTest, ReadsCellsThatStartLongerSoundsAndCarriesTheState) {
    // The same cell depends on the state: in "#AB C" the number sign makes A and B the digits 1
    // and 2, but after the blank C is the kana 0xB3. Brackets are bits: "-" opens a quotation,
    // taking 2 to 3, and "7" closes the parenthesis, taking 3 to 1.
    const ReadCase cases[] = {
        {"4", false, {}, "\xa1", {}, "a full stop at the end, where a longer sound could start"},
        {"4A", false, {}, "\xa1\xb1", {}, "a full stop before a cell that makes no longer sound"},
        {"4*", false, {}, "\xb8\xde\xa7", {}, "the longer sound: ｸﾞｧ"},
        {"\"", false, {}, "\xa5", {}, "a middle dot at the end"},
        {"\"A", false, {}, "\xa5\xb1", {}, "a middle dot before ｱ"},
        {"5", false, {}, "?", {}, "a question mark at the end"},
        {"5*", false, {}, "\xb8\xa7", {}, "ｸｧ"},
        {"@", false, {}, "", {}, "a sign with no reading of its own"},
        {"@A", false, {}, "\xb1", {}, "the sign is dropped before a cell that makes no sound with it"},
        {"^*", false, {}, "\xb7\xde\xac", {}, "three kana bytes from two cells: ｷﾞｬ"},
        {"_N_", false, {}, "\xc3\xde\xad", {}, "ﾃﾞｭ, then a sign alone"},
        {",U,", false, {}, "\xca\xdf", {}, "ﾊﾟ, then a sign alone"},
        {"a\x80", false, {}, "", {}, "bytes that are no cell read as nothing"},
        {"#AB C", false, {}, "12 \xb3", {}, "a number ends at a blank"},
        {"#A-F", false, {}, "1\xb4", {}, "a connector after a number is dropped"},
        {"#A", false, {}, "1", {1, 0, 0}, "a number runs on into the next call"},
        {"C", false, {1, 0, 0}, "3", {1, 0, 0}, "a digit from the number carried in"},
        {";,,AB4C", false, {}, "AB.C", {4, 0, 0}, "capitals run on"},
        {"-A", false, {0, 2, 0}, "\xa2\xb1", {0, 3, 0}, "a quotation opens inside a parenthesis"},
        {"7", false, {0, 3, 0}, ")", {0, 1, 0}, "the parenthesis closes, the quotation stays open"},
        {"A _8A_0", true, {}, "a \xb1", {}, "a Japanese passage in English text"},
        {"A", true, {0, 0, 1}, "\xb1", {0, 0, 1}, "a passage carried in"},
        {"7A7", true, {}, "(a)", {}, "English brackets"},
    };
    for (const ReadCase& c : cases) {
        // A copy, because readBraille writes the new state into it and the table is const.
        ReadState s = c.before;
        EXPECT_EQ(readBack(c.cells, s, c.english), c.kana) << c.note;
        EXPECT_EQ(s.mode, c.after.mode) << c.note;
        EXPECT_EQ(s.brackets, c.after.brackets) << c.note;
        EXPECT_EQ(s.passage, c.after.passage) << c.note;
    }
}

// The reading replaces what the string held before, longer or shorter.
TEST(KanaBrailleTest, ReplacesWhatTheOutputHeld) {
    // The expected reading is three bytes, so the lengths 0, 1 and 300 cover growing and
    // shrinking. Appending, or leaving an old tail behind, would show.
    const std::string held[] = {"", "x", std::string(300, 'x')};
    for (const std::string& h : held) {
        ReadState s;
        EXPECT_EQ(readBack("^*", s, false, h), "\xb7\xde\xac") << h.size();
        ReadState empty;
        // Input without cells must also clear the output, not leave it untouched.
        EXPECT_EQ(readBack("", empty, false, h), "") << h.size();
    }
}

struct WriteCase { const char* kana; const char* cells; const char* note; };

// The typing table's symbols get their cells; a two-byte character is one
// unit, with cells from the two-byte table or none.
TEST(KanaBrailleTest, WritesTheSymbolsOfTheTypingTables) {
    // In the kanji row 0xB2, 0xCF and 0xB1 give B, Z and A, while the pair 0x8D 0xA1 gives
    // nothing; 0xA1 by itself would be a full stop. The literal "1\x8d\xa1" "2" is split because a
    // hex escape would otherwise take in the digit 2.
    const WriteCase cases[] = {
        {"03-1234-5678", "#JC-#ABCD-#EFGH", "hyphens between numbers"},
        {"10:30", "#AJ\"1#CJ", "a colon between numbers"},
        {"50%", "#EJ]", "a percent sign after a number"},
        {"3.14", "#C1AD", "a decimal point"},
        {"\x81\x60", "--", "a wave dash"},
        {"\x81\x77\xb1\x81\x78", ";-A-;", "double quotation brackets"},
        {"\xb2\xcf\x8d\xa1\xb1", "BZA", "a kanji without cells: its second byte is no full stop"},
        {"1\x8d\xa1" "2", "#A#B", "a number after a kanji has its own sign"},
        {"\xc5\xc6?\xb1", "KL5  A", "two blanks after a question mark"},
        {"\xc5\xc6!\xb1", "KL6  A", "two blanks after an exclamation mark"},
    };
    for (const WriteCase& c : cases) {
        std::string cells;
        std::vector<int> starts;
        writeBraille(reinterpret_cast<const unsigned char*>(c.kana), static_cast<unsigned>(std::strlen(c.kana)),
                     Codes(), cells, &starts);
        EXPECT_EQ(cells, c.cells) << c.note;
        // A start may equal the number of cells, for a byte at the end that writes none. A
        // negative start becomes a huge size_t and fails as well.
        for (int at : starts)
            EXPECT_LE(static_cast<size_t>(at), cells.size()) << c.note;
    }
}

struct ReadTextCase { const char* text; const char* kana; const char* note; };

TEST(KanaBrailleTest, ReadsTheSymbolsOfATextIntoTheReading) {
    // The pair 0x81 0x44 is judged by its neighbours: between the digits 3 and 1 it becomes ".",
    // but after the kana 0xB1 it becomes the full stop 0xA1.
    const ReadTextCase cases[] = {
        {"\x82\x52\x81\x44\x82\x50\x82\x53", "3.14", "a full-width point inside a number"},
        {"\x82\x52\x81\x43\x82\x4f\x82\x4f\x82\x4f", "3,000", "a full-width comma inside a number"},
        {"\x82\xa0\x81\x44", "\xb1\xa1", "a full-width point after kana ends the sentence"},
        {"03-1234-5678", "03-1234-5678", "hyphens"},
        {"\x82\x50\x82\x4f\x81\x46\x82\x52\x82\x4f", "10:30", "a full-width colon"},
        {"50%", "50%", "a percent sign"},
        {"\x82\xa0\x81\x60\x82\xa2", "\xb1\x81\x60\xb2", "a wave dash stays whole"},
        {"\x81\x77\x82\xa0\x81\x78", "\x81\x77\xb1\x81\x78", "double quotation brackets stay whole"},
        {"\x82\xa0\x81\x48\x82\xa2", "\xb1?  \xb2", "two blanks after a question mark"},
    };
    for (const ReadTextCase& c : cases) {
        TextReading r;
        // No dictionary is passed, so these readings must come out without one.
        readText(reinterpret_cast<const unsigned char*>(c.text), static_cast<unsigned>(std::strlen(c.text)), nullptr,
                 r);
        EXPECT_EQ(r.kana, c.kana) << c.note;
    }
}

} // namespace
