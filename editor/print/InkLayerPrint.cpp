/*
 * Prints one laid-out layer through a printer canvas. The printer is resolved and remembered
 * first, then the margins become a text area, and each page is drawn slot by slot into a grid of
 * cells. A failed canvas call ends the page loop, and its result travels up as the outcome.
 */
#include "editor/print/InkLayerPrint.h"

#include "editor/model/settings/Profile.h"
#include "editor/model/settings/SettingsTables.h"
#include "editor/prompt/Prompt.h"

#include <memory>

InkMargins InkMargins::fromSettings(const SuperProfile& s) {
    InkMargins m;
    m.top = s.getInt(AppSetting::TextTopMergin);
    m.bottom = s.getInt(AppSetting::TextBottomMergin);
    m.left = s.getInt(AppSetting::TextLeftMergin);
    m.right = s.getInt(AppSetting::TextRightMergin);
    return m;
}

void drawInkPage(PrintCanvas& canvas, const TextArea& area, const InkPageSource& pages, int pageIndex,
                 bool brailleLayer) {
    // The fallback to 1 keeps the cell divisions below from dividing by zero.
    const int L = pages.linesPerPage() > 0 ? pages.linesPerPage() : 1;
    const int C = pages.charsPerLine() > 0 ? pages.charsPerLine() : 1;
    std::unique_ptr<PrintFont> font;
    if (brailleLayer)
        font.reset(new BrailleFont(canvas));
    else
        font.reset(new SumiFont(canvas));
    // Integer division: an area 1000 wide with 32 characters asks for cells 31 wide. The width
    // used from here on is the one the font reports back.
    font->setCellSize((area.right - area.left) / C, (area.bottom - area.top) / L, "ＭＳ ゴシック");
    const int cellWidth = font->cellWidth();
    InkPageGrid grid(area, cellWidth, C, L);
    int y = area.top;
    std::string text;
    for (int k = 0; k < L; ++k) {
        if (pages.lineText(pageIndex, k, text))
            drawLineText(text, cellWidth, y, 0, 8, C, brailleLayer, *font, grid);
        // Advances for empty slots too, so later lines keep their place on the page.
        y += grid.vertical.next();
    }
}

// Copies come page by page: pages 1 to 2 with two copies print as 1, 1, 2, 2. When `from` lies
// beyond `to`, the document is started and ended without pages and still counts as printed.
PrintOutcome printInkPages(PrintCanvas& canvas, const InkPageSource& pages, const InkMargins& margins, int from,
                           int to, int copies, bool brailleLayer, const std::function<bool()>& aborted) {
    const TextArea area = inkTextArea(canvas.metrics(), margins.top, margins.bottom, margins.left, margins.right);
    if (to > pages.pageCount())
        to = pages.pageCount();
    if (from < 1)
        from = 1;
    if (!canvas.startDocument(u"印刷中"))
        return PrintOutcome::Failed;
    bool ok = true;
    for (int page = from; ok && page <= to; ++page)
        for (int copy = 0; ok && copy < copies; ++copy) {
            if (aborted && aborted()) {
                canvas.endDocument();
                return PrintOutcome::Cancelled;
            }
            ok = canvas.startPage();
            if (ok) {
                drawInkPage(canvas, area, pages, page - 1, brailleLayer);
                ok = canvas.endPage();
            }
        }
    // endDocument stands first so that it runs even after a page has failed.
    ok = canvas.endDocument() && ok;
    return ok ? PrintOutcome::Printed : PrintOutcome::Failed;
}

std::string resolveInkPrinter(SuperProfile& settings, const std::function<bool(const std::string&)>& canOpen,
                              const std::string& defaultPrinter) {
    const std::string stored = settings.getString(AppSetting::SumiPrinter);
    if (!stored.empty() && canOpen(stored))
        return stored;
    if (defaultPrinter.empty())
        return std::string();
    settings.setString(AppSetting::SumiPrinter, defaultPrinter.c_str());
    return defaultPrinter;
}

PrintOutcome printLayerInInk(SuperProfile& settings, const InkPageSource& pages, int layer, std::uintptr_t owner) {
    // The test opens a canvas only to see whether it works and drops it; the canvas to print on is
    // opened anew below and may still fail.
    const std::string name = resolveInkPrinter(
        settings, [](const std::string& n) { return openPrinterCanvas(n) != nullptr; }, defaultPrinterName());
    std::unique_ptr<PrintCanvas> canvas = name.empty() ? nullptr : openPrinterCanvas(name);
    if (!canvas) {
        // 243 means that no printer name was found, 244 that the named printer could not be
        // opened.
        promptMessageW(u"墨字印刷に使用するプリンタが設定されていません。", name.empty() ? u"エラー 243" : u"エラー 244",
                       kPromptButtonsOk, owner);
        return PrintOutcome::Failed;
    }
    settings.setString(AppSetting::SumiPrinter, name.c_str());
    return printInkPages(*canvas, pages, InkMargins::fromSettings(settings), 1, pages.pageCount(), 1, layer == 2);
}
