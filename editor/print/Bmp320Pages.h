#ifndef EDITOR_PRINT_BMP320PAGES_H
#define EDITOR_PRINT_BMP320PAGES_H

#include <string>

class EmbosserOutput;

// The BMP320 models with ink or kana lines take a whole page at once: its
// ink lines, then its braille lines. The page's lines are collected here.
// Both buffers grow with the page: a page of long kanji lines outgrows any
// fixed size, and nothing may be lost or written past.
class Bmp320Pages {
public:
    void clear();
    bool empty() const { return ink.empty() && braille.empty(); }
    // Three full-width spaces that stand before every ink line.
    static const char kInkIndent[];
    // The ink line, indented, encoded for the printer (encodeBmp320Ink).
    void addInkLine(const std::string& line);
    void addBraille(const std::string& line) { braille += line; }

    // STX ESC H, the ink lines, SOH, the braille lines; nothing for an
    // empty page. Empties both buffers.
    bool flushBmp320Page(EmbosserOutput& out);
    // As flushBmp320Page followed by ETX, the end of the job's last page.
    bool finishBmp320Page(EmbosserOutput& out);

    const std::string& inkText() const { return ink; }
    const std::string& brailleText() const { return braille; }

private:
    std::string ink;
    std::string braille;
};

#endif
