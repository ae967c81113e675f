/*
 * Parses, joins and searches double-terminated filter lists. Apart from copyFilterList, which
 * reads a raw pointer within a limit, the functions split the list with stringsOf and work on the
 * resulting strings, where even positions hold descriptions and odd ones pattern lists. Lists
 * built here end in exactly one extra terminator.
 */
#include "editor/app/plugins/ImportFilterList.h"

#include <vector>

namespace {

// The strings of a list, without the final terminator.
std::vector<std::u16string> stringsOf(const std::u16string& list) {
    std::vector<std::u16string> strings;
    std::size_t start = 0;
    // An empty string ends the list, and whatever follows it is ignored. "A\0*.a\0\0" gives
    // strings at 0 and 2, then stops at 6.
    while (start < list.size() && list[start] != 0) {
        std::size_t end = list.find(u'\0', start);
        // Without a closing terminator the last string runs to the end of the data.
        if (end == std::u16string::npos) end = list.size();
        strings.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return strings;
}

char16_t foldAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

bool sameExtension(const std::u16string& a, const std::u16string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (foldAscii(a[i]) != foldAscii(b[i])) return false;
    return true;
}

// The extension of one pattern: what follows its leading "*.".
std::u16string patternExtension(const std::u16string& pattern) {
    // A pattern that does not start with "*." is compared whole.
    if (pattern.size() >= 2 && pattern[0] == u'*' && pattern[1] == u'.') return pattern.substr(2);
    return pattern;
}

} // namespace

std::size_t filterListLength(const std::u16string& list) {
    std::size_t length = 0;
    for (const std::u16string& s : stringsOf(list)) length += s.size() + 1;
    return length + 1;
}

std::size_t filterListStringCount(const std::u16string& list) { return stringsOf(list).size() + 1; }

// The division drops a last description that has no pattern.
std::size_t filterListPairCount(const std::u16string& list) { return stringsOf(list).size() / 2; }

std::u16string concatFilterLists(const std::u16string& first, const std::u16string& second) {
    std::u16string out;
    // Rebuilt string by string, because the first list's final terminator would otherwise end the
    // joined list early.
    for (const std::u16string* list : {&first, &second})
        for (const std::u16string& s : stringsOf(*list)) {
            out += s;
            out.push_back(0);
        }
    out.push_back(0);
    return out;
}

std::u16string copyFilterList(const char16_t* list, std::size_t maxUnits) {
    std::u16string out;
    if (!list) return std::u16string(1, u'\0');
    std::size_t i = 0;
    std::size_t pairEnd = 0; // the end of the last whole pair copied
    unsigned strings = 0;
    while (i < maxUnits && list[i] != 0) {
        std::size_t start = i;
        while (i < maxUnits && list[i] != 0) ++i;
        // Here list[i] lies outside the limit and must not be read.
        if (i == maxUnits) break; // a string cut by the limit is not taken
        out.append(list + start, i - start);
        out.push_back(0);
        ++i;
        if (++strings % 2 == 0) pairEnd = out.size();
    }
    // Cuts off an unpaired description: "A\0*.a\0B\0" has 8 units copied but pairEnd is 6, so 6
    // remain before the final terminator.
    out.resize(pairEnd);
    out.push_back(0);
    return out;
}

int findFilterByExtension(const std::u16string& list, const std::u16string& extension) {
    std::vector<std::u16string> strings = stringsOf(list);
    for (std::size_t pair = 0; pair + 1 < strings.size(); pair += 2) {
        const std::u16string& patterns = strings[pair + 1];
        std::size_t semicolon = patterns.find(u';');
        if (sameExtension(patternExtension(patterns.substr(0, semicolon)), extension))
            return static_cast<int>(pair / 2);
        if (semicolon != std::u16string::npos) {
            std::size_t next = patterns.find(u';', semicolon + 1);
            // For "*.a;*.b;*.c" the semicolons are at 3 and 7, so 3 units from 4 give "*.b". With
            // no further semicolon, npos as the count takes the rest.
            std::u16string second = patterns.substr(semicolon + 1, next == std::u16string::npos ? next : next - semicolon - 1);
            if (sameExtension(patternExtension(second), extension)) return static_cast<int>(pair / 2);
        }
    }
    return -1;
}

std::u16string filterPatternAt(const std::u16string& list, std::size_t index) {
    std::vector<std::u16string> strings = stringsOf(list);
    if (2 * index + 1 >= strings.size()) return std::u16string();
    return strings[2 * index + 1];
}
