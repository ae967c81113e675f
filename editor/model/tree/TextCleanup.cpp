/*
 * Strips blanks from Shift_JIS text by walking it one character at a time, single-byte or
 * double-byte, and collecting the kept characters in a separate string. Three of the removers hand
 * a test for one kind of blank to a shared walk. The fourth has a walk of its own, because whether
 * a space stays depends on its neighbours. The result goes back into the caller's string at the
 * end.
 */
#include "editor/model/tree/TextCleanup.h"

#include <string>

namespace {

// Bytes 0xA1 to 0xDF are half-width katakana, one byte each, and so lie between the two ranges.
bool isLeadByte(unsigned char c) { return (c >= 0x80 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Walks the text by characters and keeps those `drop` refuses.
template <class Drop> bool removeCharacters(KBL::TString<char>* text, Drop drop) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text->data());
    const unsigned n = text->length();
    std::string out;
    bool removed = false;
    for (unsigned i = 0; i < n;) {
        unsigned width = isLeadByte(p[i]) ? 2 : 1;
        if (i + width > n)
            break;
        if (drop(p + i, width))
            removed = true;
        else
            out.append(reinterpret_cast<const char*>(p + i), width);
        i += width;
    }
    // p points into the text's own buffer, so the text is overwritten only once the walk is over.
    text->assign(out.data(), static_cast<unsigned>(out.size()));
    return removed;
}

} // namespace

bool removeHalfWidthSpaces(KBL::TString<char>* text) {
    return removeCharacters(text, [](const unsigned char* c, unsigned w) { return w == 1 && c[0] == ' '; });
}

bool removeFullWidthSpaces(KBL::TString<char>* text) {
    return removeCharacters(text, [](const unsigned char* c, unsigned w) { return w == 2 && c[0] == 0x81 && c[1] == 0x40; });
}

bool removeTabs(KBL::TString<char>* text) {
    return removeCharacters(text, [](const unsigned char* c, unsigned w) { return w == 1 && c[0] == '\t'; });
}

bool removeSpacesAroundWideChars(KBL::TString<char>* text) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text->data());
    const unsigned n = text->length();
    std::string out;
    bool removed = false;
    bool afterSingle = false; // the last character kept was a single-byte one other than a space
    bool keptSpace = false;   // the last character kept was a space
    bool atStart = true;
    for (unsigned i = 0; i < n;) {
        unsigned width = isLeadByte(p[i]) ? 2 : 1;
        if (i + width > n)
            break;
        if (width == 1 && p[i] == ' ') {
            unsigned rest = i;
            while (rest < n && p[rest] == ' ')
                ++rest;
            if (rest == n) {
                removed = true;
                break;
            }
            // Half-width katakana lie above 0x7E and do not count here: a space between a
            // double-byte character and one of them goes.
            bool nextPrintable = i + 1 < n && p[i + 1] >= 0x21 && p[i + 1] <= 0x7E;
            // In "a  b" the first space follows a and stays; that clears afterSingle and sets
            // keptSpace, so the second goes. After a double-byte character it is the last space of
            // the run that stays, as only that one sees the b.
            if (afterSingle || (!atStart && !keptSpace && nextPrintable)) {
                out += ' ';
                keptSpace = true;
                afterSingle = false;
            } else {
                removed = true;
            }
            ++i;
            continue;
        }
        out.append(reinterpret_cast<const char*>(p + i), width);
        afterSingle = width == 1;
        keptSpace = false;
        atStart = false;
        i += width;
    }
    text->assign(out.data(), static_cast<unsigned>(out.size()));
    return removed;
}
