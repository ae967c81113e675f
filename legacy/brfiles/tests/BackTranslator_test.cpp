/*
 * Checks how braille lines are read back into half-width kana, numbers, marks and Latin text.
 * brailleToKana rewrites its string in place and carries open brackets, parentheses and Latin
 * passages into the next call. Rows that must not affect each other therefore get a fresh
 * translator, while the tests of carried state use one translator and depend on the order of their
 * calls. The English readers are tested both directly and through English mode.
 */
#include "legacy/brfiles/BackTranslator.h"

#include <gtest/gtest.h>

#include <string>

using namespace legacy;

namespace {

// Half-width katakana bytes used below: a 0xB1, i 0xB2, u 0xB3, fu 0xCC,
// te 0xC3, ra 0xD7, ri 0xD8, small yo 0xAE; the corner brackets 0xA2 and
// 0xA3 and the ideographic comma 0xA4.

std::string kana(BackTranslator& t, std::string line) {
    // The line is a copy, so literals can be passed. A refused line fails here but is still
    // returned for the caller's comparison.
    EXPECT_TRUE(t.brailleToKana(&line));
    return line;
}

TEST(BackTranslator, JapaneseBraille) {
    struct Case { const char* braille; std::string text; const char* note; };
    // Many rows are pairs in which one cell changes meaning with its neighbours. In "#AB-CD" the
    // hyphen has two digits on each side and the number goes on as 12-34; in "#A-B" it has one, so
    // the number ends, the hyphen becomes a blank and B is read as the kana i.
    const Case cases[] = {
        {"ABC", "\xb1\xb2\xb3", "a i u"},
        {"abc", "\xb1\xb2\xb3", "lower-case cells are the same cells"},
        {"@J", "\xd8\xae", "ryo"},
        {"XQ", "\xcc\xc3", "fu te"},
        {"#AB", "12", "a number"},
        {"#A1B", "1.2", "the decimal point"},
        {"#A'BCD", "1,234", "the thousands separator"},
        {"#AB-CD", "12-34", "a hyphen between two digits each side"},
        {"#A-#B", "1-2", "a hyphen before a number sign continues the number"},
        {"#A-B", "1 \xb2", "the connector before a kana that reads like a digit"},
        {"#X", "#\xcc", "a number sign without digits"},
        {"-ABC-", "\xa2\xb1\xb2\xb3\xa3", "a bracket opened at the line start and closed"},
        {"A-B", "\xb1-\xb2", "a hyphen inside a word"},
        {"A -B- C", "\xb1 \xa2\xb2\xa3 \xb3", "a bracket opened after a blank"},
        {"-1", "]", "closing square bracket"},
        {"-2", "\xa3", "closing corner bracket"},
        {"--", "--", "a dash"},
        {"\"1", ":", "colon"},
        {"\"-", "[", "opening square bracket"},
        {";-", "\xa2", "opening corner bracket"},
        {";7", "(", "opening parenthesis"},
        {";* A", "* \xb1", "an asterisk"},
        {";ABC", "abc", "a Latin run, letter by letter"},
        {";,ABC", "Abc", "with a capital sign first"},
        {";#A", "*1", "an empty Latin run before a number sign"},
        {";/", ";\xd4", "an empty Latin run otherwise: ya follows"},
        {"A; B", "\xb1\xa4 \xb2", "the ideographic comma before a blank"},
        {"A;", "\xb1\xa4", "and at the line end"},
        {"8!0", "the", "a Latin passage read at grade 2"},
        {"8,WORD0A", "Word\xb1", "a capital letter, and the passage closed"},
        {",8ABC,0A", "abc\xb1", "a passage read at grade 1 only"},
        {"7A7", "(\xb1)", "parentheses by turns"},
        {"72", ")", "a closing parenthesis"},
        {"5 A", "? \xb1", "a question mark"},
        {"57", "?(", "before a parenthesis"},
        {"6", "!", "an exclamation mark"},
        {"1 ", ", ", "a comma"},
        {"A11", "\xb1..", "full stops"},
        {"99 ", "* ", "an asterisk"},
        {"@3P", "%", "the percent sign"},
        {"^ A", " \xb1", "a cell that reads as nothing is dropped"},
        {"A\tB", "\xb1 \xb2", "a control byte reads as a blank"},
        {"A\nB", "\xb1\n\xb2", "a line feed stays"},
    };
    for (const Case& c : cases) {
        // Some rows leave a bracket or a passage open, as ";7" does with its parenthesis. A shared
        // translator would carry that into the next row and make the results depend on row order.
        BackTranslator t;
        EXPECT_EQ(kana(t, c.braille), c.text) << c.note;
    }
}

TEST(BackTranslator, StateCarriesOverLines) {
    BackTranslator t;
    // A bracket opened on one line closes on the next.
    EXPECT_EQ(kana(t, "-AB"), "\xa2\xb1\xb2");
    // The hyphen closes here because the line before left its bracket open; the lines of this test
    // cannot be reordered or run singly.
    EXPECT_EQ(kana(t, "C-"), "\xb3\xa3");
    // A Latin passage open at the line end goes on at the next line's
    // start, up to a closing mark after its text.
    EXPECT_EQ(kana(t, "8AB"), "about");
    // CD is still inside the passage opened by the 8 of the line before, so it reads as "could".
    // The 0 closes the passage and E is kana again, ra.
    EXPECT_EQ(kana(t, "CD0E"), "could\xd7");
    // A parenthesis opened stays open.
    EXPECT_EQ(kana(t, "7A"), "(\xb1");
    EXPECT_EQ(kana(t, "B7"), "\xb2)");
    // A new pass starts with nothing open.
    EXPECT_EQ(kana(t, "8AB"), "about");
    t.resetState();
    // The same cells as above, now without an open passage: C, D, 0 and E are four kana, u ru n
    // ra. Without the reset the passage left open by "8AB" would give "could" again.
    EXPECT_EQ(kana(t, "CD0E"), "\xb3\xd9\xdd\xd7");
}

TEST(BackTranslator, LineLimits) {
    BackTranslator converter;
    // One byte over the limit. The call must answer false and leave the line as it was, not cut it
    // or convert a part.
    std::string line(15001, 'A');
    EXPECT_FALSE(converter.brailleToKana(&line));
    EXPECT_EQ(line, std::string(15001, 'A'));
    line.assign(15000, 'A');
    EXPECT_TRUE(converter.brailleToKana(&line));
    // Each A becomes one kana byte, so a line of exactly the limit keeps its length.
    EXPECT_EQ(line, std::string(15000, '\xb1'));

    // The viewer's tables come with a lower limit, 3000 bytes instead of 15000, so both sides of
    // each limit are tested.
    BackTranslator viewer(TableVariant::Viewer);
    line.assign(3001, 'A');
    EXPECT_FALSE(viewer.brailleToKana(&line));
    EXPECT_EQ(line.size(), 3001u);
    line.assign(3000, 'A');
    EXPECT_TRUE(viewer.brailleToKana(&line));
}

TEST(BackTranslator, EnglishGrade1) {
    struct Case { const char* braille; const char* text; const char* note; };
    // Number marks differ from the Japanese reading. There "#A1B" is 1.2, with 1 as the decimal
    // point; here 4 is the point and 1 the comma, so "#A4B" is 1.2 and "#A1BCD" is 1,234.
    const Case cases[] = {
        {"ABC", "abc", "letters in lower case"},
        {",ABC", "Abc", "a capital letter"},
        {",,ABC DEF", "ABC def", "a word in capitals up to the blank"},
        {"#AB", "12", "a number"},
        {"#A4B", "1.2", "a decimal point"},
        {"#A1BCD", "1,234", "a comma in a number"},
        {"#A/B", "1/2", "a fraction"},
        {"#", "#", "a number sign without a digit"},
        {"A1 B2 C3 D4 E6 F8", "a, b; c: d. e! f?", "punctuation"},
        {"7A7", "(a)", "parentheses by turns"},
        {"\"1\"-\"X", ":[\"x", "the dot-5 signs"},
        {"@A", "a", "the dot-4 sign goes"},
        {"A'B-C/D", "a'b-c/d", "marks that stay"},
        {"A5B", "a b", "any other cell is a blank"},
    };
    BackTranslator t;
    for (const Case& c : cases)
        EXPECT_EQ(t.englishGrade1(c.braille), c.text) << c.note;
}

TEST(BackTranslator, EnglishGrade2) {
    struct Case { const char* braille; const char* text; TableVariant variant; const char* note; };
    const TableVariant C = TableVariant::Converter, V = TableVariant::Viewer;
    // Several rows test the same cell alone and inside a word: "5" is "enough" but "5D" is "end",
    // and "K" is "knowledge" but "KS" stays "ks". The rows that repeat their braille with the
    // other variant fix where the two tables differ, so a change meant for one must not alter the
    // other.
    const Case cases[] = {
        {" ! ", " the ", C, "the word sign between blanks"},
        {",!", "The", C, "with a capital"},
        {"(!", "of the", C, "of running into the"},
        {"(", "of", C, "of alone"},
        {"6!", "to the", C, "to running into the"},
        {"_W", "world", C, "an initial-letter contraction"},
        {"\"OF", "oneself", C, "a short form"},
        {"ABV AB", "above about", C, "short forms, the longer key first"},
        {"*N", "children", C, "a short form of a contraction"},
        {"K", "knowledge", C, "a one-letter word sign"},
        {"KS", "ks", C, "a letter inside a word stays a letter"},
        {"5", "enough", C, "enough standing alone"},
        {"5D", "end", C, "en inside a word"},
        {"0", "was", C, "was standing alone"},
        {"TA#", "table", C, "ble after a"},
        {"NA;N", "nation", C, "a final-letter contraction"},
        {"3CV", "conceive", C, "con with a short form"},
        {"#AB", "12", C, "a number is copied whole"},
        {"E4S", "e.s", C, "dd only after a or o here"},
        {"E4S", "edds", V, "dd inside any word in the viewer"},
        {"FR%IP", "frship", C, "no friendship record here"},
        {"FR%IP", "friendship", V, "the viewer's friendship"},
    };
    for (const Case& c : cases) {
        // The variant is chosen at construction, so each row needs its own translator.
        BackTranslator t(c.variant);
        EXPECT_EQ(t.englishGrade2(c.braille), c.text) << c.note;
    }
}

TEST(BackTranslator, EnglishMode) {
    BackTranslator t(TableVariant::Viewer);
    EXPECT_FALSE(t.englishMode());
    // The grade reads 2 even while English mode is off; the grade alone does not make a line
    // English.
    EXPECT_EQ(t.englishGrade(), 2);
    t.setEnglishMode(true, 2);
    // In English mode the whole line is Latin text without an opening 8, though it goes through
    // the same call as kana.
    EXPECT_EQ(kana(t, "! DOG"), "the dog");
    t.setEnglishMode(true, 1);
    EXPECT_EQ(kana(t, ",DOG"), "Dog");
    // Switching the mode off must bring kana back on the same translator, with nothing left over
    // from the English lines.
    t.setEnglishMode(false, 2);
    EXPECT_EQ(kana(t, "ABC"), "\xb1\xb2\xb3");
}

} // namespace
