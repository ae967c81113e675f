#ifndef EDITOR_MODEL_LAYOUT_TEXTCOLUMNS_H
#define EDITOR_MODEL_LAYOUT_TEXTCOLUMNS_H

// Display columns of layer text. Layer text is Shift_JIS (code page 932):
// a two-byte character takes two columns, every other byte one, and a TAB
// moves to the next multiple of the tab unit. Counting one column per byte,
// with the TAB rule applied to byte 9, gives the same columns.
namespace TextColumns {

const unsigned char kTab = 0x09;

// The editor's lead-byte table: these bytes start a two-byte character.
inline bool isLeadByte(unsigned char b) {
    return (b >= 0x80 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// A tab unit read from a file may be 0 or negative; a TAB then advances to
// the next column, as with a unit of 1, instead of dividing by it.
inline int effectiveTabUnit(int tabUnit) { return tabUnit < 1 ? 1 : tabUnit; }

inline int tabStop(int column, int tabUnit) {
    int unit = effectiveTabUnit(tabUnit);
    return (column / unit + 1) * unit;
}

// The column after byte b placed at column.
inline int advance(int column, unsigned char b, int tabUnit) {
    return b == kTab ? tabStop(column, tabUnit) : column + 1;
}

// The column after the first n bytes of text, starting at column.
inline int columnAfter(int column, const char* text, int n, int tabUnit) {
    for (int i = 0; i < n; ++i)
        column = advance(column, static_cast<unsigned char>(text[i]), tabUnit);
    return column;
}

} // namespace TextColumns

#endif
