#ifndef LEGACY_BRFILES_KANATABLES_H
#define LEGACY_BRFILES_KANATABLES_H

// The kana tables of the legacy tools: the kana cell table (half-width
// katakana and Japanese braille in braille ASCII), the full-width to
// half-width table and the half-width to hiragana table. Text is Shift_JIS.
// Every table is sorted by its key in descending byte order and ends with a
// terminator record, as the tools' fixed-record tables are; they are built
// once and only read afterwards, so any thread may use them.

#include <string>
#include <vector>

namespace legacy {

// The batch converter and the viewer carry their own copies of two tables
// that differ in a few records.
enum class TableVariant { Converter, Viewer };

struct KanaCellRecord {
    char kana[5];    // half-width katakana, NUL-padded
    char braille[5]; // braille ASCII, NUL-padded
};

struct FullWidthRecord {
    char full[3]; // one double-byte character and NUL
    char half[3]; // up to two single bytes and NUL
};

struct HiraganaRecord {
    char half[3]; // a half-width key (with its voicing mark) and NUL
    char full[3]; // one double-byte character and NUL
};

// The records with their terminator at the end ("$$$" for the kana cell
// table, "$$" for the other two).
const std::vector<KanaCellRecord>& kanaCellTable(TableVariant variant = TableVariant::Converter);
const std::vector<FullWidthRecord>& fullWidthTable();
const std::vector<HiraganaRecord>& hiraganaTable();

// Where the viewer's back-translation starts its search: after the two
// voicing-mark records that only its kana-to-braille lookup uses.
size_t kanaCellSearchStart(TableVariant variant);

// The braille ASCII of the kana at the start of text (at most length bytes
// read) into out; the number of bytes used. When no key matches, the byte
// is copied unchanged and 1 comes back; 0 only for an empty text.
size_t kanaToBraille(std::string* out, const char* text, size_t length,
                     TableVariant variant = TableVariant::Converter);

// Double-byte characters found in the full-width table become their
// half-width text; every other character is copied.
std::string fullWidthToHalfWidth(const std::string& text);
// The same, with map getting one entry for every byte of text: the output
// position at which that byte's character begins (both bytes of a
// double-byte character get the same position).
std::string fullWidthToHalfWidthWithMap(const std::string& text, std::vector<unsigned short>* map);

// Half-width katakana (with voicing marks) and blanks become hiragana and
// full-width blanks; runs of double-byte characters and of printable ASCII
// are copied.
std::string halfWidthToHiragana(const std::string& text);

// Whether a byte begins a double-byte Shift_JIS character.
inline bool isLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

} // namespace legacy

#endif
