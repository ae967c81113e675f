/*
 * Works out where the cells of an ink page lie and draws a print line into them, as ink text or as
 * braille dots. The area from inkTextArea feeds InkPageGrid, and drawLineText walks a line across
 * that grid, handing each character to a PrintFont. setCellSize has to run before drawing:
 * BrailleFont fills its boxes there and SumiFont selects its canvas font. Lines share the grid's
 * horizontal counter, so drawLineText resets it first.
 */
#include "editor/print/InkPageGeometry.h"

#include "editor/braille/BrailleCodes.h"

namespace {

// The cell's boxes in units of 1/54000 of its width and 1/94800 of its
// height, times 7.
const DotBox kDotUnits[6] = {{910, 1645, 2360, 3095}, {910, 4015, 2360, 5465}, {910, 6385, 2360, 7835},
                             {3040, 1645, 4490, 3095}, {3040, 4015, 4490, 5465}, {3040, 6385, 4490, 7835}};
const DotBox kBarUnits[6] = {{910, 2270, 2360, 2470}, {910, 4640, 2360, 4840}, {910, 7001, 2360, 7201},
                             {3040, 2270, 4490, 2470}, {3040, 4640, 4490, 4840}, {3040, 7001, 4490, 7201}};

// The products are taken in long long so that they cannot overflow before the division. Edges
// round down, so a thin bar can collapse: at h = 30 the first bar runs from 5 to 5, and its bottom
// is moved to 6 to keep it visible.
DotBox scaleBox(const DotBox& u, int w, int h) {
    DotBox b;
    b.left = static_cast<int>(static_cast<long long>(u.left) * w * 7 / 54000);
    b.right = static_cast<int>(static_cast<long long>(u.right) * w * 7 / 54000);
    b.top = static_cast<int>(static_cast<long long>(u.top) * h * 7 / 94800);
    b.bottom = static_cast<int>(static_cast<long long>(u.bottom) * h * 7 / 94800);
    if (b.left == b.right)
        ++b.right;
    if (b.top == b.bottom)
        ++b.bottom;
    return b;
}

bool isLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

} // namespace

unsigned brailleDots(unsigned char c) {
    // Folding comes before the range test: 'a' (0x61) becomes 0x41 and passes, while a byte above
    // 0x7F stays as it is and fails.
    if (c >= 0x60 && c <= 0x7F)
        c = static_cast<unsigned char>(c - 0x20);
    if (c <= 0x20 || c > 0x5F)
        return 0;
    return nabccToDots(static_cast<char>(c));
}

// Both edges count as inside the area, hence the + 1. The members initialise in declaration order,
// which leftover and horizontal depend on. A width of 100 with ten cells of 9 leaves 10 units for
// 20 steps, so a cell gets 0 before it and 1 after it.
InkPageGrid::InkPageGrid(const TextArea& a, int cellWidth, int C, int L)
    : area(a), width(a.right - a.left + 1), height(a.bottom - a.top + 1), leftover(width - cellWidth * C),
      horizontal(2 * C, leftover), vertical(L, height) {}

TextArea inkTextArea(const DeviceMetrics& m, int topMargin, int bottomMargin, int leftMargin, int rightMargin) {
    TextArea a;
    // An inch is 254 tenths of a millimetre, and the margin is cut to whole tenths first: at 300
    // dots per inch, 1270 gives 300 * 127 / 254 = 150. Subtracting the offset measures from the
    // printable area instead of the paper's edge.
    a.top = m.logPixelsY * (topMargin / 10) / 254 - m.physicalOffsetY;
    a.left = m.logPixelsX * (leftMargin / 10) / 254 - m.physicalOffsetX;
    a.right = m.physicalWidth - m.logPixelsX * (rightMargin / 10) / 254 - m.physicalOffsetX;
    a.bottom = m.physicalHeight - m.logPixelsY * (bottomMargin / 10) / 254 - m.physicalOffsetY;
    return a;
}

