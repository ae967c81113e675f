#include "legacy/brfiles/EnglishRules.h"

#include <algorithm>
#include <cstring>

namespace legacy {

namespace {

// Conditions: 0 and 2 always; 1 and 8 a whole word; 3 and 9 standing
// alone; 4 inside a word; 5 after a byte above 32 other than a comma; 6 at
// a word's start before a strong word sign or "A" that it runs into; 7 at
// a word's end only; 10 at a word's start only; 11 at a word's start
// before a number sign; 12 at a word's start unless it is the whole word,
// or before a hyphen; 13 after one of the letters that "ble" may follow;
// 14 "dd" after "a" or "o" inside a word.
struct RuleSource {
    const char* key;
    const char* text;
    int condition;
};

const RuleSource kRules[] = {
    // Strong word signs that run into the word after them, before their
    // plain forms.
    {"&", "AND ", 6}, {"=", "FOR ", 6}, {"(", "OF ", 6}, {")", "WITH ", 6},
    {"&", "AND", 0}, {"=", "FOR", 0}, {"(", "OF", 0}, {")", "WITH", 0}, {"!", "THE", 0},
    // Initial-letter contractions.
    {"\"D", "DAY", 0}, {"\"E", "EVER", 0}, {"\"F", "FATHER", 0}, {"\"H", "HERE", 0}, {"\"K", "KNOW", 0},
    {"\"L", "LORD", 0}, {"\"M", "MOTHER", 0}, {"\"N", "NAME", 0}, {"\"O", "ONE", 0}, {"\"P", "PART", 0},
    {"\"Q", "QUESTION", 0}, {"\"R", "RIGHT", 0}, {"\"S", "SOME", 0}, {"\"T", "TIME", 0}, {"\"U", "UNDER", 0},
    {"\"W", "WORK", 0}, {"\"Y", "YOUNG", 0}, {"\"!", "THERE", 0}, {"\"*", "CHARACTER", 0},
    {"\"?", "THROUGH", 0}, {"\":", "WHERE", 0}, {"\"\\", "OUGHT", 0},
    {"^U", "UPON", 0}, {"^W", "WHOSE", 0}, {"^!", "THESE", 0}, {"^?", "THOSE", 0}, {"^:", "WHITHER", 1},
    {"_W", "WORLD", 0}, {"_!", "THEIR", 0}, {"_H", "HAD", 0}, {"_M", "MANY", 0}, {"_S", "SPIRIT", 0},
    {"_C", "CANNOT", 1},
    // Short forms that keep their form inside longer words.
    {"AFNS", "AFTERNOONS", 0}, {"AFWS", "AFTERWARDS", 0}, {"BL;S", "BLINDNESS", 0}, {"3CV$", "CONCEIVED", 0},
    {"DCV$", "DECEIVED", 0}, {"DCL$", "DECLARED", 0}, {"FRS", "FRIENDS", 0}, {"FRLI", "FRIENDLI", 0},
    {"FRLY", "FRIENDLY", 0}, {"GD;S", "GOODNESS", 0}, {"GDS", "GOODS", 0}, {"GRTLY", "GREATLY", 0},
    {"GRT;S", "GREATNESS", 0}, {"IMMLY", "IMMEDIATELY", 0}, {"LRS", "LETTERS", 0}, {"LL;S", "LITTLENESS", 0},
    {"QKLY", "QUICKLY", 0}, {"QK;S", "QUICKNESS", 0}, {"RCV]", "RECEIVER", 0}, {"RJC$", "REJOICED", 0},
    // Short forms standing as whole words.
    {"AB", "ABOUT", 1}, {"ABV", "ABOVE", 1}, {"AC", "ACCORDING", 1}, {"ACR", "ACROSS", 1}, {"AF", "AFTER", 1},
    {"AFN", "AFTERNOON", 1}, {"AFW", "AFTERWARD", 1}, {"AG", "AGAIN", 1}, {"AG/", "AGAINST", 1},
    {"AL", "ALSO", 1}, {"ALM", "ALMOST", 1}, {"ALR", "ALREADY", 1}, {"ALT", "ALTOGETHER", 1},
    {"AL?", "ALTHOUGH", 1}, {"ALW", "ALWAYS", 1}, {"BL", "BLIND", 1}, {"CD", "COULD", 1},
    {"3CV", "CONCEIVE", 1}, {"3CVG", "CONCEIVING", 1}, {"DCV", "DECEIVE", 1}, {"DCVG", "DECEIVING", 1},
    {"DCL", "DECLARE", 1}, {"DCLG", "DECLARING", 1}, {"EI", "EITHER", 1}, {"FST", "FIRST", 1},
    {"FR", "FRIEND", 1}, {"GD", "GOOD", 1}, {"GRT", "GREAT", 1}, {"HM", "HIM", 1}, {"HMF", "HIMSELF", 1},
    {"H]F", "HERSELF", 1}, {"IMM", "IMMEDIATE", 1}, {"LR", "LETTER", 1}, {"LL", "LITTLE", 1},
    {"M*", "MUCH", 1}, {"M/", "MUST", 1}, {"MYF", "MYSELF", 1}, {"NEC", "NECESSARY", 1},
    {"NEI", "NEITHER", 1}, {"O'C", "O'CLOCK", 1}, {"\"OF", "ONESELF", 1}, {"\\RVS", "OURSELVES", 1},
    {"PD", "PAID", 1}, {"P]CV", "PERCEIVE", 1}, {"P]CVG", "PERCEIVING", 1}, {"P]H", "PERHAPS", 1},
    {"QK", "QUICK", 1}, {"RCV", "RECEIVE", 1}, {"RCVG", "RECEIVING", 1}, {"RJC", "REJOICE", 1},
    {"RJCG", "REJOICING", 1}, {"SD", "SAID", 1}, {"%D", "SHOULD", 1}, {"S*", "SUCH", 1}, {"TD", "TODAY", 1},
    {"TGR", "TOGETHER", 1}, {"TM", "TOMORROW", 1}, {"TN", "TONIGHT", 1}, {"?YF", "THYSELF", 1},
    {"!MVS", "THEMSELVES", 1}, {"YR", "YOUR", 1}, {"YRF", "YOURSELF", 1}, {"YRVS", "YOURSELVES", 1},
    {"WD", "WOULD", 1}, {"XS", "ITS", 1}, {"XF", "ITSELF", 1}, {"*N", "CHILDREN", 1}, {"2F", "BEFORE", 1},
    {"2H", "BEHIND", 1}, {"2L", "BELOW", 1}, {"2N", "BENEATH", 1}, {"2S", "BESIDE", 1}, {"2T", "BETWEEN", 1},
    {"2Y", "BEYOND", 1},
    // Short forms that may begin a longer word.
    {"AF", "AFTER", 10}, {"BL", "BLIND", 10},
    // Whole-word signs of the two-letter contractions.
    {"*", "CHILD", 1}, {"%", "SHALL", 1}, {"?", "THIS", 1}, {":", "WHICH", 1}, {"\\", "OUT", 1},
    {"/", "STILL", 1},
    // One-letter word signs.
    {"B", "BUT", 8}, {"C", "CAN", 8}, {"D", "DO", 8}, {"E", "EVERY", 8}, {"F", "FROM", 8}, {"G", "GO", 8},
    {"H", "HAVE", 8}, {"J", "JUST", 8}, {"K", "KNOWLEDGE", 8}, {"L", "LIKE", 8}, {"M", "MORE", 8},
    {"N", "NOT", 8}, {"P", "PEOPLE", 8}, {"Q", "QUITE", 8}, {"R", "RATHER", 8}, {"S", "SO", 8},
    {"T", "THAT", 8}, {"U", "US", 8}, {"V", "VERY", 8}, {"W", "WILL", 8}, {"X", "IT", 8}, {"Y", "YOU", 8},
    {"Z", "AS", 8},
    // Lower word signs standing alone, before the contractions of the same cells.
    {"7", "WERE", 3}, {"5", "ENOUGH", 3}, {"8", "HIS", 3}, {"0", "WAS", 9}, {"2", "BE", 9},
    // Two-letter contractions anywhere in a word.
    {"*", "CH", 2}, {"%", "SH", 2}, {"?", "TH", 2}, {":", "WH", 2}, {"\\", "OU", 2}, {"[", "OW", 2},
    {"<", "GH", 2}, {"$", "ED", 2}, {"]", "ER", 2}, {">", "AR", 2}, {"/", "ST", 2}, {"9", "IN", 2},
    {"5", "EN", 2},
    // Lower signs.
    {"6", "TO ", 12}, {"96", "INTO ", 12}, {"0", "BY ", 12},
    {"2", "BE", 10}, {"3", "CON", 10}, {"4", "DIS", 10}, {"-", "COM", 10}, {"8", "\"", 10},
    {"1", "EA", 4}, {"2", "BB", 4}, {"3", "CC", 4}, {"6", "FF", 4}, {"4", "DD", 14}, {"7", "GG", 5},
    {"+", "ING", 5}, {"#", "BLE", 13}, {"0", "\"", 7},
    // Final-letter contractions.
    {".D", "OUND", 5}, {".E", "ANCE", 5}, {".N", "SION", 5}, {".S", "LESS", 5}, {".T", "OUNT", 5},
    {";E", "ENCE", 5}, {";G", "ONG", 5}, {";L", "FUL", 5}, {";N", "TION", 5}, {";T", "MENT", 5},
    {",N", "ATION", 5}, {",Y", "ALLY", 7}, {";Y", "ITY", 7}, {";S", "NESS", 7}, {"BRL", "BRAILLE", 7},
};

void setRule(EnglishRule* r, const char* key, const char* text, int condition) {
    std::memset(r->key, 0, sizeof r->key);
    std::memset(r->text, 0, sizeof r->text);
    std::memcpy(r->key, key, std::min(std::strlen(key), sizeof r->key - 1));
    std::memcpy(r->text, text, std::min(std::strlen(text), sizeof r->text - 1));
    r->condition = condition;
}

std::vector<EnglishRule> buildRules(TableVariant variant) {
    std::vector<EnglishRule> table;
    for (const RuleSource& s : kRules) {
        EnglishRule r;
        setRule(&r, s.key, s.text, s.condition);
        table.push_back(r);
    }
    // Records of one key keep the order above, so that a narrower
    // condition is tried before a wider one.
    std::stable_sort(table.begin(), table.end(), [](const EnglishRule& a, const EnglishRule& b) {
        return std::strcmp(a.key, b.key) > 0;
    });
    if (variant == TableVariant::Viewer) {
        for (size_t i = 0; i < table.size(); ++i) {
            if (std::strcmp(table[i].key, "4") == 0 && std::strcmp(table[i].text, "DD") == 0)
                table[i].condition = 4;
        }
        for (size_t i = 0; i < table.size(); ++i) {
            if (std::strcmp(table[i].key, "FRLI") == 0) {
                EnglishRule r;
                setRule(&r, "FR%IP", "FRIENDSHIP", 1);
                table.insert(table.begin() + static_cast<std::ptrdiff_t>(i), r);
                break;
            }
        }
    }
    EnglishRule end;
    setRule(&end, "\x1b", "", 0);
    table.push_back(end);
    return table;
}

bool isBoundary(unsigned char c) {
    return c == ' ' || c == ',' || c == '.' || c == '-' || c == '6' || c == '7' || c == '8' || c == '0';
}

unsigned char at(const std::string& s, size_t i) { return i < s.size() ? static_cast<unsigned char>(s[i]) : 0; }

bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

bool startsWord(const std::string& s, size_t p) { return p == 0 || isBoundary(at(s, p - 1)); }

// Whether the byte at position e (just after a key) ends the word.
bool endsWord(const std::string& s, size_t e) {
    unsigned char c = at(s, e);
    if (c <= 32 || c == '\'' || c == '-' || c == '0' || c == '8')
        return true;
    if ((c >= '1' && c <= '4') || c == '6' || c == '7') {
        unsigned char n = at(s, e + 1);
        return n <= 32 || isDigit(n) || n == '"' || n == '\'' || n == '-';
    }
    return false;
}

bool wholeWord(const std::string& s, size_t p, size_t length) {
    if (!endsWord(s, p + length))
        return false;
    if (p == 0)
        return true;
    unsigned char before = at(s, p - 1);
    if (p == 1) {
        return before == ' ' || before == ',' || before == '.' || before == '6' || before == '7' || before == '8' ||
               before == '0';
    }
    if (!isBoundary(before))
        return false;
    // A dash (two hyphens) or a hyphen after a word's boundary does not
    // open a word.
    if (before == '-' && isBoundary(at(s, p - 2)))
        return false;
    unsigned char earlier = at(s, p - 2);
    if (length == 1 && before == ',' && (earlier == ';' || earlier == '4'))
        return false;
    return true;
}

} // namespace

const std::vector<EnglishRule>& englishRuleTable(TableVariant variant) {
    static const std::vector<EnglishRule> converter = buildRules(TableVariant::Converter);
    static const std::vector<EnglishRule> viewer = buildRules(TableVariant::Viewer);
    return variant == TableVariant::Viewer ? viewer : converter;
}

bool englishConditionHolds(int condition, const std::string& s, size_t p, size_t length) {
    const size_t e = p + length;
    switch (condition) {
    case 0:
    case 2:
        return true;
    case 1:
    case 8:
        return wholeWord(s, p, length);
    case 3:
    case 9:
        return (p == 0 || at(s, p - 1) == ' ' || at(s, p - 1) == ',') && at(s, e) <= 32;
    case 4:
        return !startsWord(s, p) && !endsWord(s, e);
    case 5:
        return p > 0 && at(s, p - 1) > 32 && at(s, p - 1) != ',';
    case 6: {
        unsigned char n = at(s, e);
        return startsWord(s, p) && (n == '&' || n == 'A' || n == '!' || n == '=' || n == '(' || n == ')');
    }
    case 7:
        return !startsWord(s, p) && endsWord(s, e);
    case 10:
        return startsWord(s, p) && !endsWord(s, e);
    case 11:
        return startsWord(s, p) && at(s, e) == '#';
    case 12:
        return startsWord(s, p) && (!endsWord(s, e) || at(s, e) == '-');
    case 13:
        return p > 0 && std::strchr("\\ABEIMNORTUW", at(s, p - 1)) != nullptr && at(s, p - 1) != 0;
    case 14:
        return p > 0 && (at(s, p - 1) == 'A' || at(s, p - 1) == 'O') && !endsWord(s, e);
    }
    return false;
}

} // namespace legacy
