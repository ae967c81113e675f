/*
 * Keeps the words in one vector and finds them through two indexes of positions in it: one by
 * whole written form, which merges repeated words, and one by first character, which serves the
 * lookups in running text. File lines and user words both pass through add, which keeps both
 * indexes in step. The lookups hand out pointers into the vector, so adding a word afterwards can
 * leave them dangling.
 */
#include "Dictionary.h"

#include <algorithm>
#include <cstring>

namespace standin {

namespace {

bool isLead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// "固有" in the class field marks a proper noun.
const char kProperNoun[] = "\x8c\xc5\x97\x4c";

} // namespace

// A two-byte character gives lead byte times 256 plus trail byte, so 0x8C 0xC5 gives 0x8CC5. A
// lead byte with nothing after it stands for itself, and empty text gives 0.
unsigned Dictionary::keyOf(const unsigned char* text, unsigned n) {
    if (n >= 2 && isLead(text[0]))
        return (static_cast<unsigned>(text[0]) << 8) | text[1];
    return n ? text[0] : 0;
}

void Dictionary::add(const std::string& written, const std::string& reading, bool proper, bool user) {
    auto known = byWritten.find(written);
    if (known != byWritten.end()) {
        Word& w = words[known->second];
        // User readings go in behind the earlier user ones: X and then Y added to {A, B} give {X,
        // Y, A, B}.
        if (user)
            w.readings.insert(w.readings.begin() + w.userReadings++, reading);
        else
            w.readings.push_back(reading);
        w.properNoun = w.properNoun || proper;
        return;
    }
    byWritten[written] = static_cast<unsigned>(words.size());
    Word w;
    w.written = written;
    w.readings.push_back(reading);
    w.properNoun = proper;
    w.userReadings = user ? 1 : 0;
    words.push_back(w);
    auto& list = byFirst[keyOf(reinterpret_cast<const unsigned char*>(written.data()),
                               static_cast<unsigned>(written.size()))];
    list.push_back(static_cast<unsigned>(words.size() - 1));
    // The lookups depend on this order, so it is restored after each new word.
    std::stable_sort(list.begin(), list.end(), [this](unsigned a, unsigned b) {
        return words[a].written.size() > words[b].written.size();
    });
}

bool Dictionary::read(std::FILE* f) {
    char line[512];
    size_t before = words.size();
    while (std::fgets(line, sizeof line, f)) {
        std::string s(line);
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
            s.pop_back();
        size_t first = s.find(' ');
        if (first == std::string::npos || first == 0)
            continue;
        size_t second = s.find(' ', first + 1);
        std::string written = s.substr(0, first);
        std::string reading = s.substr(first + 1, second == std::string::npos ? std::string::npos
                                                                              : second - first - 1);
        if (reading.empty())
            continue;
        // The search starts at the second blank, so the mark counts only after the reading.
        bool proper = second != std::string::npos && s.find(kProperNoun, second) != std::string::npos;
        add(written, reading, proper, false);
    }
    return words.size() > before || !words.empty();
}

void Dictionary::addUserWord(const std::string& written, const std::string& reading, bool proper) {
    if (!written.empty() && !reading.empty())
        add(written, reading, proper, true);
}

void Dictionary::matches(const unsigned char* text, unsigned n, std::vector<const Word*>& out) const {
    out.clear();
    auto it = byFirst.find(keyOf(text, n));
    if (it == byFirst.end())
        return;
    for (unsigned i : it->second) {
        const Word& w = words[i];
        // The length test comes first so that the comparison stays inside the text.
        if (w.written.size() <= n && std::memcmp(w.written.data(), text, w.written.size()) == 0)
            out.push_back(&w);
    }
}

const Word* Dictionary::longest(const unsigned char* text, unsigned n) const {
    auto it = byFirst.find(keyOf(text, n));
    if (it == byFirst.end())
        return nullptr;
    // The list runs from long to short, so the first hit is the longest.
    for (unsigned i : it->second) {
        const Word& w = words[i];
        if (w.written.size() <= n && std::memcmp(w.written.data(), text, w.written.size()) == 0)
            return &w;
    }
    return nullptr;
}

} // namespace standin
