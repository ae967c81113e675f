/*
 * Runs one state table per braille family over NABCC cells, both to speak braille and to find the
 * context a caret stands in. Reading and typing share walk(): reading passes a callback that
 * appends each record's text, typing passes an empty one and keeps only the closing state. That
 * state, worked out again from the first cell for each typed character, tells the family's
 * handlers which signs to put around it. Double-byte characters go through two steps, the family
 * handler for the surrounding signs and then commonDoubleByte() for their own cells. The
 * normalising functions at the end do not use the automaton.
 */
#include "editor/engine/translation/BrailleAutomaton.h"

#include "editor/engine/translation/BrailleAutomatonTables.h"
#include "editor/braille/BrailleCodes.h"
#include "editor/model/common/ShiftJisUtil.h"
#include "kbl/base/Buffer.h"

#include <cstring>
#include <string>

namespace {

using BrailleTables::kFamilies;

// A jump chain longer than this is a table fault; the cell is then passed.
const int kMaxJumps = 32;

// Walks the family's table over the cells; `take` hears every consumed cell
// with the record that took it.
template <class Take>
int walk(BrailleFamily family, int state, const char* cells, unsigned n, Take take) {
    const BrailleTables::FamilyTable& table = kFamilies[family];
    for (unsigned i = 0; i < n; ++i) {
        // Read as unsigned, so a cell of 0x80 or more compares as 128 to 255 and not as a negative
        // number.
        int c = static_cast<unsigned char>(cells[i]);
        // Each turn tries the same cell in another state. When no turn takes it, `take` is not
        // called for the cell and the walk goes on with the next one from the state reached.
        for (int jumps = 0; jumps < kMaxJumps; ++jumps) {
            // Checked on each turn because both a caller's start state and a record's next state
            // can land here; it keeps the index into the table valid.
            if (state < 0 || state >= table.stateCount)
                state = 0;
            const BrailleTransition* r = table.states[state];
            bool jumped = false;
            bool taken = false;
            // Records are tried in table order and the first that fits wins, so a jump or a kAny
            // record hides whatever stands after it in its state.
            for (; r->cell != BrailleTransition::kEnd; ++r) {
                if (r->cell == BrailleTransition::kJump) {
                    state = r->next;
                    jumped = true;
                    break;
                }
                if (r->cell == c || r->cell == BrailleTransition::kAny) {
                    state = r->next;
                    take(*r, cells[i]);
                    taken = true;
                    break;
                }
            }
            if (taken)
                break;
            // A state without a closing record hands the cell to state 0.
            if (!jumped)
                state = 0;
        }
    }
    // The last record's next state is returned as the table gives it; the range check above is
    // made only when another cell follows.
    return state;
}

// Unlike brailleReadingStartState() this goes by the rule alone. A small letter typed into empty
// braille gets ";" in front under rule 1, which starts in state 0, and no sign under rule 5, which
// starts in state 10.
int typingStartState(int rule) {
    if (rule >= 5 && rule <= 7)
        return 10;
    return rule == 8 ? 11 : 0;
}

// Lead bytes of a two-byte Shift-JIS character. The half-width katakana, 0xA1 to 0xDF, lie between
// the two ranges and count as single bytes.
bool isLeadByte(unsigned char c) { return (c >= 0x80 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Rows of the symbol table: the cells of a typed ASCII symbol by family.
struct SymbolCells {
    char typed;
    const char* english;
    const char* info;
    const char* computer;
};
// The `info` column serves both information families, since symbolCells() falls back to it for a
// family that is neither English nor computer. A typed "(" gives 7, 8 and ( in the three columns.
const SymbolCells kSymbols[] = {
    {' ', " ", " ", " "},       {'!', "6", "6", "!"},       {'"', "8", "7", "\""},
    {'#', ";%", "%", "#"},      {'$', "@4", "?", "$"},      {'%', ";P", "]", "%"},
    {'&', ";&", "&", "&"},      {'\'', ";'", "'", "'"},     {'(', "7", "8", "("},
    {')', "7", "0", ")"},       {'*', "99", "*", "*"},      {'+', "\"5", "+", "+"},
    {',', "1", "1", ","},       {'-', "-", "-", "-"},       {'.', "4", "4", "."},
    {'/', ";/", "/", "/"},      {':', "\"1", "\"1", ":"},   {';', "2", "2", ";"},
    {'<', "99", "99", "<"},     {'=', "33", "33", "="},     {'>', "55", "55", ">"},
    {'?', "5", "\"8", "?"},     {'@', "@[", "[", "@"},      {'[', ";7", "(", "["},
    {'\\', "$", "$", "\\"},     {']', "72", ")", "]"},      {'^', "@", "^", "^"},
    {'_', ".", "\"-", "__"},    {'`', "-", "\"E", "_@"},    {'{', "\"7", "<", "_["},
    {'|', ";", "\\", "_\\"},    {'}', "71", ">", "_]"},     {'~', "@^", "\"C", "_^"},
};

const char* symbolCells(BrailleFamily family, char typed) {
    for (const SymbolCells& s : kSymbols)
        if (s.typed == typed)
            return family == kFamilyEnglish ? s.english : family == kFamilyComputer ? s.computer : s.info;
    return "";
}

const unsigned short kVoicedMark = 0x814A;      // ゛
const unsigned short kSemiVoicedMark = 0x814B;  // ゜
const unsigned short kSmallKana[] = {0x8340, 0x8342, 0x8344, 0x8346, 0x8348, 0x8383, 0x8385, 0x8387};
// These ten kana share the cells A to J with the digits. Right after a digit they would be read as
// more of the number, so the double-byte handlers put "-" in front of them in state 9.
const unsigned short kVowelsAndRa[] = {0x8341, 0x8343, 0x8345, 0x8347, 0x8349,   // ア イ ウ エ オ
                                       0x8389, 0x838A, 0x838B, 0x838C, 0x838D};  // ラ リ ル レ ロ

template <std::size_t N> bool among(const unsigned short (&list)[N], unsigned short code) {
    for (unsigned short c : list)
        if (c == code)
            return true;
    return false;
}

// The braille being typed into and its caret.
class Typing {
public:
    // Works on the caller's string and caret by reference, so each edit shows in both at once and
    // both must outlive this object.
    Typing(std::string& cells, unsigned& caret) : b(cells), caret(caret) {}

    // Cells that go in front of the character, the caret moving past them.
    void before(const char* cells) { own(cells); }
    // Cells that follow the character when text follows the caret; the
    // caret stays in front of them.
    void after(const char* cells) {
        // Since the caret stays put, a later own() lands between the two signs: with "X" after the
        // caret, before(";"), after(" ") and own('A') give ";A X". At the end of the braille no
        // closing sign is written.
        if (caret < b.size())
            b.insert(caret, cells);
    }
    void own(const char* cells) {
        std::size_t n = std::strlen(cells);
        b.insert(caret, cells, n);
        caret += static_cast<unsigned>(n);
    }
    void own(char cell) {
        b.insert(b.begin() + caret, cell);
        ++caret;
    }
    bool nextIsNumberLetter() const { return caret < b.size() && b[caret] >= 'A' && b[caret] <= 'J'; }
    // Counts back from the caret, 1 being the cell just before it. A braille that does not reach
    // back that far gives '\0', which equals none of the signs the callers test for.
    char cellBefore(unsigned k) const { return caret >= k ? b[caret - k] : '\0'; }
    // Compares the cells that end at the caret, not those at the end of the braille.
    bool endsWith(const char* cells) const {
        std::size_t n = std::strlen(cells);
        return n <= caret && b.compare(caret - n, n, cells) == 0;
    }
    void eraseBefore() {
        if (caret > 0) {
            b.erase(caret - 1, 1);
            --caret;
        }
    }
    // n must not exceed the caret, or the subtraction wraps; callers make sure with endsWith()
    // first. The caret ends up behind the replacement: at 5, three cells put in place of two move
    // it to 6.
    void replaceBefore(std::size_t n, const char* cells) {
        b.replace(caret - n, n, cells);
        caret = static_cast<unsigned>(caret - n + std::strlen(cells));
    }
    void insertAt(unsigned at, char cell) {
        b.insert(b.begin() + at, cell);
        // A cell put in exactly at the caret moves it as well, so the new cell is left behind it.
        if (at <= caret)
            ++caret;
    }

    std::string& b;
    // Stays between 0 and b.size(): typeIntoBraille() brings it into range first, and each edit
    // moves it by the cells added or taken away before it.
    unsigned& caret;
};

char digitCell(char d) { return d == '0' ? 'J' : static_cast<char>('A' + (d - '1')); }
bool isNumberLetter(char upper) { return upper >= 'A' && upper <= 'J'; }

// --- Family with English ---------------------------------------------------

void englishLetter(Typing& t, int state, char ch) {
    bool upper = ch >= 'A' && ch <= 'Z';
    char cell = upper ? ch : static_cast<char>(ch - 'a' + 'A');
    bool lowerContext = state == 10 || state == 11 || state == 14;
    bool capitalsContext = state == 13 || state == 16;
    // States 0 and 9 stand in Japanese, so the letter brings ";" with it, and " #" takes up a
    // broken number again. In 12 and 15 a small letter removes the cell before the caret, while a
    // capital keeps it and adds its own ",". In 17 and 18, inside a number, just A to J need the
    // ";", as K to Z cannot be taken for digits.
    switch (state) {
    case 0: t.before(";"); t.after(" "); break;
    case 9: t.before(";"); t.after(" #"); break;
    case 12:
    case 15:
        if (!upper)
            t.eraseBefore();
        break;
    case 17:
    case 18:
        if (isNumberLetter(cell)) {
            t.before(";");
            t.after("#");
        }
        break;
    }
    if (upper && !capitalsContext) {
        // A second capital right after a single-capital letter turns the
        // sign in front of that letter into the double sign over both.
        char two = t.cellBefore(2), three = t.cellBefore(3);
        // With " ,A" before the caret and B typed, the sign goes in at index 2 and the result is "
        // ,,AB". With fewer than three cells before the caret, or another cell in third place, the
        // letter gets a "," of its own.
        if (lowerContext && t.caret >= 3 && two == ',' && (three == ' ' || three == ';'))
            t.insertAt(t.caret - 1, ',');
        else
            t.own(',');
    } else if (!upper && state == 13) {
        t.own(';');
    }
    t.own(cell);
}

void englishDigit(Typing& t, int state, char d) {
    // States 9, 17 and 18 already stand in a number, so the digit goes in bare. After a capital
    // sign the sign is written again behind the digit for the letters that follow. Elsewhere "-"
    // keeps a following A to J out of the number: a 3 typed in front of "A" gives "#C-A".
    switch (state) {
    case 9: case 17: case 18: break;
    case 12: case 15: t.before("#"); t.after(","); break;
    case 13: case 16: t.before("#"); t.after(",,"); break;
    default:
        t.before("#");
        if (t.nextIsNumberLetter())
            t.after("-");
    }
    t.own(digitCell(d));
}

void englishSymbol(Typing& t, int state, char ch) {
    // Inside a number the comma and the apostrophe share the cell "'" and the point is "1"; the
    // symbol table, which has "1" for the comma and "4" for the point, holds outside numbers.
    if (state == 9 || state == 17 || state == 18) {
        if (ch == ',' || ch == '\'') {
            t.own("'");
            return;
        }
        if (ch == '.') {
            t.own("1");
            return;
        }
    }
    t.own(symbolCells(kFamilyEnglish, ch));
}

void englishDoubleByte(Typing& t, int state, unsigned short code) {
    // Writes only the switch out of the present context and back into it; commonDoubleByte() then
    // puts the character in between. In state 13 the result is a space, the kana and ";,,", so the
    // capitals go on after it.
    switch (state) {
    case 9:
        if (among(kVowelsAndRa, code))
            t.before("-");
        t.after("#");
        break;
    case 10: case 11: t.before(" "); t.after(";"); break;
    case 12: t.before(" "); t.after(";,"); break;
    case 13: t.before(" "); t.after(";,,"); break;
    case 14: t.before("0 "); t.after("8"); break;
    case 15: t.before("0 "); t.after("8,"); break;
    case 16: t.before("0 "); t.after("8,,"); break;
    case 17: t.before(" "); t.after(";#"); break;
    case 18: t.before("0 "); t.after("8#"); break;
    }
}

// --- Japanese with information processing ---------------------------------

void infoLetter(Typing& t, int state, char ch) {
    bool upper = ch >= 'A' && ch <= 'Z';
    char cell = upper ? ch : static_cast<char>(ch - 'a' + 'A');
    // ",8" opens the information part and ",0" closes it. Within it a letter of the other case
    // gets a sign in front and the opposite sign behind, so the cells after the caret keep their
    // case.
    switch (state) {
    case 0: t.before(",8"); t.after(",0"); break;
    case 9: t.before(",8"); t.after(",0#"); break;
    case 10:
        if (upper) {
            t.before(",");
            t.after(";");
        }
        break;
    case 11:
    case 14:
        if (!upper) {
            t.before(";");
            t.after(",");
        }
        break;
    case 12:
        if (isNumberLetter(cell))
            t.before(";");
        break;
    }
    t.own(cell);
}

void infoDigit(Typing& t, int state, char d) {
    switch (state) {
    case 9: case 12: break;
    case 13: return;  // the digit is dropped
    case 10:
        t.before("#");
        // Among small letters the cell that parts a number from a following A to J is ";", where
        // the Japanese context uses "-".
        if (t.nextIsNumberLetter())
            t.after(";");
        break;
    case 11: case 14: t.before("#"); t.after(","); break;
    default:
        t.before("#");
        if (t.nextIsNumberLetter())
            t.after("-");
    }
    t.own(digitCell(d));
}

void infoSymbol(Typing& t, int state, char ch) {
    if (state == 0) {
        t.before(",8");
        t.after(",0");
    } else if (state == 9) {
        t.before(",8");
        t.after(",0#");
    }
    t.own(symbolCells(kFamilyInfo, ch));
}

void infoDoubleByte(Typing& t, int state, unsigned short code) {
    // The mirror of infoLetter(): the information part is closed in front of the kana and opened
    // again behind it, with "," or "#" added where capitals or a number were under way.
    switch (state) {
    case 9:
        if (among(kVowelsAndRa, code))
            t.before("-");
        break;
    case 10: t.before(",0"); t.after(",8"); break;
    case 11: case 14: t.before(",0"); t.after(",8,"); break;
    case 12: t.before(",0"); t.after(",8#"); break;
    }
}

// --- Information processing with Japanese ---------------------------------

void infoJapaneseLetter(Typing& t, int state, char ch) {
    bool upper = ch >= 'A' && ch <= 'Z';
    char cell = upper ? ch : static_cast<char>(ch - 'a' + 'A');
    // In this family Japanese is the inserted part, opened by "_8" and closed by "_0". A letter
    // typed inside it therefore closes it first and opens it again behind.
    switch (state) {
    case 0: t.before("_0"); t.after("_8"); break;
    case 9: t.before("_0"); t.after("_8#"); break;
    case 10:
        if (upper) {
            t.before(",");
            t.after(";");
        }
        break;
    case 11:
        if (!upper) {
            t.before(";");
            t.after(",");
        }
        break;
    case 12:
        if (isNumberLetter(cell))
            t.before(";");
        break;
    }
    t.own(cell);
}

void infoJapaneseDigit(Typing& t, int state, char d) {
    switch (state) {
    case 9: case 12: break;
    case 10:
        t.before("#");
        if (t.nextIsNumberLetter())
            t.after(";");
        break;
    case 11: t.before("#"); t.after(","); break;
    default:
        t.before("#");
        if (t.nextIsNumberLetter())
            t.after("-");
    }
    t.own(digitCell(d));
}

void infoJapaneseSymbol(Typing& t, int state, char ch) {
    if (state == 0) {
        t.before("_0");
        t.after("_8");
    } else if (state == 9) {
        t.before("_0");
        t.after("_8#");
    }
    t.own(symbolCells(kFamilyInfoJapanese, ch));
}

void infoJapaneseDoubleByte(Typing& t, int state, unsigned short code) {
    switch (state) {
    case 9:
        if (among(kVowelsAndRa, code))
            t.before("-");
        break;
    case 10: t.before("_8"); t.after("_0"); break;
    case 11: t.before("_8"); t.after("_0,"); break;
    case 12: t.before("_8"); t.after("_0#"); break;
    }
}

// --- Japanese with North American computer code ---------------------------

void computerLetter(Typing& t, int state, char ch) {
    bool upper = ch >= 'A' && ch <= 'Z';
    char cell = upper ? ch : static_cast<char>(ch - 'a' + 'A');
    // "_+" opens the computer code and "_:" closes it.
    if (state == 0) {
        t.before("_+");
        t.after("_:");
    } else if (state == 9) {
        t.before("_+");
        t.after("_:#");
    }
    // Case is a lasting shift here: "_>" goes in unless state 14 already has capitals on, and "_<"
    // only to leave that state. A capital typed at the end of kana gives "_+_>" and then the
    // letter.
    if (upper && state != 14)
        t.own("_>");
    else if (!upper && state == 14)
        t.own("_<");
    t.own(cell);
}

void computerDigit(Typing& t, int state, char d) {
    switch (state) {
    case 0:
        t.before("#");
        if (t.nextIsNumberLetter())
            t.after("-");
        t.own(digitCell(d));
        break;
    case 9: t.own(digitCell(d)); break;
    default: t.own(d);  // inside the computer code a digit is its own cell
    }
}

void computerSymbol(Typing& t, int state, char ch) {
    if (state == 0) {
        t.before("_+");
        t.after("_:");
    } else if (state == 9) {
        t.before("_+");
        t.after("_:#");
    }
    t.own(symbolCells(kFamilyComputer, ch));
}

void computerDoubleByte(Typing& t, int state, unsigned short code) {
    switch (state) {
    case 9:
        if (among(kVowelsAndRa, code))
            t.before("-");
        t.after("#");
        break;
    case 11: t.before("_:"); t.after("_+"); break;
    case 13: t.before("_:"); t.after("_+_"); break;
    case 14: t.before("_:"); t.after("_+_>"); break;
    }
}

// What differs between families when a character is typed, split by class of character. Each
// function gets the state before the caret; doubleByte writes the surrounding signs alone, the
// others the character's cells too.
struct FamilyHandlers {
    void (*letter)(Typing&, int, char);
    void (*digit)(Typing&, int, char);
    void (*symbol)(Typing&, int, char);
    void (*doubleByte)(Typing&, int, unsigned short);
};

// Indexed by the BrailleFamily value, so the rows must keep the order of that enumeration.
const FamilyHandlers kHandlers[4] = {
    {englishLetter, englishDigit, englishSymbol, englishDoubleByte},
    {infoLetter, infoDigit, infoSymbol, infoDoubleByte},
    {infoJapaneseLetter, infoJapaneseDigit, infoJapaneseSymbol, infoJapaneseDoubleByte},
    {computerLetter, computerDigit, computerSymbol, computerDoubleByte},
};

// The caret lies inside a combination or an indicator not yet finished.
bool isRefusedState(BrailleFamily family, int state) {
    if (state >= 1 && state <= 8)
        return true;
    if (family == kFamilyInfoJapanese)
        return state == 13;
    if (family == kFamilyComputer)
        return state == 10 || state == 12 || state == 15;
    return false;
}

// Gives a voicing mark to the kana already typed. The two cells before the caret are first looked
// up as a whole; failing that, the mark goes in front of the last cell, so "*" and the voiced mark
// give "\"*". A cell that takes no mark stays as it is and the answer is still true; only an empty
// place before the caret is refused.
bool markBefore(Typing& t, const BrailleTables::CellPair* pairs, unsigned count, const char* takers,
                char mark) {
    if (t.caret == 0)
        return false;
    if (t.caret >= 2) {
        for (unsigned i = 0; i < count; ++i) {
            if (t.endsWith(pairs[i].cells)) {
                t.replaceBefore(2, pairs[i].replacement);
                return true;
            }
        }
    }
    char before = t.cellBefore(1);
    // strchr() also finds the terminator, so a 0 cell has to be ruled out before the search.
    if (before != '\0' && std::strchr(takers, before))
        t.insertAt(t.caret - 1, mark);
    return true;
}

bool commonDoubleByte(Typing& t, unsigned short code) {
    using namespace BrailleTables;
    // A small kana is accepted only if it merges with the cells already before the caret. The
    // refusals are looked at first, so that they win over a contraction that would match the same
    // cells.
    if (among(kSmallKana, code)) {
        if (t.caret >= 2) {
            for (unsigned i = 0; i < kRefusalCount; ++i)
                if (kRefusals[i].kana == code && t.endsWith(kRefusals[i].cells))
                    return false;
        }
        for (unsigned i = 0; i < kContractedCount; ++i) {
            if (kContracted[i].kana == code && t.endsWith(kContracted[i].cells)) {
                t.replaceBefore(std::strlen(kContracted[i].cells), kContracted[i].replacement);
                return true;
            }
        }
        return false;
    }
    if (code == kVoicedMark)
        return markBefore(t, kVoicedPairs, kVoicedPairCount, "*<%$[:\\?]WORNQTUVX&!", '"');
    if (code == kSemiVoicedMark)
        return markBefore(t, kSemiVoicedPairs, kSemiVoicedPairCount, "UVX&!", ',');
    // A character without a row adds no cells and still counts as typed, so the caller goes on to
    // the next one.
    for (unsigned i = 0; i < kDoubleByteCellCount; ++i) {
        if (kDoubleByteCells[i].code == code) {
            t.own(kDoubleByteCells[i].cells);
            break;
        }
    }
    return true;
}

// The same 33 characters that have a row in kSymbols. Control characters and stray high bytes pass
// none of the tests in typeIntoBraille() and type nothing.
bool isSymbol(char c) {
    return c == ' ' || (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') ||
           (c >= '{' && c <= '~');
}

const BrailleTables::NormalizationRow* normalizationRow(unsigned short code) {
    using namespace BrailleTables;
    // Searches the half-open range [low, high), which relies on kNormalization being sorted by
    // ascending code. No match gives a null row.
    unsigned low = 0, high = kNormalizationCount;
    while (low < high) {
        unsigned middle = low + (high - low) / 2;
        if (kNormalization[middle].code == code)
            return &kNormalization[middle];
        if (kNormalization[middle].code < code)
            low = middle + 1;
        else
            high = middle;
    }
    return nullptr;
}

// Half-width kana are widened first, so the table needs to know only double-byte codes. `kana`
// selects both the conversion and the replacement column.
unsigned normalize(const char* text, KBL::TString<char>& output, bool kana) {
    KBL::Buffer work(128);
    unsigned n = kana ? halfKanaToHiragana(text, &work) : halfKanaToKatakana(text, &work);
    const unsigned char* s = work.block;
    // `output` may already hold text, so the answer is the growth from here and not the whole
    // length.
    unsigned before = output.length();
    for (unsigned i = 0; i < n;) {
        if (isLeadByte(s[i]) && i + 1 < n) {
            const BrailleTables::NormalizationRow* row =
                normalizationRow(static_cast<unsigned short>((s[i] << 8) | s[i + 1]));
            // A character with no row, or with no entry in the chosen column, is dropped. Single
            // bytes do not come this way and are copied unchanged.
            const char* replacement = row ? (kana ? row->kana : row->symbol) : nullptr;
            if (replacement)
                output.append(replacement);
            i += 2;
            continue;
        }
        output.append(static_cast<char>(s[i]));
        ++i;
    }
    return output.length() - before;
}

} // namespace

int brailleFamilyOfRule(int rule) {
    switch (rule) {
    case 1: case 2: case 5: case 6: return kFamilyEnglish;
    case 3: return kFamilyInfo;
    case 7: return kFamilyInfoJapanese;
    case 4: case 8: return kFamilyComputer;
    }
    return -1;
}

int brailleReadingStartState(int rule, const KBL::TSubString<char>& braille) {
    if (rule >= 5 && rule <= 7)
        return 10;
    if (rule == 8)
        return 11;
    if (rule < 1 || rule > 4)
        return 0;
    char first = braille.length() ? braille.data()[0] : '\0';
    bool latin = (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z');
    // Only the first byte decides, and only under rules 1 and 2. A full-width letter begins with a
    // lead byte, so it does not count as Latin here.
    return latin && (rule == 1 || rule == 2) ? 14 : 0;
}

int readBrailleFromState(int rule, const KBL::TSubString<char>& braille, const char* separator,
                         int state, KBL::TString<char>& output) {
    int family = brailleFamilyOfRule(rule);
    if (family < 0 || braille.length() == 0)
        return 0;
    // State 0 is no starting point under rules 5 to 8, so a caller that passes 0 begins in the
    // rule's own state: 10 for rule 7, 11 for rule 8.
    if (state == 0 && rule >= 5 && rule <= 7)
        state = 10;
    else if (state == 0 && rule == 8)
        state = 11;
    bool first = true;
    return walk(static_cast<BrailleFamily>(family), state, braille.data(), braille.length(),
                [&](const BrailleTransition& r, char cell) {
                    // The separator goes between readings of this call only, so none is put in
                    // front of the first, even when `output` already holds text.
                    if (!first && separator)
                        output.append(separator);
                    first = false;
                    output.append(r.spoken ? r.spoken : nabccToKanaText(cell));
                });
}

int brailleAutomatonState(BrailleFamily family, int start, const char* braille, unsigned n) {
    return walk(family, start, braille, n, [](const BrailleTransition&, char) {});
}

bool BrailleKanaReader::typeIntoBraille(int rule, KBL::TString<char>& braille, unsigned& caret,
                                        const char* typed, unsigned length) {
    int familyIndex = brailleFamilyOfRule(rule);
    if (familyIndex < 0)
        return false;
    BrailleFamily family = static_cast<BrailleFamily>(familyIndex);
    const FamilyHandlers& h = kHandlers[family];
    // Typing works on a copy. `braille` is written once at the end, after a refusal too, which is
    // how the cells of earlier characters are kept.
    std::string cells(braille.data(), braille.length());
    if (caret > cells.size())
        caret = static_cast<unsigned>(cells.size());
    Typing t(cells, caret);
    bool ok = true;
    for (unsigned i = 0; i < length && ok;) {
        unsigned char c = static_cast<unsigned char>(typed[i]);
        // Worked out from the first cell for each character, because the one before may have put
        // in signs that change the context. The cost grows with the caret position times the
        // characters typed.
        int state = brailleAutomatonState(family, typingStartState(rule), cells.data(), caret);
        if (isRefusedState(family, state)) {
            ok = false;
            break;
        }
        if (isLeadByte(c) && i + 1 < length) {
            unsigned short code = static_cast<unsigned short>((c << 8) | static_cast<unsigned char>(typed[i + 1]));
            // The order matters: the family handler has to leave the Japanese context around the
            // caret before the kana cells go in.
            h.doubleByte(t, state, code);
            ok = commonDoubleByte(t, code);
            i += 2;
            continue;
        }
        char ch = static_cast<char>(c);
        ++i;
        // Written directly, since the symbol handlers of these two families would wrap a space
        // typed in Japanese in their switching signs.
        if (ch == ' ' && (family == kFamilyInfo || family == kFamilyInfoJapanese)) {
            t.own(' ');
        } else if (ch >= '0' && ch <= '9') {
            h.digit(t, state, ch);
        } else if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z')) {
            h.letter(t, state, ch);
        } else if (isSymbol(ch)) {
            h.symbol(t, state, ch);
        }
    }
    braille.assign(cells.data(), static_cast<unsigned>(cells.size()));
    return ok;
}

unsigned normalizeHiraganaText(const char* text, KBL::TString<char>& output) {
    return normalize(text, output, true);
}

unsigned normalizeSymbolText(const char* text, KBL::TString<char>& output) {
    return normalize(text, output, false);
}
