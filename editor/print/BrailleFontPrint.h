#ifndef EDITOR_PRINT_BRAILLEFONTPRINT_H
#define EDITOR_PRINT_BRAILLEFONTPRINT_H

#include "editor/print/BraillePrintJob.h"
#include "editor/print/PrintCanvas.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class RawSpooler;
class SuperProfile;

// Points (1/72 inch) from millimetres, truncated.
inline int mmToPoints(int mm) { return mm * 720 / 254; }

// The size in points and the colour of a line kind's ink line.
struct InkLineStyle {
    int points;
    std::uint32_t rgb;
};

// The colour of a stored colour index: 0 to 7 the named colours, any other
// value a colour value itself.
std::uint32_t emprintColor(int index);

// Where the braille-font printing puts its lines, in points.
struct BrailleFontLayout {
    int top = 0, left = 0; // from the printable area's corner
    int pitch = 0;         // line pitch
    int inkOffset = 0;     // ink line offset, signed
    bool inkAbove = true;

    // From the stored Emprint or Tiger settings and the device.
    static BrailleFontLayout fromSettings(const SuperProfile& settings, bool isTiger, const DeviceMetrics& m);
};

InkLineStyle inkLineStyle(const SuperProfile& settings, char kind);

// Whether L lines of C cells at this layout may run off the sheet.
bool pageOverflows(const DeviceMetrics& m, int pitch, int L, int C, int left, int top);

// The Emprint models and the Tiger models: the print file's braille lines
// as text in the braille font on the Windows printer the settings name,
// with each line's ink or kana line for the models that print one.
class BrailleFontPrint : public BrailleFontPrinter {
public:
    using CanvasOpener = std::function<std::unique_ptr<PrintCanvas>(const std::string& printerName)>;

    // `opener` gives the printer's canvas; by default the platform's.
    BrailleFontPrint(const SuperProfile& settings, RawSpooler& spooler, std::uintptr_t owner,
                     CanvasOpener opener = openPrinterCanvas);

    PrintOutcome printWithBrailleFont(const BrailleFontRequest& request) override;
    // The same on a canvas already opened.
    PrintOutcome printOnCanvas(PrintCanvas& canvas, const BrailleFontRequest& request);

private:
    void drawInkLine(PrintCanvas& canvas, char kind, const std::string& text, int x, int y, bool above);
    void drawBrailleLine(PrintCanvas& canvas, const std::string& text, int x, int y);

    const SuperProfile& settings;
    RawSpooler& spooler;
    std::uintptr_t owner;
    CanvasOpener opener;
    CanvasFont brailleFont;
};

#endif
