#ifndef EDITOR_PRINT_PRINTCANVAS_H
#define EDITOR_PRINT_PRINTCANVAS_H

#include <cstdint>
#include <memory>
#include <string>

// What a printer's device says about its page, in device units.
struct DeviceMetrics {
    int logPixelsX = 0;       // dots per inch across
    int logPixelsY = 0;       // dots per inch down
    int physicalWidth = 0;    // the whole sheet
    int physicalHeight = 0;
    int physicalOffsetX = 0;  // where the printable area starts
    int physicalOffsetY = 0;
};

// A font asked of the canvas: the face (UTF-8), the height in device units
// (negative: the character height, as the platform counts it), fixed pitch.
struct CanvasFont {
    std::string face;
    int height = 0;
    int weight = 400;
    bool shiftJisCharset = false; // else the default character set
};

struct CanvasTextMetrics {
    int height = 0;       // character height
    int maxCharWidth = 0;
};

// A printer's page as the ink and braille-font printing draw on it: text in
// one font at a time, filled ellipses and rectangles in black. The Windows
// side is a printer's device context; tests record the calls.
class PrintCanvas {
public:
    virtual ~PrintCanvas() {}
    virtual DeviceMetrics metrics() const = 0;
    virtual bool startDocument(const std::u16string& name) = 0;
    virtual bool startPage() = 0;
    virtual bool endPage() = 0;
    virtual bool endDocument() = 0;
    // Selects the font for the following text; false when it cannot be made.
    virtual bool selectFont(const CanvasFont& font) = 0;
    virtual CanvasTextMetrics textMetrics() = 0;
    virtual void setTextColor(std::uint32_t rgb) = 0; // 0x00BBGGRR
    // Shift_JIS text, its top left at (x, y), on a transparent background.
    virtual void drawText(int x, int y, const std::string& sjis) = 0;
    virtual void fillEllipse(int left, int top, int right, int bottom) = 0;
    virtual void fillRect(int left, int top, int right, int bottom) = 0;
};

inline std::uint32_t canvasRgb(int r, int g, int b) {
    return static_cast<std::uint32_t>(r) | (static_cast<std::uint32_t>(g) << 8) | (static_cast<std::uint32_t>(b) << 16);
}

// The canvas of the named Windows printer (Shift_JIS name), with the
// printer's own device settings; null when the printer cannot be opened or
// where there are no printers.
std::unique_ptr<PrintCanvas> openPrinterCanvas(const std::string& printerName);
// The canvas of a device context given as the platform's handle value (a
// printer's, or a memory or metafile context); it deletes the context.
std::unique_ptr<PrintCanvas> makeDeviceCanvas(std::uintptr_t deviceContext);
// The name of the default printer (Shift_JIS); empty when there is none.
std::string defaultPrinterName();

#endif
