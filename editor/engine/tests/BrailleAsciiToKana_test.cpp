/*
 * Checks how braille cells read as Shift_JIS text: single readings, bracket state carried from one
 * line to the next, and the form that takes string objects. The first two tests go through one
 * helper that owns the buffers and returns the text up to its terminating zero; the last calls the
 * string form directly.
 */
#include "editor/engine/translation/BrailleAsciiToKana.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string read(const std::string& cells, unsigned state = 0, unsigned* stateOut = nullptr) {
    std::vector<char> line(cells.begin(), cells.end());
    // Two bytes per cell plus the terminator: "@*" turns two cells into four bytes. The filler is
    // not zero, so the terminator has to come from the call.
    std::vector<char> out(2 * cells.size() + 1, '\x7f');
    unsigned s = brailleAsciiToKana(line.data(), static_cast<unsigned>(line.size()), out.data(), state);
    if (stateOut)
        *stateOut = s;
    return out.data();
}

TEST(BrailleAsciiToKana, Readings) {
    struct Case { const char* cells; const char* kana; };
    const Case cases[] = {
        {"[33O", "\x81\xa9\x81\xa8"},             // ←→
        {"[33", "\x81\xa9"},                      // ←
        {";,A", "A"},                             // capital letter
        {";B", "b"},                              // small letter
        {";,,AB C", "AB\x81\x40\x82\xa4"},        // capitals for the whole word, then kana
        {"#AB", "\x82\x50\x82\x51"},              // １２
        {"#A1E", "\x82\x50\x81\x44\x82\x54"},     // １．５
        {"#A#B", "\x82\x50\x81\x41\x82\x51"},     // a second number sign reads 、
        {"#A-A", "\x82\x50\x82\xa0"},             // the connector ends the number
        {"    ", ""},                             // blanks only
        {"T3", "\x82\xc6\x81\x5b"},               // とー
        {"\"*", "\x82\xaa"},                      // が
        {",U", "\x82\xcf"},                       // ぱ
        {"@*", "\x82\xab\x82\xe1"},               // きゃ
        {"\"C", "\x83\x94"},                      // ヴ
        {"AB  ", "\x82\xa0\x82\xa2"},             // trailing blanks go
        {"A B", "\x82\xa0\x81\x40\x82\xa2"},      // inner blanks read as full-width blanks
        {";(", "\x81\x69\x81\x69"},               // （（
        {"--", "\x81\x60"},                       // ～
        {"A; B", "\x82\xa0\x81\x41\x81\x40\x82\xa2"}, // 、and its blank
        {"7A7", "\x81\x69\x82\xa0\x81\x6a"},      // （あ）
        {"-A-", "\x81\x75\x82\xa0\x81\x76"},      // 「あ」
        {"\x7f" "A", "\x82\xa0"},                 // a byte without a reading
    };
    // Each case starts from state 0, so an open bracket in one row can't affect the next.
    for (const Case& c : cases)
        EXPECT_EQ(read(c.cells), c.kana) << c.cells;
}

TEST(BrailleAsciiToKana, BracketsCarryOverLines) {
    unsigned state = 99;
    EXPECT_EQ(read("7A", 0, &state), "\x81\x69\x82\xa0");
    EXPECT_EQ(state, kBracketParenOpen);
    // The first 7 closes the parenthesis carried over from the line before, and the - then opens a
    // quotation that the next call closes. The state goes in by value, so the same variable can
    // receive the result.
    EXPECT_EQ(read("A7-B", state, &state), "\x82\xa0\x81\x6a\x81\x75\x82\xa2");
    EXPECT_EQ(state, kBracketQuoteOpen);
    EXPECT_EQ(read("-", state, &state), "\x81\x76");
    EXPECT_EQ(state, 0u);
}

TEST(BrailleAsciiToKana, StringForm) {
    KBL::TString<char> in("#AJ");
    // The earlier content must be replaced, not added to.
    KBL::TString<char> out("old");
    brailleAsciiToKanaString(in, out);
    EXPECT_EQ(std::string(out.data(), out.length()), "\x82\x50\x82\x4f");
    EXPECT_EQ(std::string(in.data(), in.length()), "#AJ") << "the caller's cells stay";
}

} // namespace
