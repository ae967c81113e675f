#include "editor/engine/translation/BrailleAutomaton.h"

#include "editor/engine/translation/BrailleAsciiToKana.h"
#include "editor/engine/translation/BrailleAutomatonTables.h"
#include "editor/braille/BrailleCodes.h"
#include "editor/model/common/ShiftJisUtil.h"
#include "kbl/base/Buffer.h"
#include "standins/engines/KanaBraille.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string str(const KBL::TString<char>& s) { return std::string(s.data(), s.length()); }

const char kSuuFu[] = "\x90\x94\x95\x84";                   // 数符
const char kDot5[] = "\x35\x82\xcc\x93\x5f";                // 5の点
const char kDot256[] = "\x32\x35\x36\x82\xcc\x93\x5f";      // 256の点
const char kDot4[] = "\x34\x82\xcc\x93\x5f";                // 4の点
const char kA[] = "\x82\xa0";                               // あ
const char kKa[] = "\x82\xa9";                              // か
const char kGaijiFu[] = "\x8a\x4f\x8e\x9a\x95\x84";         // 外字符
const char kCapital[] = "\x91\xe5\x95\xb6\x8e\x9a\x95\x84"; // 大文字符
const char kBracket[] = "\x8a\x87\x8c\xca";                 // 括弧
const char kQuoteOpen[] = "\x8a\x4f\x8d\x91\x8c\xea\x88\xf8\x97\x70\x95\x84";
const char kQuoteClose[] = "\x8f\x49\x97\xb9\x8a\x4f\x8d\x91\x8c\xea\x88\xf8\x97\x70\x95\x84";
const char kDot456[] = "\x34\x35\x36\x82\xcc\x93\x5f";      // 456の点
const char kCapsMode[] = "\x91\xe5\x95\xb6\x8e\x9a\x83\x82\x81\x5b\x83\x68"; // 大文字モード

std::string join(std::initializer_list<std::string> parts) {
    std::string r;
    for (const std::string& p : parts)
        r += (r.empty() ? "" : "/") + p;
    return r;
}

TEST(BrailleAutomaton, ReadsAloud) {
    struct Case {
        const char* note;
        int rule;
        const char* braille;
        int state;
        std::string spoken;
        int end;
    };
    const Case cases[] = {
        {"number", 1, "#AB", 0, join({kSuuFu, "1", "2"}), 9},
        {"number ends with a bracket", 1, "#A7", 0, join({kSuuFu, "1", kBracket}), 0},
        {"voiced kana: the cell's own reading", 1, "\"*", 0, join({kDot5, kKa}), 0},
        {"contracted kana", 1, "@*", 0, join({kDot4, kKa}), 0},
        {"no record in state 7 reads on in state 0", 1, "4A", 0, join({kDot256, kA}), 0},
        {"capital letter", 1, ";,A", 0, join({kGaijiFu, kCapital, "A"}), 11},
        {"letters", 1, ";AB ", 0, join({kGaijiFu, "a", "b", " "}), 0},
        {"foreign passage", 1, "8AB0", 0, join({kQuoteOpen, "a", "b", kQuoteClose}), 0},
        {"passage contractions", 1, "8&!", 0, join({kQuoteOpen, "and", "the"}), 14},
        {"rule 5 starts among letters", 5, "AB", 0, join({"a", "b"}), 11},
        {"computer code capitals", 8, "_>A", 0, join({kDot456, kCapsMode, "A"}), 14},
        {"computer code digits", 8, "12", 0, join({"1", "2"}), 11},
        {"information processing: a number ends at the comma cell", 3, "#AB;", 0, join({kSuuFu, "1", "2", "\x81\x41"}), 0},
        {"rule outside 1-8 reads nothing", 9, "#AB", 0, "", 0},
        {"empty braille reads nothing", 1, "", 9, "", 0},
    };
    for (const Case& c : cases) {
        KBL::TString<char> braille(c.braille), out;
        EXPECT_EQ(readBrailleFromState(c.rule, braille, "/", c.state, out), c.end) << c.note;
        EXPECT_EQ(str(out), c.spoken) << c.note;
        int family = brailleFamilyOfRule(c.rule);
        if (family >= 0 && braille.length()) {
            int start = c.state ? c.state : brailleReadingStartState(c.rule, KBL::TString<char>(""));
            EXPECT_EQ(brailleAutomatonState(static_cast<BrailleFamily>(family), start, c.braille,
                                            braille.length()),
                      c.end)
                << c.note;
        }
    }
}

