#ifndef STANDINS_ENGINES_ENGINETABLES_H
#define STANDINS_ENGINES_ENGINETABLES_H

namespace standin {

// One kana sound in half-width katakana (Shift_JIS bytes, the voiced and
// semi-voiced marks as separate bytes) and its braille cells (NABCC).
struct KanaCells {
    const char* kana;
    const char* cells;
};

// Every sound the engines write, longest spellings not first: callers match
// the longest one themselves. No two entries share their cells, so the table
// reads both ways.
extern const KanaCells kKanaCells[];
extern const unsigned kKanaCellCount;

// Half-width spelling of the full-width hiragana 0x829F..0x82F1 and katakana
// 0x8340..0x8396; "" where there is none.
extern const char* const kHiraganaHalf[0x82F1 - 0x829F + 1];
extern const char* const kKatakanaHalf[0x8396 - 0x8340 + 1];

} // namespace standin

#endif