void SumiFont::setCellSize(int w, int h, const std::string& face) {
    const int allowedWidth = w * 8500 / 10000;
    const int allowedHeight = h * 8500 / 10000;
    CanvasFont font;
    font.face = face.empty() ? "ＭＳ ゴシック" : face;
    font.shiftJisCharset = true;
    chosenHeight = 3;
    // The largest height whose characters still fit the cell; the heights
    // grow with the font, so the first one too large ends the search.
    for (int height = 3;; ++height) {
        font.height = height;
        if (!canvas.selectFont(font))
            break;
        const CanvasTextMetrics t = canvas.textMetrics();
        // The widest character fills two cells, so half its width is compared.
        if (t.height > allowedHeight || t.maxCharWidth / 2 > allowedWidth)
            break;
        chosenHeight = height;
        if (height > 4 * (allowedHeight + 4))
            break; // a device that does not grow its font
    }
    // The search leaves the last height it tried on the canvas, so the chosen one is selected
    // again; drawChar and the metrics rely on it.
    font.height = chosenHeight;
    canvas.selectFont(font);
    metrics = canvas.textMetrics();
}

void SumiFont::drawChar(int x, int y, unsigned char first, unsigned char second) {
    std::string text(1, static_cast<char>(first));
    if (second != 0)
        text += static_cast<char>(second);
    canvas.drawText(x, y, text);
}

BrailleFont::BrailleFont(PrintCanvas& canvas) : canvas(canvas), m(canvas.metrics()) {}

void BrailleFont::setCellSize(int w, int h, const std::string&) {
    const double r = static_cast<double>(m.logPixelsX) * w / (static_cast<double>(m.logPixelsY) * h);
    // The constants are 54000/94800 and its inverse, the proportions of the box units. The tighter
    // side is filled and the other derived: with equal resolutions, 20 x 40 becomes 20 x 35, and
    // 30 x 40 becomes 22 x 40.
    if (r < 0.56962025) {
        width = w;
        height = static_cast<int>(w * 1.7555556);
    } else {
        width = static_cast<int>(h * 0.56962025);
        height = h;
    }
    for (int i = 0; i < 6; ++i) {
        dots[i] = scaleBox(kDotUnits[i], width, height);
        bars[i] = scaleBox(kBarUnits[i], width, height);
    }
}

void BrailleFont::drawChar(int x, int y, unsigned char c, unsigned char) {
    // Every cell of every page asks: the dots of all 256 bytes once.
    static const struct Table {
        unsigned char dots[256];
        Table() {
            for (int i = 0; i < 256; ++i)
                dots[i] = static_cast<unsigned char>(brailleDots(static_cast<unsigned char>(i)));
        }
    } table;
    const unsigned cell = table.dots[c];
    for (int i = 0; i < 6; ++i) {
        // Bit i picks between the two boxes at the same index, so a byte without dots still draws
        // six bars.
        const DotBox& b = (cell & (1u << i)) != 0 ? dots[i] : bars[i];
        if ((cell & (1u << i)) != 0)
            canvas.fillEllipse(x + b.left, y + b.top, x + b.right, y + b.bottom);
        else
            canvas.fillRect(x + b.left, y + b.top, x + b.right, y + b.bottom);
    }
}

void drawLineText(const std::string& text, int cellWidth, int y, int firstColumn, int tabWidth, int C,
                  bool brailleLayer, PrintFont& font, InkPageGrid& grid) {
    SpreadCounter& h = grid.horizontal;
    h.reset();
    int x = grid.area.left + cellWidth * firstColumn;
    // Skipped columns use up their two steps each, so a column stands at the same x whatever
    // column the line starts from.
    for (int i = 0; i < 2 * firstColumn; ++i)
        x += h.next();
    int column = firstColumn;
    const std::size_t limit = static_cast<std::size_t>(C > 0 ? C : 0);
    for (std::size_t i = 0; i < text.size() && i < limit;) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\t') {
            // From column 5 with tabs of 4 this gives 3, and from column 4 a full 4, so a tab
            // advances at least one cell.
            const int n = tabWidth > 0 ? (column / tabWidth + 1) * tabWidth - column : 1;
            x += cellWidth * n;
            for (int k = 0; k < 2 * n; ++k)
                x += h.next();
            column += n;
            ++i;
        } else if (!brailleLayer && isLeadByte(c) && i + 1 < text.size()) {
            // A pair takes the four steps of its two cells, half on each side, which keeps later
            // characters in line with those of single-byte text.
            x += h.next() + h.next();
            font.drawChar(x, y, c, static_cast<unsigned char>(text[i + 1]));
            x += 2 * cellWidth + h.next() + h.next();
            column += 2;
            i += 2;
        } else {
            x += h.next();
            font.drawChar(x, y, c, 0);
            x += cellWidth + h.next();
            column += 1;
            ++i;
        }
    }
}