TEST(BrailleAutomaton, StartStates) {
    struct Case {
        int rule;
        const char* braille;
        int state;
    };
    const Case cases[] = {{1, "ABC", 14}, {2, "a", 14}, {3, "A", 0}, {4, "A", 0}, {1, "#A", 0},
                          {5, "A", 10}, {6, "#", 10},  {7, "", 10}, {8, "A", 11}, {9, "A", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(brailleReadingStartState(c.rule, KBL::TString<char>(c.braille)), c.state)
            << c.rule << " " << c.braille;
}

struct TypingCase {
    const char* note;
    int rule;
    const char* braille;
    unsigned caret;
    const char* typed;
    const char* result;
    unsigned caretAfter;
    bool ok;
};

const TypingCase kTypingCases[] = {
    // Japanese with English.
    {"letter after kana", 1, "A", 1, "a", "A;A", 3, true},
    {"letter inside kana", 1, "AB", 1, "a", "A;A B", 3, true},
    {"capital letter", 1, "", 0, "A", ";,A", 3, true},
    {"second capital doubles the sign", 1, ";,A", 3, "B", ";,,AB", 5, true},
    {"lower case after the capital sign drops it", 1, ";,", 2, "a", ";A", 2, true},
    {"digit after kana", 1, "A", 1, "1", "A#A", 3, true},
    {"digit before a number letter", 1, "AB", 1, "1", "A#A-B", 3, true},
    {"two digits", 1, "", 0, "12", "#AB", 3, true},
    {"full stop and comma in a number", 1, "#A", 2, ".,", "#A1'", 4, true},
    {"symbol", 1, "", 0, "?", "5", 1, true},
    {"vowel after a number", 1, "#A", 2, "\x83\x41", "#A-A", 4, true},
    {"kana among letters leaves them", 1, ";A", 2, "\x83\x4a", ";A *", 4, true},
    {"voiced mark", 1, "*", 1, "\x81\x4a", "\"*", 2, true},
    {"voiced mark on a contracted pair", 1, "@*", 2, "\x81\x4a", "^*", 2, true},
    {"voiced mark at the start", 1, "", 0, "\x81\x4a", "", 0, false},
    {"semi-voiced mark", 1, "U", 1, "\x81\x4b", ",U", 2, true},
    {"semi-voiced contracted pair", 1, "@U", 2, "\x81\x4b", ".U", 2, true},
    {"small ya", 1, "<", 1, "\x83\x83", "@*", 2, true},
    {"small ya after a refused pair", 1, "5<", 2, "\x83\x83", "5<", 2, false},
    {"small ya without a row", 1, "A", 1, "\x83\x83", "A", 1, false},
    {"earlier characters stay", 1, "", 0, "\x83\x41\x83\x83", "A", 1, false},
    {"indicator cells of the refused kana stay", 1, ";A", 2, "\x83\x83", ";A ", 3, false},
    {"digit inside a combination", 1, "\"", 1, "1", "\"", 1, false},
    {"kana after a refusal is not typed", 1, "5<", 2, "\x83\x83\x83\x41", "5<", 2, false},
    {"character of no class is skipped", 1, "", 0, "\x01" "a", ";A", 2, true},
    {"rule 5 starts among letters", 5, "", 0, "aA", "A,A", 3, true},
    // Japanese with information processing.
    {"letter in kana context", 3, "", 0, "a", ",8A", 3, true},
    {"letter in kana context before text", 3, "B", 0, "a", ",8A,0B", 3, true},
    {"blank is a blank cell", 3, "", 0, " ", " ", 1, true},
    {"digit", 3, "", 0, "1", "#A", 2, true},
    {"digit is dropped after the change to Japanese", 3, ",8,,", 4, "1", ",8,,", 4, true},
    {"symbol in kana context", 3, "", 0, "?", ",8\"8", 4, true},
    // Information processing with Japanese.
    {"capital letter", 7, "", 0, "A", ",A", 2, true},
    {"capital before text", 7, "B", 0, "A", ",A;B", 2, true},
    {"inside the change to Japanese", 7, "_", 1, "a", "_", 1, false},
    {"kana among letters", 7, "", 0, "\x83\x41", "_8A", 3, true},
    // Japanese with North American computer code.
    {"capital into empty braille", 8, "", 0, "A", "_>A", 3, true},
    {"digit is its own cell", 8, "", 0, "1", "1", 1, true},
    {"letter in kana context", 4, "B", 0, "a", "_+A_:B", 3, true},
    {"after the comma sign", 4, ";", 1, "a", ";", 1, false},
    {"lower case among capitals", 8, "_>A", 3, "b", "_>A_<B", 6, true},
    {"rule outside 1-8", 9, "", 0, "a", "", 0, false},
};

TEST(BrailleAutomaton, TypesIntoBraille) {
    for (const TypingCase& c : kTypingCases) {
        KBL::TString<char> braille(c.braille);
        unsigned caret = c.caret;
        BrailleKanaReader reader;
        bool ok = reader.typeIntoBraille(c.rule, braille, caret, c.typed,
                                         static_cast<unsigned>(std::string(c.typed).size()));
        EXPECT_EQ(ok, c.ok) << c.note;
        EXPECT_EQ(str(braille), c.result) << c.note;
        EXPECT_EQ(caret, c.caretAfter) << c.note;
    }
}

TEST(BrailleAutomaton, Normalizers) {
    struct Case {
        const char* note;
        const char* in;
        const char* kana;
        const char* symbol;
    };
    const Case cases[] = {
        {"half-width katakana", "\xb1\xb6\xde", "\x82\xa0\x82\xaa", "\x83\x41\x83\x4b"},
        {"katakana and hiragana", "\x83\x41\x82\xa0", "\x82\xa0\x82\xa0", "\x83\x41\x83\x41"},
        {"vu and small ka", "\x83\x94\x83\x95", "\x82\xa4\x81\x4a\x82\xa9", "\x83\x94\x83\x95"},
        {"full-width digit and letter", "\x82\x4f\x82\x60\x82\x81", "0Aa", "0Aa"},
        {"ASCII forms", "\x81\x7d\x81\x8f\x81\x5d", "+-\\-", "+-\\-"},
        {"braille symbols stay", "\x81\x75\x81\x40", "\x81\x75\x81\x40", "\x81\x75\x81\x40"},
        {"other symbols: only the kana keeps them", "\x81\x7e", "\x81\x7e", ""},
        {"special row: only the kana keeps it", "\x87\x40", "\x87\x40", ""},
        {"Greek: only the kana keeps it", "\x83\x9f", "\x83\x9f", ""},
        {"kanji has no row", "\x8a\xbf" "a", "a", "a"},
    };
    for (const Case& c : cases) {
        KBL::TString<char> kana("x"), symbol;
        EXPECT_EQ(normalizeHiraganaText(c.in, kana), std::string(c.kana).size()) << c.note;
        EXPECT_EQ(str(kana), std::string("x") + c.kana) << c.note;
        EXPECT_EQ(normalizeSymbolText(c.in, symbol), std::string(c.symbol).size()) << c.note;
        EXPECT_EQ(str(symbol), c.symbol) << c.note;
    }
}

// The reading of cells in the automaton's own tables: the records' kana.
std::string automatonKana(const std::string& cells) {
    const BrailleTables::FamilyTable& table = BrailleTables::kFamilies[kFamilyEnglish];
    std::string out;
    int state = 0;
    for (char cell : cells) {
        for (int guard = 0; guard < 8; ++guard) {
            const BrailleTransition* r = table.states[state];
            while (r->cell != BrailleTransition::kEnd && r->cell != BrailleTransition::kJump &&
                   r->cell != static_cast<unsigned char>(cell) && r->cell != BrailleTransition::kAny)
                ++r;
            if (r->cell == BrailleTransition::kEnd || r->cell == BrailleTransition::kJump) {
                state = r->cell == BrailleTransition::kJump ? r->next : 0;
                continue;
            }
            if (r->reading)
                out += r->reading;
            state = r->next;
            break;
        }
    }
    return out;
}

TEST(BrailleAutomaton, TablesAgreeWithTheKanaReadingAndTheEngine) {
    struct Sound {
        const char* katakana;
        const char* hiragana;
    };
    const Sound sounds[] = {
#include "data/kana_sounds.inc"
    };
    for (const Sound& s : sounds) {
        KBL::TString<char> braille;
        unsigned caret = 0;
        BrailleKanaReader reader;
        ASSERT_TRUE(reader.typeIntoBraille(1, braille, caret, s.katakana,
                                           static_cast<unsigned>(std::string(s.katakana).size())))
            << s.hiragana;
        KBL::TString<char> kana;
        brailleAsciiToKanaString(braille, kana);
        std::string read = str(kana);
        EXPECT_EQ(read.substr(0, read.find('\0')), s.hiragana)
            << "kana reading of " << str(braille);
        EXPECT_EQ(automatonKana(str(braille)), s.hiragana) << "automaton reading of " << str(braille);
        // The stand-in engine writes the same cells for the same kana.
        KBL::Buffer half(16);
        unsigned n = fullKanaToHalfWidth(s.hiragana, &half);
        std::string cells;
        standin::writeBraille(half.block, n, standin::Codes(), cells, nullptr);
        EXPECT_EQ(cells, str(braille)) << "stand-in engine braille of " << s.hiragana;
    }
}

} // namespace
