#ifndef EDITOR_PRINT_INKPAGEGEOMETRY_H
#define EDITOR_PRINT_INKPAGEGEOMETRY_H

#include "editor/print/PrintCanvas.h"

#include <string>

// Spreads a total of units over a number of steps in whole units, so that
// the steps add up to the total exactly.
class SpreadCounter {
public:
    SpreadCounter(int steps = 1, int total = 0)
        : steps(steps > 0 ? steps : 1), total(total), base(total / this->steps), rest(total % this->steps) {}
    // The quotient total x counter / steps less the one before. Every cell
    // of every page takes steps, so a total that is not negative is spread
    // by carrying the remainder instead of dividing.
    int next() {
        if (total < 0) {
            const int q = static_cast<int>(static_cast<long long>(total) * counter / steps);
            const int step = q - previous;
            ++counter;
            previous = q;
            return step;
        }
        carry += rest;
        if (carry >= steps) {
            carry -= steps;
            return base + 1;
        }
        return base;
    }
    void reset() {
        counter = 1;
        previous = 0;
        carry = 0;
    }

private:
    int steps;
    int total;
    int base, rest;
    int counter = 1;
    int previous = 0;
    int carry = 0;
};

struct TextArea {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// The grid of an ink page: the text area, and the width left over after C
// cells spread over both sides of every cell, the height over the lines.
struct InkPageGrid {
    InkPageGrid(const TextArea& area, int cellWidth, int C, int L);
    TextArea area;
    int width, height, leftover;
    SpreadCounter horizontal;
    SpreadCounter vertical;
};

// The text area in device units from margins in 1/100 mm.
TextArea inkTextArea(const DeviceMetrics& m, int topMargin, int bottomMargin, int leftMargin, int rightMargin);

// A font that draws one cell of a print line.
class PrintFont {
public:
    virtual ~PrintFont() {}
    virtual void setCellSize(int width, int height, const std::string& face) = 0;
    virtual int cellWidth() const = 0;
    virtual int cellHeight() const = 0;
    virtual void drawChar(int x, int y, unsigned char first, unsigned char second) = 0;
};

// The text layers: a fixed-pitch Japanese font sized to fit the cell.
class SumiFont : public PrintFont {
public:
    explicit SumiFont(PrintCanvas& canvas) : canvas(canvas) {}
    void setCellSize(int width, int height, const std::string& face) override;
    int cellWidth() const override { return metrics.maxCharWidth / 2; }
    int cellHeight() const override { return metrics.height; }
    void drawChar(int x, int y, unsigned char first, unsigned char second) override;
    int fontHeight() const { return chosenHeight; }

private:
    PrintCanvas& canvas;
    CanvasTextMetrics metrics;
    int chosenHeight = 3;
};

struct DotBox {
    int left, top, right, bottom;
};

// The braille layer: six dots per cell, a filled circle for a raised dot
// and a short bar for the others.
class BrailleFont : public PrintFont {
public:
    BrailleFont(PrintCanvas& canvas);
    void setCellSize(int width, int height, const std::string& face) override;
    int cellWidth() const override { return width; }
    int cellHeight() const override { return height; }
    void drawChar(int x, int y, unsigned char c, unsigned char second) override;
    const DotBox& dotBox(int dot) const { return dots[dot]; }
    const DotBox& barBox(int dot) const { return bars[dot]; }

private:
    PrintCanvas& canvas;
    DeviceMetrics m;
    int width = 0, height = 0;
    DotBox dots[6];
    DotBox bars[6];
};

// The dots of a braille ASCII character, dot n in bit n - 1. Lower-case
// letters and the other characters 0x60 to 0x7F are the cells of their
// upper-case forms; characters at or below 0x20 and above 0x7F are empty.
unsigned brailleDots(unsigned char c);

// One line's text image drawn cell by cell from `firstColumn`, at most C
// bytes; TAB moves to the next multiple of `tabWidth`. The braille layer
// takes every byte as one cell; the text layers take a Shift_JIS pair as
// one character two cells wide.
void drawLineText(const std::string& text, int cellWidth, int y, int firstColumn, int tabWidth, int C,
                  bool brailleLayer, PrintFont& font, InkPageGrid& grid);

#endif
