#ifndef EDITOR_PRINT_INKLAYERPRINT_H
#define EDITOR_PRINT_INKLAYERPRINT_H

#include "editor/print/BraillePrintJob.h"
#include "editor/print/InkPageGeometry.h"
#include "editor/print/PrintCanvas.h"

#include <functional>
#include <string>

class SuperProfile;

// The pages of one layer as its formatter laid them out: L line slots of C
// characters a page. The document side adapts its formatter to this.
class InkPageSource {
public:
    virtual ~InkPageSource() {}
    virtual int pageCount() const = 0;
    virtual int linesPerPage() const = 0;
    virtual int charsPerLine() const = 0;
    // The text image of slot `slot` of page `page` (0-based); false for an
    // empty slot.
    virtual bool lineText(int page, int slot, std::string& text) const = 0;
};

// The stored ink margins (1/100 mm).
struct InkMargins {
    int top = 1500, bottom = 1500, left = 1500, right = 1500;
    static InkMargins fromSettings(const SuperProfile& settings);
};

// One page of the layer drawn on the canvas in its grid.
void drawInkPage(PrintCanvas& canvas, const TextArea& area, const InkPageSource& pages, int pageIndex,
                 bool brailleLayer);

// Pages `from` to `to` (1-based, `to` bounded by the page count), each
// `copies` times, as the document "印刷中". `aborted` is asked between pages.
PrintOutcome printInkPages(PrintCanvas& canvas, const InkPageSource& pages, const InkMargins& margins, int from,
                           int to, int copies, bool brailleLayer, const std::function<bool()>& aborted = nullptr);

// The ink printer: the stored `SumiPrinter` when it can be opened, else the
// default printer, which is then stored. Empty when there is neither.
std::string resolveInkPrinter(SuperProfile& settings, const std::function<bool(const std::string&)>& canOpen,
                              const std::string& defaultPrinter);

// The ink print command of a layer (0 text, 1 kana, 2 braille) on the ink
// printer: the message with "エラー 243" when there is none.
PrintOutcome printLayerInInk(SuperProfile& settings, const InkPageSource& pages, int layer, std::uintptr_t owner);

#endif
