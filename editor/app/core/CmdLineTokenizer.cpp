/*
 * Cuts the whole line into words and pairs in the constructor; next then only walks the finished
 * pairs. A pair holds indexes, not pointers, because `words` may move its strings while it grows;
 * next turns them into pointers once growth is over.
 */
#include "editor/app/core/CmdLineTokenizer.h"

namespace {

bool isOptionStart(char16_t c) { return c == u'-' || c == u'/'; }

void skipBlanks(const std::u16string& text, size_t* pos) {
    while (*pos < text.size() && text[*pos] == u' ')
        ++*pos;
}

} // namespace

CmdLineTokenizer::CmdLineTokenizer(const std::u16string& text) {
    // A line ends at its first terminator, as the platform hands it over.
    std::u16string line = text.substr(0, text.find(u'\0'));
    size_t pos = 0;
    skipBlanks(line, &pos);
    // True between an option's separator and its value, with the option waiting in `pending`.
    // Blanks may stand between: "-t= x" gives t the value x, while "-t= -p" gives t none and then
    // reads p.
    bool expectingValue = false;
    Pair pending;
    while (pos < line.size()) {
        char16_t c = line[pos];
        if (expectingValue) {
            // A dash or slash starts the next option: this one stays without
            // a value.
            if (!isOptionStart(c))
                pending.value = readWord(line, &pos, false);
            pairs.push_back(pending);
            expectingValue = false;
            skipBlanks(line, &pos);
        } else if (isOptionStart(c)) {
            ++pos;
            Pair p;
            p.name = readWord(line, &pos, true);
            if (pos < line.size() && (line[pos] == u'=' || line[pos] == u':')) {
                ++pos;
                pending = p;
                expectingValue = true;
            } else {
                pairs.push_back(p);
            }
            skipBlanks(line, &pos);
        } else {
            Pair p;
            p.value = readWord(line, &pos, false);
            pairs.push_back(p);
            skipBlanks(line, &pos);
        }
    }
    // An option written with '=' or ':' and nothing after it is dropped.
}

// Leaves `pos` on the character that ended the word. Inside quotes neither blanks nor separators
// end it, and an unclosed quote runs to the end of the line. A pair of quotes alone gives an empty
// word, which is not the same as none.
int CmdLineTokenizer::readWord(const std::u16string& text, size_t* pos, bool stopAtSeparator) {
    std::u16string w;
    bool quoted = false;
    for (; *pos < text.size(); ++*pos) {
        char16_t c = text[*pos];
        if (c == u'"') {
            quoted = !quoted;
            continue;
        }
        if (!quoted && (c == u' ' || (stopAtSeparator && (c == u'=' || c == u':'))))
            break;
        w.push_back(c);
    }
    words.push_back(std::move(w));
    return static_cast<int>(words.size() - 1);
}

bool CmdLineTokenizer::next(const char16_t** name, const char16_t** value) {
    if (readPos >= pairs.size()) {
        *name = nullptr;
        *value = nullptr;
        return false;
    }
    const Pair& p = pairs[readPos++];
    *name = word(p.name);
    *value = word(p.value);
    return true;
}
