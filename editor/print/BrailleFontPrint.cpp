/*
 * Draws a print file's braille section as text on a printer canvas, with the matching ink line
 * beside each braille line where the request wants one. Positions are worked out in points from
 * the stored settings and turned into device pixels at the moment of drawing. printWithBrailleFont
 * finds and opens the printer, then printOnCanvas checks the fit, starts the document and walks
 * the braille and ink files in step, a line from each per slot. The braille font is built there
 * from the device resolution, so drawBrailleLine relies on printOnCanvas having set it.
 */
#include "editor/print/BrailleFontPrint.h"

#include "editor/model/settings/Profile.h"
#include "editor/model/settings/SettingsTables.h"
#include "editor/print/FileInkLines.h"
#include "editor/print/PrinterNameList.h"
#include "editor/prompt/Prompt.h"

#include <cstring>

namespace {

const std::size_t kLineBytes = 255;

// The product is formed in 64 bits so that it cannot overflow an int, and the quotient is cut
// toward zero: 29 points at 600 pixels per inch give 29 * 600 / 72 = 241. A zero divisor gives 0.
int mulDiv(int a, int b, int c) { return c == 0 ? 0 : static_cast<int>(static_cast<long long>(a) * b / c); }

void cutLineEnd(std::string& s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
        s.pop_back();
}

} // namespace

std::uint32_t emprintColor(int index) {
    switch (index) {
    case 0: return canvasRgb(0, 0, 0);
    case 1: return canvasRgb(0, 0, 255);
    case 2: return canvasRgb(0, 255, 0);
    case 3: return canvasRgb(255, 0, 0);
    case 4: return canvasRgb(255, 255, 0);
    case 5: return canvasRgb(0, 255, 255);
    case 6: return canvasRgb(255, 0, 255);
    case 7: return canvasRgb(255, 255, 255);
    default: return static_cast<std::uint32_t>(index);
    }
}

// The kind is the first byte of the braille line, not of the ink line. A kind without a case, such
// as 'R' or the blank used for an empty line, takes the body text settings.
InkLineStyle inkLineStyle(const SuperProfile& s, char kind) {
    unsigned point = AppSetting::EmprintTextPoint, color = AppSetting::EmprintTextColor;
    switch (kind) {
    case '1': point = AppSetting::EmprintH1Point; color = AppSetting::EmprintH1Color; break;
    case '2': point = AppSetting::EmprintH2Point; color = AppSetting::EmprintH2Color; break;
    case '3': point = AppSetting::EmprintH3Point; color = AppSetting::EmprintH3Color; break;
    case '4': point = AppSetting::EmprintH4Point; color = AppSetting::EmprintH4Color; break;
    case 'T': point = AppSetting::EmprintHeaderPoint; color = AppSetting::EmprintHeaderColor; break;
    case 'f': point = AppSetting::EmprintFooterPoint; color = AppSetting::EmprintFooterColor; break;
    case 't': point = AppSetting::EmprintTitlePoint; color = AppSetting::EmprintTitleColor; break;
    case 'x': point = AppSetting::EmprintLI1Point; color = AppSetting::EmprintLI1Color; break;
    case 'y': point = AppSetting::EmprintLI2Point; color = AppSetting::EmprintLI2Color; break;
    case 'z': point = AppSetting::EmprintLI3Point; color = AppSetting::EmprintLI3Color; break;
    case '-': point = AppSetting::EmprintHRPoint; color = AppSetting::EmprintHRColor; break;
    case 'i': point = AppSetting::EmprintIndexPoint; color = AppSetting::EmprintIndexColor; break;
    default: break;
    }
    return InkLineStyle{s.getInt(point), emprintColor(s.getInt(color))};
}

BrailleFontLayout BrailleFontLayout::fromSettings(const SuperProfile& s, bool isTiger, const DeviceMetrics& m) {
    BrailleFontLayout l;
    const int topMm = (isTiger ? s.getInt(AppSetting::TigerTopMergin) : s.getInt(AppSetting::EmpritTopMergin)) / 100;
    const int leftMm =
        (isTiger ? s.getInt(AppSetting::TigerLeftMergin) : s.getInt(AppSetting::EmpritLeftMergin)) / 100;
    // An inch counts as 25 mm here, so 150 pixels at 600 per inch are 6 mm, or 17 points. With a
    // stored top margin of 2000, which is 20 mm or 56 points, top becomes 39. A margin smaller
    // than the offset gives a negative position.
    const int offsetYmm = m.logPixelsY != 0 ? m.physicalOffsetY * 25 / m.logPixelsY : 0;
    const int offsetXmm = m.logPixelsX != 0 ? m.physicalOffsetX * 25 / m.logPixelsX : 0;
    l.top = mmToPoints(topMm) - mmToPoints(offsetYmm);
    l.left = mmToPoints(leftMm) - mmToPoints(offsetXmm);
    // Converting before dividing by 100 keeps fractions of a millimetre: 1050 gives 2976 and then
    // 29 points, where dividing first would give 28.
    l.pitch = mmToPoints(isTiger ? s.getInt(AppSetting::TigerSpace) : s.getInt(AppSetting::EmprintSpace)) / 100;
    l.inkOffset = mmToPoints(s.getInt(AppSetting::EmprintTextOffset)) / 100;
    l.inkAbove = s.getInt(AppSetting::EmprintSumiPos) == 1;
    return l;
}

