/*
 * Turns one line of braille ASCII at a time into text. brailleToKana folds the line to upper case,
 * then either reads it whole as English or lets readJapanese walk it from left to right, telling
 * punctuation, Latin passages and numbers apart by a few bytes of lookahead and leaving the rest
 * to a table search. The constructor indexes both tables by first byte, so a search tries just the
 * records that can match. An open Latin passage, bracket or parenthesis is remembered from line to
 * line, so lines must come in reading order, with resetState called before unrelated text.
 */
#include "legacy/brfiles/BackTranslator.h"

#include "legacy/brfiles/EnglishRules.h"

#include <cstring>

namespace legacy {

namespace {

// Half-width katakana of the reading, as Shift_JIS bytes.
const char kOpenBracket[] = "\xa2";  // the half-width opening corner bracket
const char kCloseBracket[] = "\xa3"; // and its closing one
const char kComma[] = "\xa4";        // the half-width ideographic comma

// Past the end this gives 0, which is no letter, digit or printable byte, so callers can look
// ahead without a bounds check. The unsigned result keeps bytes from 0x80 up from comparing as
// negative.
unsigned char at(const std::string& s, size_t i) { return i < s.size() ? static_cast<unsigned char>(s[i]) : 0; }

bool isDigitLetter(unsigned char c) { return c >= 'A' && c <= 'J'; }
bool isLetter(unsigned char c) { return c >= 'A' && c <= 'Z'; }
bool isPrintable(unsigned char c) { return c > 32 && c <= 126; }

// 'A' to 'I' stand for 1 to 9 and 'J' for 0, so 'C' gives '1' + 2 = '3'. The caller must have
// checked isDigitLetter first.
char digitOf(unsigned char letter) { return letter == 'J' ? '0' : static_cast<char>('1' + (letter - 'A')); }

// Folds the whole range from '`' to '~', not just the letters: '{' becomes '[' and '`' becomes
// '@'.
unsigned char upper(unsigned char c) { return c >= '`' && c <= '~' ? static_cast<unsigned char>(c - 32) : c; }

const size_t kConverterLimit = 15000;
const size_t kViewerLimit = 3000;

} // namespace

BackTranslator::BackTranslator(TableVariant variant)
    : variant(variant), latinOpen(false), bracketOpen(false), parenOpen(false), english(false), grade(2) {
    const std::vector<KanaCellRecord>& kana = kanaCellTable(variant);
    // Indexes are added in ascending order, and readKana depends on it, because it takes the first
    // record that matches.
    for (size_t i = kanaCellSearchStart(variant); i + 1 < kana.size(); ++i)
        kanaByCell[upper(static_cast<unsigned char>(kana[i].braille[0]))].push_back(static_cast<unsigned short>(i));
    const std::vector<EnglishRule>& rules = englishRuleTable(variant);
    for (int c = 0; c < 256; ++c)
        ruleFrom[c] = ruleTo[c] = 0;
    for (size_t i = 0; i + 1 < rules.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(rules[i].key[0]);
        // The stored end is i + 1 and so never 0, which lets 0 mean that no rule with this first
        // byte has been seen. Rules 5 to 7 with the same first byte give the half-open range 5 to
        // 8.
        if (ruleTo[c] == 0)
            ruleFrom[c] = static_cast<unsigned short>(i);
        ruleTo[c] = static_cast<unsigned short>(i + 1);
    }
}

// The English mode and its grade are settings, not reading state, and stay as they are.
void BackTranslator::resetState() {
    latinOpen = false;
    bracketOpen = false;
    parenOpen = false;
}

void BackTranslator::setEnglishMode(bool on, int g) {
    english = on;
    // Anything but 1 counts as grade 2.
    grade = g == 1 ? 1 : 2;
}

size_t BackTranslator::lineLimit() const {
    return variant == TableVariant::Viewer ? kViewerLimit : kConverterLimit;
}

bool BackTranslator::brailleToKana(std::string* line) {
    // The length is tested before anything changes, so a refused line leaves the open passage and
    // brackets as they were too.
    if (line->size() > lineLimit())
        return false;
    std::string s(*line);
    // The comparisons in readJapanese and readNumber know upper case only, so the folding has to
    // come first.
    for (char& c : s)
        c = static_cast<char>(upper(static_cast<unsigned char>(c)));
    std::string out;
    out.reserve(s.size() * 2);
    if (english)
        out = latin(s, grade == 2);
    else
        readJapanese(s, &out);
    line->swap(out);
    return true;
}

std::string BackTranslator::latin(const std::string& passage, bool grade2) const {
    return grade2 ? englishGrade2(passage) : englishGrade1(passage);
}

void BackTranslator::readJapanese(const std::string& s, std::string* out) {
    size_t i = 0;
    const size_t n = s.size();
    if (latinOpen) {
        // A passage carried over from the line before ends at a closing
        // mark that follows its text, not at a "was" standing alone.
        size_t j = 1;
        // j starts at 1 because the test looks at the byte before it. In "AB 0 CD0" the '0' at
        // index 3 follows a blank and is passed over, and the passage closes at index 7.
        while (j < n && !(s[j] == '0' && s[j - 1] != ' ' && s[j - 1] != ','))
            ++j;
        // Without a closing mark the whole line is Latin, and latinOpen stays set for the next
        // line.
        if (j >= n) {
            *out += latin(s, grade == 2);
            return;
        }
        *out += latin(s.substr(0, j), grade == 2);
        latinOpen = false;
        i = j + 1;
    }
    while (i < n) {
        // The order of the tests matters: a sign of two bytes has to be tried before the single
        // byte it begins with, and kana come last. "72" would otherwise be taken as a lone '7',
        // which opens or closes by turns. The pairs "72" and ";7" write their parenthesis without
        // touching parenOpen.
        const unsigned char c = at(s, i);
        const unsigned char next = at(s, i + 1);
        if (c == '\n') {
            *out += '\n';
            ++i;
        } else if (c == '7' && next == '2') {
            *out += ')';
            i += 2;
        } else if (c == '7') {
            *out += parenOpen ? ')' : '(';
            parenOpen = !parenOpen;
            ++i;
        } else if (c == '5' && (next <= 32 || next == '7' || next == '-')) {
            *out += '?';
            // Reached only before a blank, a control byte, the end of the line, '7' or '-'. Before
            // other bytes the '5' falls through to the kana search.
            ++i;
        } else if (c == '6') {
            *out += '!';
            ++i;
        } else if (c == '"' && next == '1') {
            *out += ':';
            i += 2;
        } else if (c == '"' && next == '-') {
            *out += '[';
            i += 2;
        } else if (c == '-' && next == '1') {
            *out += ']';
            i += 2;
        } else if (c == '-' && next == '2') {
            *out += kCloseBracket;
            i += 2;
        } else if (c == '-' && next == '-') {
            *out += "--";
            i += 2;
        } else if (c == '-') {
            // A single hyphen opens a bracket only at the start of the line before a printable
            // byte, or after a blank. Once one is open, the next single hyphen closes it wherever
            // it stands, so " -AB-" gives a pair, while the hyphen in "A-B" stays a hyphen when no
            // bracket is open.
            bool opens = (i == 0 && isPrintable(next)) || (i > 0 && s[i - 1] == ' ');
            if (!bracketOpen && opens) {
                *out += kOpenBracket;
                bracketOpen = true;
            } else if (bracketOpen) {
                *out += kCloseBracket;
                bracketOpen = false;
            } else {
                *out += '-';
            }
            ++i;
        } else if (c == ';' && next == '-') {
            *out += kOpenBracket;
            i += 2;
        } else if (c == ';' && next == '7') {
            *out += '(';
            i += 2;
        } else if (c == ';' && next == '*' && at(s, i + 2) == ' ') {
            *out += '*';
            // The blank that was tested for is not consumed; it is read on the next turn.
            i += 2;
        } else if (c == ';' && isPrintable(next)) {
            // A Latin run opens with a letter or a capital sign.
            size_t j = i + 1;
            // The run stops at the first byte that cannot belong to it: ";,AB 5" hands ",AB" to
            // englishGrade1, which gives "Ab".
            if (isLetter(next) || next == ',') {
                while (j < n && (isLetter(at(s, j)) || s[j] == '#' || s[j] == ',' || s[j] == '/' || s[j] == '-'))
                    ++j;
            }
            // With no run, only the ';' is consumed. In ";#A" it gives '*', and the '#' is then
            // read as a number, which makes "*1".
            if (j == i + 1)
                *out += next == '#' ? '*' : ';';
            else
                *out += englishGrade1(s.substr(i + 1, j - i - 1));
            i = j;
        } else if (c == ';') {
            *out += kComma;
            ++i;
        } else if (c == '8') {
            // Here the first '0' closes the passage whatever stands before it. If there is none,
            // the rest of the line is Latin and the passage carries over to the next call.
            size_t j = s.find('0', i + 1);
            if (j == std::string::npos) {
                *out += latin(s.substr(i + 1), grade == 2);
                latinOpen = true;
                i = n;
            } else {
                *out += latin(s.substr(i + 1, j - i - 1), grade == 2);
                i = j + 1;
            }
        } else if (c == ',' && next == '8') {
            // This kind of passage is read as grade 1 whatever grade is set. Without its closing
            // ",0" it ends with the line and does not carry over.
            size_t j = s.find(",0", i + 2);
            size_t end = j == std::string::npos ? n : j;
            *out += englishGrade1(s.substr(i + 2, end - i - 2));
            i = j == std::string::npos ? n : j + 2;
        } else if (c == '#') {
            i = readNumber(s, i, out);
        } else if (c == '9' && next == '9' && at(s, i + 2) == ' ') {
            *out += '*';
            i += 2;
        } else if (c == '@' && next == '3' && at(s, i + 2) == 'P') {
            *out += '%';
            i += 3;
        } else if (c == '1' && next == ' ') {
            *out += ',';
            ++i;
        } else if (c == '1' && next == '1') {
            // The whole run is taken at once, one full stop for each '1'. Taken singly, the last
            // '1' before a blank would be read as a comma.
            for (; i < n && s[i] == '1'; ++i)
                *out += '.';
        } else if (c <= 32 || c > 126) {
            *out += ' ';
            ++i;
        } else {
            i = readKana(s, i, out);
        }
    }
}

// Starts on the number sign and returns the index of the first byte it did not use. Separators
// count only after a digit and only when digits follow: "#AB1E" gives "12.5", and "#A'BCD" gives
// "1,234".
size_t BackTranslator::readNumber(const std::string& s, size_t i, std::string* out) const {
    ++i; // the number sign
    size_t written = 0;
    for (;;) {
        const unsigned char c = at(s, i);
        if (isDigitLetter(c)) {
            *out += digitOf(c);
            ++written;
            ++i;
        } else if (written > 0 && c == '1' && isDigitLetter(at(s, i + 1))) {
            *out += '.';
            ++i;
        } else if (written > 0 && c == '\'' && isDigitLetter(at(s, i + 1)) && isDigitLetter(at(s, i + 2)) &&
                   isDigitLetter(at(s, i + 3))) {
            *out += ',';
            ++i;
        } else if (written > 0 && c == '-') {
            // Two digit letters after the hyphen continue the number, so "#AB-CD" gives "12-34".
            // With just one, as in "#A-B", the hyphen becomes a blank and the B is left to be read
            // as kana.
            if (isDigitLetter(at(s, i + 1)) && isDigitLetter(at(s, i + 2))) {
                *out += '-';
                ++i;
            } else if (at(s, i + 1) == '#') {
                *out += '-';
                // The second number sign is skipped along with the hyphen and the digits go on in
                // this loop: "#A-#B" gives "1-2".
                i += 2;
            } else {
                // The connector before a kana that reads like a digit.
                if (isDigitLetter(at(s, i + 1))) {
                    *out += ' ';
                    ++i;
                }
                // A hyphen not consumed above is left for readJapanese, which may take it as a
                // bracket.
                break;
            }
        } else {
            break;
        }
    }
    // A number sign without digits is kept as a character.
    if (written == 0)
        *out += '#';
    return i;
}

size_t BackTranslator::readKana(const std::string& s, size_t i, std::string* out) const {
    const std::vector<KanaCellRecord>& table = kanaCellTable(variant);
    // The first match in table order wins, so where one record's cells begin another's, their
    // order in the table decides. Records longer than the rest of the line are passed over.
    for (unsigned short r : kanaByCell[static_cast<unsigned char>(s[i])]) {
        const char* cells = table[r].braille;
        size_t length = std::strlen(cells);
        if (i + length > s.size())
            continue;
        bool same = true;
        for (size_t k = 0; k < length && same; ++k)
            same = upper(static_cast<unsigned char>(cells[k])) == static_cast<unsigned char>(s[i + k]);
        if (same) {
            *out += table[r].kana;
            return i + length;
        }
    }
    // A cell that reads as nothing in Japanese braille is dropped.
    return i + 1;
}

std::string BackTranslator::englishGrade1(const std::string& text) const {
    std::string out;
    out.reserve(text.size());
    // The capital and parenthesis flags are local, so nothing carries over from one passage to the
    // next.
    bool capitalNext = false;
    bool capitalWord = false;
    bool paren = false;
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        const unsigned char c = upper(at(text, i));
        const unsigned char next = at(text, i + 1);
        if (c == ',') {
            // A double comma raises letters up to the next blank or line end, a single one just
            // the next letter: ",ABC" gives "Abc" and ",,AB C" gives "AB c".
            if (next == ',') {
                capitalWord = true;
                i += 2;
            } else {
                capitalNext = true;
                ++i;
            }
        } else if (c == '#') {
            // Inside a number '1' is a comma and '4' a point, so "#A1BCD4E" gives "1,234.5". This
            // differs from readNumber, where '1' is the point.
            size_t j = i + 1;
            while (j < n) {
                unsigned char d = upper(at(text, j));
                if (isDigitLetter(d))
                    out += digitOf(d);
                else if (d == '1')
                    out += ',';
                else if (d == '4')
                    out += '.';
                else if (d == '-' || d == '.' || d == '/')
                    out += static_cast<char>(d);
                else
                    break;
                ++j;
            }
            if (j == i + 1)
                out += '#';
            i = j;
        } else if (isLetter(c)) {
            out += static_cast<char>(capitalNext || capitalWord ? c : c + 32);
            capitalNext = false;
            ++i;
        } else if (c == ' ' || c == '\n') {
            capitalWord = false;
            out += static_cast<char>(c);
            ++i;
        } else if (c == '"') {
            if (next == '1') {
                out += ':';
                i += 2;
            } else if (next == '-') {
                out += '[';
                i += 2;
            } else {
                out += '"';
                ++i;
            }
        } else {
            // '7' opens and closes by turns, '@' vanishes, and a byte with no case of its own
            // leaves one blank.
            switch (c) {
            case '1': out += ','; break;
            case '2': out += ';'; break;
            case '3': out += ':'; break;
            case '4': out += '.'; break;
            case '6': out += '!'; break;
            case '8': out += '?'; break;
            case '7':
                out += paren ? ')' : '(';
                paren = !paren;
                break;
            case '@': break;
            case '\'':
            case '-':
            case '/': out += static_cast<char>(c); break;
            default: out += ' '; break;
            }
            ++i;
        }
    }
    return out;
}

