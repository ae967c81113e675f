/*
 * Draws pages through GDI on a Windows device context. A printer name goes through
 * openPrinterCanvas, which creates the context and hands it to makeDeviceCanvas, so a printer's
 * context and one made elsewhere end up in the same wrapper. The wrapper owns the context from
 * then on and deletes it last. Text is turned into UTF-16 before GDI sees it. The font selected
 * last and the flag for an open document carry over between calls, so a font is chosen before text
 * is measured or drawn.
 */
#include "editor/print/PrintCanvas.h"

#include <windows.h>
#include <winspool.h>

#include <vector>

namespace {

// Asks for the length first, then converts. Empty text returns early because MultiByteToWideChar
// treats a length of zero as an error. With the length given, no terminating null is counted: the
// two Shift_JIS bytes 82 A0 give n = 1. A failed count gives an empty string.
std::wstring wideOf(const std::string& text, UINT codePage) {
    if (text.empty())
        return std::wstring();
    const int n = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0)
        MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), &out[0], n);
    return out;
}

// A printer's device context, its own black pen and brush selected for the
// dots, and one font at a time.
class GdiPrintCanvas : public PrintCanvas {
public:
    explicit GdiPrintCanvas(HDC dc) : dc(dc) {
        pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
        brush = CreateSolidBrush(RGB(0, 0, 0));
        // The context's own pen and brush are kept so that the destructor can put them back.
        oldPen = SelectObject(dc, pen);
        oldBrush = SelectObject(dc, brush);
        // One unit is one device pixel with y growing downwards, which matches the device units of
        // metrics().
        SetMapMode(dc, MM_TEXT);
        SetBkMode(dc, TRANSPARENT);
    }
    ~GdiPrintCanvas() override {
        // The original objects go back first, because a GDI object must not be deleted while it is
        // selected into a context.
        if (oldFont != nullptr)
            SelectObject(dc, oldFont);
        if (font != nullptr)
            DeleteObject(font);
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
        DeleteObject(pen);
        DeleteObject(brush);
        // A document still open here is cancelled rather than left half sent, and this needs the
        // context alive.
        if (inDocument)
            AbortDoc(dc);
        DeleteDC(dc);
    }

    DeviceMetrics metrics() const override {
        DeviceMetrics m;
        m.logPixelsX = GetDeviceCaps(dc, LOGPIXELSX);
        m.logPixelsY = GetDeviceCaps(dc, LOGPIXELSY);
        m.physicalWidth = GetDeviceCaps(dc, PHYSICALWIDTH);
        m.physicalHeight = GetDeviceCaps(dc, PHYSICALHEIGHT);
        m.physicalOffsetX = GetDeviceCaps(dc, PHYSICALOFFSETX);
        m.physicalOffsetY = GetDeviceCaps(dc, PHYSICALOFFSETY);
        return m;
    }
    bool startDocument(const std::u16string& name) override {
        // Copying unit by unit keeps surrogate pairs whole, since wchar_t is 16 bits on Windows.
        std::wstring title(name.begin(), name.end());
        DOCINFOW info = {};
        info.cbSize = sizeof info;
        info.lpszDocName = title.c_str();
        inDocument = StartDocW(dc, &info) > 0;
        return inDocument;
    }
    bool startPage() override { return StartPage(dc) > 0; }
    bool endPage() override { return EndPage(dc) > 0; }
    bool endDocument() override {
        if (!inDocument)
            return false;
        // Cleared before EndDoc, so that even after a failed end the destructor does not abort and
        // a second call returns false.
        inDocument = false;
        return EndDoc(dc) > 0;
    }
    bool selectFont(const CanvasFont& f) override {
        LOGFONTW lf = {};
        lf.lfHeight = f.height;
        lf.lfWeight = f.weight;
        lf.lfCharSet = f.shiftJisCharset ? SHIFTJIS_CHARSET : DEFAULT_CHARSET;
        lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
        const std::wstring face = wideOf(f.face, CP_UTF8);
        // The field holds LF_FACESIZE units with the null, so a longer face name is cut to fit and
        // still terminated.
        lstrcpynW(lf.lfFaceName, face.c_str(), LF_FACESIZE);
        HFONT made = CreateFontIndirectW(&lf);
        if (made == nullptr)
            return false;
        // The new font replaces the old one in the context before the old one is deleted. Only the
        // first call stores the context's original font; later, what comes back is this object's
        // previous font.
        HGDIOBJ before = SelectObject(dc, made);
        if (oldFont == nullptr)
            oldFont = before;
        if (font != nullptr)
            DeleteObject(font);
        font = made;
        return true;
    }
    CanvasTextMetrics textMetrics() override {
        TEXTMETRICW tm = {};
        GetTextMetricsW(dc, &tm);
        return CanvasTextMetrics{static_cast<int>(tm.tmHeight), static_cast<int>(tm.tmMaxCharWidth)};
    }
    void setTextColor(std::uint32_t rgb) override { SetTextColor(dc, static_cast<COLORREF>(rgb)); }
    void drawText(int x, int y, const std::string& sjis) override {
        const std::wstring text = wideOf(sjis, 932);
        // The length is in UTF-16 units after the conversion, not in Shift_JIS bytes.
        TextOutW(dc, x, y, text.c_str(), static_cast<int>(text.size()));
    }
    void fillEllipse(int l, int t, int r, int b) override { Ellipse(dc, l, t, r, b); }
    void fillRect(int l, int t, int r, int b) override { Rectangle(dc, l, t, r, b); }

private:
    HDC dc;
    HPEN pen;
    HBRUSH brush;
    HGDIOBJ oldPen, oldBrush;
    HGDIOBJ oldFont = nullptr;
    HFONT font = nullptr;
    bool inDocument = false;
};

} // namespace

std::unique_ptr<PrintCanvas> makeDeviceCanvas(std::uintptr_t handle) {
    HDC dc = reinterpret_cast<HDC>(handle);
    return dc != nullptr ? std::unique_ptr<PrintCanvas>(new GdiPrintCanvas(dc)) : nullptr;
}

std::unique_ptr<PrintCanvas> openPrinterCanvas(const std::string& printerName) {
    const std::wstring name = wideOf(printerName, 932);
    HDC dc = CreateDCW(L"WINSPOOL", name.c_str(), nullptr, nullptr);
    return makeDeviceCanvas(reinterpret_cast<std::uintptr_t>(dc));
}

std::string defaultPrinterName() {
    DWORD size = 0;
    // Called without a buffer only to learn the size, which includes the null; it stays 0 when
    // there is no default printer.
    GetDefaultPrinterA(nullptr, &size);
    if (size == 0)
        return std::string();
    std::vector<char> name(size);
    if (!GetDefaultPrinterA(name.data(), &size))
        return std::string();
    return std::string(name.data());
}