bool pageOverflows(const DeviceMetrics& m, int p, int L, int C, int left, int top) {
    // Without a resolution the size cannot be worked out, so the page counts as overflowing and
    // the user is asked.
    if (m.logPixelsX == 0 || m.logPixelsY == 0)
        return true;
    const int W = mmToPoints(m.physicalWidth * 25 / m.logPixelsX);
    const int H = mmToPoints(m.physicalHeight * 25 / m.logPixelsY);
    // A cell takes 18 points; 14 points (5 mm) must stay free at the right and 2 (1 mm) at the
    // bottom. A sheet 4960 pixels wide at 600 per inch is 583 points, so 30 cells leave 43 and fit
    // with a left position of up to 29.
    return W - 18 * C - left < mmToPoints(5) || H - p * L - top < mmToPoints(1);
}

BrailleFontPrint::BrailleFontPrint(const SuperProfile& settings, RawSpooler& spooler, std::uintptr_t owner,
                                   CanvasOpener opener)
    : settings(settings), spooler(spooler), owner(owner), opener(std::move(opener)) {}

PrintOutcome BrailleFontPrint::printWithBrailleFont(const BrailleFontRequest& request) {
    const std::string name = getPrinterName(spooler, static_cast<std::size_t>(settings.getInt(AppSetting::BraillePort)),
                                            settings.getInt(AppSetting::BraillePrinter));
    std::unique_ptr<PrintCanvas> canvas = name.empty() ? nullptr : opener(name);
    if (!canvas)
        return PrintOutcome::Failed;
    return printOnCanvas(*canvas, request);
}

PrintOutcome BrailleFontPrint::printOnCanvas(PrintCanvas& canvas, const BrailleFontRequest& request) {
    const DeviceMetrics m = canvas.metrics();
    brailleFont = CanvasFont{"Braille29 JP", -mulDiv(29, m.logPixelsY, 72), 400, false};
    const BrailleFontLayout layout = BrailleFontLayout::fromSettings(settings, request.isTiger, m);
    // The question comes before startDocument, so a refusal leaves no document begun.
    if (pageOverflows(m, layout.pitch, request.L, request.C, layout.left, layout.top) &&
        promptMessageW(u"用紙をはみ出して印字する可能性がありますが続行しますか？", u"警告", kPromptButtonsOkCancel,
                       owner) != kPromptOk)
        return PrintOutcome::Cancelled;
    if (!canvas.startDocument(u""))
        return PrintOutcome::Failed;
    FileInkLines print(request.braillePath);
    FileInkLines ink(request.inkPath);
    // If either file is not open the copy loop is skipped, but the document is still ended and the
    // result is Failed.
    bool ok = print.isOpen() && ink.isOpen();
    // With a count of 0 or less, ++slot would never equal L and the page would not end.
    const int L = request.L > 0 ? request.L : 1;
    std::string line, inkLine;
    for (int copy = 0; ok && copy < request.copies; ++copy) {
        print.rewind();
        ink.rewind();
        bool pageOpen = false;
        int slot = 0;
        bool inSection = false;
        while (print.readLine(line, kLineBytes)) {
            if (!inSection) {
                inSection = line.compare(0, 6, "@tenji") == 0;
                continue;
            }
            if (line.compare(0, 9, "@endtenji") == 0)
                break;
            const char kind = line.empty() ? ' ' : line[0];
            line.erase(0, 1);
            cutLineEnd(line);
            // The ink file has no section markers, so its first line belongs to the first line
            // after "@tenji". One is read even when it is not drawn.
            if (ink.readLine(inkLine, kLineBytes) && !inkLine.empty())
                inkLine.erase(0, 1);
            cutLineEnd(inkLine);
            // A page starts only when a line needs it, so a section that ends on a full page adds
            // no blank sheet.
            if (!pageOpen) {
                // The call stands before `ok` so that it is made even after an earlier failure,
                // which keeps page starts and ends paired.
                ok = canvas.startPage() && ok;
                pageOpen = true;
            }
            const int y = layout.top + slot * layout.pitch;
            if (!request.brailleOnly) {
                if (layout.inkAbove)
                    drawInkLine(canvas, kind, inkLine, layout.left, y + layout.inkOffset, true);
                else
                    drawInkLine(canvas, kind, inkLine, layout.left, y + layout.inkOffset + 24, false);
            }
            drawBrailleLine(canvas, line, layout.left, layout.inkAbove ? y + 20 : y);
            if (++slot == L) {
                ok = canvas.endPage() && ok;
                pageOpen = false;
                slot = 0;
            }
        }
        if (pageOpen)
            ok = canvas.endPage() && ok;
    }
    ok = canvas.endDocument() && ok;
    return ok ? PrintOutcome::Printed : PrintOutcome::Failed;
}

void BrailleFontPrint::drawInkLine(PrintCanvas& canvas, char kind, const std::string& text, int x, int y,
                                   bool above) {
    const InkLineStyle style = inkLineStyle(settings, kind);
    // The shift plus the point size is 18 for every size, so the foot of the text stays 2 points
    // above the braille line, which is drawn at 20: 10-point text moves down 8, 24-point text
    // moves up 6.
    if (above)
        y += (20 - style.points) - 2;
    const DeviceMetrics m = canvas.metrics();
    canvas.selectFont(CanvasFont{"ＭＳ ゴシック", -mulDiv(style.points, m.logPixelsY, 72), 400, false});
    canvas.setTextColor(style.rgb);
    canvas.drawText(mulDiv(x, m.logPixelsX, 72), mulDiv(y, m.logPixelsY, 72), text);
}

void BrailleFontPrint::drawBrailleLine(PrintCanvas& canvas, const std::string& text, int x, int y) {
    const DeviceMetrics m = canvas.metrics();
    // Font and colour are set again for each line because drawInkLine leaves its own on the
    // canvas.
    canvas.selectFont(brailleFont);
    canvas.setTextColor(canvasRgb(6, 7, 8));
    canvas.drawText(mulDiv(x, m.logPixelsX, 72), mulDiv(y, m.logPixelsY, 72), text);
}