// Works in two steps: contractions are first expanded into uncontracted braille, and englishGrade1
// then resolves capitals, numbers and punctuation. The texts in the rule table must therefore be
// in the form englishGrade1 reads.
std::string BackTranslator::englishGrade2(const std::string& braille) const {
    std::string text(braille);
    for (char& c : text)
        c = static_cast<char>(upper(static_cast<unsigned char>(c)));
    const std::vector<EnglishRule>& rules = englishRuleTable(variant);
    std::string out;
    out.reserve(text.size() * 2);
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // Numbers are copied unread, because their digit letters could otherwise match
        // contractions; englishGrade1 turns them into digits later.
        if (c == '#' && isDigitLetter(at(text, i + 1))) {
            size_t j = i + 1;
            while (j < n && (isDigitLetter(at(text, j)) || std::strchr("/-.14", text[j]) != nullptr))
                ++j;
            out.append(text, i, j - i);
            i = j;
            continue;
        }
        bool matched = false;
        // The first rule whose key and condition both hold is taken, so table order sets the
        // priority. Near the end of the text compare sees just the bytes that are left, so a
        // longer key cannot match.
        for (unsigned r = ruleFrom[c]; r < ruleTo[c]; ++r) {
            const EnglishRule& rule = rules[r];
            size_t length = std::strlen(rule.key);
            if (text.compare(i, length, rule.key) != 0)
                continue;
            if (!englishConditionHolds(rule.condition, text, i, length))
                continue;
            // The reading goes on behind the key, so the expanded text is not searched again.
            out += rule.text;
            i += length;
            matched = true;
            break;
        }
        if (!matched)
            out += text[i++];
    }
    return englishGrade1(out);
}

} // namespace legacy
