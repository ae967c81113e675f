#ifndef EDITOR_APP_BRAILLECTRL_BRAILLECELLLINE_H
#define EDITOR_APP_BRAILLECTRL_BRAILLECELLLINE_H

#include <string>

// The text of a one-line braille editor without its window: the cells (one
// braille ASCII byte each), the caret and the part that fits the window.
// Every editing operation answers false when it is refused, so the window
// can beep; a refused operation changes nothing.
class BrailleCellLine {
public:
    static const int kCellWidth = 18;
    static const int kCellHeight = 24;

    // Replaces the text; the caret goes to its end, the view to its start.
    void setText(const char* bytes, unsigned length);
    // Copies the text into a buffer of `size` bytes with a terminator:
    // 0 when all of it fitted; 1 when it was cut to size - 1 cells (a size
    // of 0 or no buffer writes nothing).
    int getText(char* buffer, unsigned size) const;
    // The client width in pixels: one cell less than fit is shown, so
    // that the caret after the last shown cell stays inside the window.
    void setWidth(int pixels);

    bool insert(char cell);
    bool deleteBefore();
    bool deleteAt();
    bool caretLeft();
    bool caretRight();
    bool setCaret(unsigned position);
    // The cell under a click at x (pixels from the client's left edge).
    void clickAt(int x);
    // Brings the caret into view; true when the first shown cell changed.
    bool scrollToCaret();

    // For screen readers: the dot numbers of the cell at the caret and its
    // 1-based column (UTF-8).
    std::string caretHelp() const;
    // The cells as they are, or with the letters 0x40-0x5F in lower case.
    std::string description(bool upperCase) const;

    std::string cells;
    unsigned visibleCells = 0, firstVisible = 0, caret = 0;
    bool editable = true;
};

#endif
