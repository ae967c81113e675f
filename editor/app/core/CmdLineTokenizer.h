#ifndef EDITOR_APP_CORE_CMDLINETOKENIZER_H
#define EDITOR_APP_CORE_CMDLINETOKENIZER_H

#include <string>
#include <vector>

// Splits a command line into (name, value) pairs: an option ("-name" or
// "/name", its value after '=' or ':') has a name, a plain argument only a
// value. Double quotes group blanks into a word and are removed; only the
// blank U+0020 separates tokens. The buffers grow with the line, so no
// length or token count overflows them.
class CmdLineTokenizer {
public:
    explicit CmdLineTokenizer(const std::u16string& text);

    // The next pair, or false at the end. Either pointer may come back null
    // (no name; an option without a value); they stay valid as long as the
    // tokenizer.
    bool next(const char16_t** name, const char16_t** value);
    // How many pairs the line gave.
    size_t count() const { return pairs.size(); }

private:
    struct Pair {
        int name = -1;  // index into words, -1 for none
        int value = -1;
    };
    int readWord(const std::u16string& text, size_t* pos, bool stopAtSeparator);
    const char16_t* word(int index) const { return index < 0 ? nullptr : words[static_cast<size_t>(index)].c_str(); }

    std::vector<std::u16string> words;
    std::vector<Pair> pairs;
    size_t readPos = 0;
};

#endif
