#ifndef STANDINS_ENGINES_DICTIONARY_H
#define STANDINS_ENGINES_DICTIONARY_H

#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

namespace standin {

// A written form with its readings, the first one the usual reading. A
// reading is half-width katakana in which "/" or "\" separates the readings
// of successive characters and "~" stands for a word-division blank.
struct Word {
    std::string written;
    std::vector<std::string> readings;
    bool properNoun = false; // candidates of the second kind
    unsigned userReadings = 0; // the first readings, which the user gave
};

// Words looked up by their written form, longest match first. Lines are
// "written reading class", Shift_JIS, one word a line; a written form on
// several lines has several readings, in the order of the lines.
class Dictionary {
public:
    // Adds the words of an open file; answers false when it holds no word.
    bool read(std::FILE* f);
    // Adds a word of the user's dictionary. The user's readings of a word
    // come before those of the engine's own dictionary, in the order given:
    // the first one is the usual reading.
    void addUserWord(const std::string& written, const std::string& reading, bool proper);

    // Words whose written form starts text[0, n), longest first.
    void matches(const unsigned char* text, unsigned n, std::vector<const Word*>& out) const;
    // The longest such word, or null.
    const Word* longest(const unsigned char* text, unsigned n) const;

    bool empty() const { return words.empty(); }

private:
    static unsigned keyOf(const unsigned char* text, unsigned n);
    void add(const std::string& written, const std::string& reading, bool proper, bool user);

    std::vector<Word> words;
    std::unordered_map<std::string, unsigned> byWritten;
    // Key: the first character of the written form; value: word indexes,
    // longest written form first.
    std::unordered_map<unsigned, std::vector<unsigned>> byFirst;
};

} // namespace standin

#endif
