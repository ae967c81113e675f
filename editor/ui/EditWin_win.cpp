/*
 * Turns window messages into calls on the layer and shows the layer's pages and cursor in pixels.
 * Font and layout sizes are copied into the geometry, which then serves painting, caret placement,
 * hit tests and scrolling, so updateFont and updateLayout must run again when the settings or the
 * document change. The scroll offsets link document and client coordinates: when they change, the
 * caret has to be taken down and placed again. Keys, characters, finished input-method strings and
 * mouse places go to the layer, which does the editing itself.
 */
#include "editor/ui/EditWin.h"

#include "editor/ui/EditWinInput.h"

#include <imm.h>
#include <windowsx.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Code page 932 is named outright, so the face name converts the same way under any system locale.
// The length is passed in, so no terminator is counted, and a failed conversion gives an empty
// name.
std::wstring wideFace(const std::string& sjis) {
    if (sjis.empty())
        return std::wstring();
    int n = MultiByteToWideChar(932, 0, sjis.data(), static_cast<int>(sjis.size()), nullptr, 0);
    std::wstring w(static_cast<size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0)
        MultiByteToWideChar(932, 0, sjis.data(), static_cast<int>(sjis.size()), &w[0], n);
    return w;
}

} // namespace

EditWin::EditWin(EditWinLayer* layer, HWND ownerWindow) : data(layer), owner(ownerWindow) {}

EditWin::~EditWin() {
    clearDragAnchor();
    if (textFont)
        DeleteObject(textFont);
}

void EditWin::onCreated() {
    // The font comes first because updateLayout derives the page margins from the measured
    // charHeight. Measuring uses the window's device context, so it has to wait until the window
    // exists.
    updateFont();
    updateLayout();
    // The composition string is drawn in the text font.
    if (HIMC imc = ImmGetContext(hwnd)) {
        LOGFONTW lf{};
        if (textFont && GetObjectW(textFont, sizeof lf, &lf))
            ImmSetCompositionFontW(imc, &lf);
        ImmReleaseContext(hwnd, imc);
    }
}

void EditWin::updateFont() {
    const EditWinLayer::Settings s = data->settings();
    HDC screen = GetDC(nullptr);
    // A negative height asks for the character height without internal leading. At 96 dpi, 14
    // points give 14 * 96 / 72, rounded to -19.
    const int height = -MulDiv(s.textFontPoint, GetDeviceCaps(screen, LOGPIXELSY), 72);
    ReleaseDC(nullptr, screen);
    if (textFont)
        DeleteObject(textFont);
    const std::wstring face = wideFace(s.textFontName);
    textFont = CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_DONTCARE, face.c_str());
    HDC dc = GetDC(hwnd);
    // Measures the font that paint will select, with the same stock fallback. The old object goes
    // back before the context is released, so textFont is not left selected and can be deleted
    // later.
    HGDIOBJ old = SelectObject(dc, textFont ? static_cast<HGDIOBJ>(textFont) : GetStockObject(SYSTEM_FIXED_FONT));
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    // Held at 1 or more, so columns and lines keep a size to step by even if the metrics stay
    // zero.
    geo.charWidth = std::max(1, static_cast<int>(tm.tmAveCharWidth));
    geo.gutterCharWidth = geo.charWidth;
    geo.charHeight = std::max(1, static_cast<int>(tm.tmHeight));
    geo.rowHeight = geo.charHeight;
}

void EditWin::updateLayout() {
    geo.columnsPerLine = data->columnsPerLine();
    geo.linesPerPage = data->linesPerPage();
    geo.pageCount = data->pageCount();
    geo.mirrored = data->layer() == 2 && data->settings().concaveBraille;
    // One line's height of space above and below the page's lines. It depends on charHeight, so a
    // new font needs this method again.
    geo.pageTopMargin = geo.pageBottomMargin = geo.lineGap + geo.charHeight;
}

int EditWin::lineTop(const EditWinLayer::Place& at) const { return geo.lineTop(at.page, at.slot); }

void EditWin::invalidate() {
    if (hwnd)
        InvalidateRect(hwnd, nullptr, TRUE);
}

// Also puts the caret back after scrolling. A selection is repainted instead, since placeCaret
// creates no caret while there is one.
void EditWin::setFocus() {
    const EditWinLayer::Place cursor = data->cursorPlace(false);
    if (!cursor.isSet())
        return;
    if (data->hasSelection())
        invalidate();
    if (active)
        placeCaret();
}

void EditWin::onFocusLost() {
    if (data->hasSelection())
        invalidate();
    else if (active)
        destroyCaret();
}

void EditWin::destroyCaret() {
    HideCaret(hwnd);
    DestroyCaret();
    caretAt = POINT{-1, -1};
}

void EditWin::placeCaret() {
    if (data->hasSelection())
        return;
    const EditWinLayer::Place cursor = data->cursorPlace(false);
    if (!cursor.isSet())
        return;
    // The document position less the scroll offsets gives client coordinates. With a charWidth of
    // 8, a gutter of 104 and no scrolling, column 2 lands at 2 * 8 + 104 = 120.
    const int y = lineTop(cursor) - scrollTop + textOffset();
    const int column = geo.mirrored ? geo.columnsPerLine - cursor.column - 1 : cursor.column;
    const int x = column * geo.charWidth - scrollLeft + geo.gutterWidth();
    showCaretAt(x, y);
}

void EditWin::showCaretAt(int x, int y) {
    const EditWinLayer::Settings s = data->settings();
    int width = 2;
    // A block caret covers the character: at a charWidth of 8 it is 16 wide on a double-byte
    // character and 8 otherwise.
    if (s.blockCursor)
        width = geo.charWidth * (!data->hasSelection() && data->cursorOnDoubleByte() ? 2 : 1);
    // CreateCaret replaces the previous caret and the new one starts hidden, so it is shown only
    // once it has its position.
    CreateCaret(hwnd, nullptr, width, geo.charHeight);
    SetCaretPos(x, y);
    ShowCaret(hwnd);
    caretAt = POINT{x, y};
    if (HIMC imc = ImmGetContext(hwnd)) {
        COMPOSITIONFORM form{};
        form.dwStyle = CFS_POINT;
        form.ptCurrentPos = POINT{x, y};
        ImmSetCompositionWindow(imc, &form);
        LOGFONTW lf{};
        if (textFont && GetObjectW(textFont, sizeof lf, &lf))
            ImmSetCompositionFontW(imc, &lf);
        // This runs each time the caret is placed, so an input method opened in the braille layer
        // is closed again at the next placement while the setting is on.
        if (data->layer() == 2 && s.disableImeInBrailleLayer && ImmGetOpenStatus(imc))
            ImmSetOpenStatus(imc, FALSE);
        ImmReleaseContext(hwnd, imc);
    }
}

void EditWin::scrollToCursor() {
    // With a selection the view follows its end, otherwise the cursor. Only the offsets change
    // here; the scroll bars and the caret are left to the caller, as in revealCursor.
    EditWinLayer::Place target = data->cursorPlace(data->hasSelection());
    if (!target.isSet())
        return;
    RECT r{};
    GetClientRect(hwnd, &r);
    scrollTop = geo.followY(scrollTop, lineTop(target), r.bottom - r.top);
    scrollLeft = geo.followX(scrollLeft, target.column, r.right - r.left);
}

void EditWin::revealCursor() {
    if (!data->cursorPlace(false).isSet())
        return;
    // The order matters: the old caret goes, the offsets move, the bars take the new offsets, and
    // setFocus then places the caret from them. Placed earlier, the caret would stand at the old
    // scroll position.
    onFocusLost();
    scrollToCursor();
    updateScrollBars();
    setFocus();
}

void EditWin::updateScrollBars() {
    RECT r{};
    GetClientRect(hwnd, &r);
    const int h = r.bottom - r.top, w = r.right - r.left;
    const int H = geo.documentHeight(), W = geo.contentWidth();
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    // The bar also stays while the view is scrolled, even if the document would now fit, so there
    // is a way back to the top.
    if (scrollTop != 0 || h <= H) {
        si.nMin = 0;
        // Windows lets the position reach nMax - nPage + 1. With a document of 888, a block of 444
        // and a client height of 500, nMax is 832 and the last position 389, just past the 388
        // that shows the document's end.
        si.nMax = H + geo.pageBlock() - h;
        si.nPage = static_cast<UINT>(geo.pageBlock());
        si.nPos = scrollTop;
        SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
        ShowScrollBar(hwnd, SB_VERT, TRUE);
    } else {
        ShowScrollBar(hwnd, SB_VERT, FALSE);
    }
    if (scrollLeft == 0 && w > W) {
        ShowScrollBar(hwnd, SB_HORZ, FALSE);
    } else {
        si.nMin = 0;
        si.nMax = W;
        si.nPage = static_cast<UINT>(w > 0 ? w : 0);
        si.nPos = scrollLeft;
        SetScrollInfo(hwnd, SB_HORZ, &si, TRUE);
        ShowScrollBar(hwnd, SB_HORZ, TRUE);
    }
}

void EditWin::scrollVertically(int position) {
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_POS;
    si.nPos = position;
    // Windows holds the position within the bar's range, and reading it back gives the held value.
    // Callers may therefore pass a position below zero or past the end.
    SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
    si.fMask = SIF_POS;
    GetScrollInfo(hwnd, SB_VERT, &si);
    scrollTop = si.nPos;
    invalidate();
    onFocusLost();
    setFocus();
}

void EditWin::onVScroll(int request) {
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    // SIF_ALL brings the 32-bit track position; the scroll message itself carries only 16 bits,
    // too few for a long document.
    si.fMask = SIF_ALL;
    GetScrollInfo(hwnd, SB_VERT, &si);
    int pos = si.nPos;
    switch (request) {
    case SB_LINEUP: pos -= geo.lineHeight(); break;
    case SB_LINEDOWN: pos += geo.lineHeight(); break;
    case SB_PAGEUP: pos -= static_cast<int>(si.nPage); break;
    case SB_PAGEDOWN: pos += static_cast<int>(si.nPage); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: pos = si.nTrackPos; break;
    case SB_TOP: pos = si.nMin; break;
    case SB_BOTTOM: pos = si.nMax; break;
    default: return;
    }
    scrollVertically(pos);
}

void EditWin::onHScroll(int request) {
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    GetScrollInfo(hwnd, SB_HORZ, &si);
    int pos = si.nPos;
    switch (request) {
    case SB_LINELEFT: pos -= geo.charWidth; break;
    case SB_LINERIGHT: pos += geo.charWidth; break;
    case SB_PAGELEFT: pos -= static_cast<int>(si.nPage); break;
    case SB_PAGERIGHT: pos += static_cast<int>(si.nPage); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: pos = si.nTrackPos; break;
    case SB_LEFT: pos = si.nMin; break;
    case SB_RIGHT: pos = si.nMax; break;
    default: return;
    }
    si.fMask = SIF_POS;
    si.nPos = pos;
    SetScrollInfo(hwnd, SB_HORZ, &si, TRUE);
    GetScrollInfo(hwnd, SB_HORZ, &si);
    const int old = scrollLeft;
    scrollLeft = si.nPos;
    // Moves the pixels already drawn: scrolling from 0 to 8 shifts them by -8. UpdateWindow then
    // paints the uncovered strip before the caret is placed again.
    ScrollWindow(hwnd, old - scrollLeft, 0, nullptr, nullptr);
    UpdateWindow(hwnd);
    onFocusLost();
    setFocus();
}

EditWinLayer::Place EditWin::hitTest(int x, int y) const {
    EditWinLayer::Place at;
    if (geo.pageCount <= 0)
        return at;
    int page = geo.hitPage(y, scrollTop);
    const int docY = scrollTop + y;
    int slot;
    if (page >= geo.pageCount) {
        // Below the last page: the last page's last line.
        page = geo.pageCount - 1;
        // The full page height lies below the bottom of the last slot, so the walk does not stop
        // early and ends on the last occupied one.
        slot = geo.hitSlot(geo.pageHeight(), data->occupiedSlots(page));
    } else {
        slot = geo.hitSlot(docY - page * geo.pageBlock(), data->occupiedSlots(page));
    }
    // A page without lines leaves the place unset, which onMouseDrag ignores.
    if (slot < 0)
        return at;
    at.page = page + 1;
    at.slot = slot;
    at.column = geo.hitColumn(x, scrollLeft);
    return at;
}

void EditWin::onMouseDrag(int x, int y) {
    if (!dragAnchor.isSet())
        return;
    const EditWinLayer::Place at = hitTest(x, y);
    if (!at.isSet())
        return;
    data->selectBetween(dragAnchor, at);
}

bool EditWin::onImeComposition(LPARAM lParam) {
    if (!(lParam & GCS_RESULTSTR))
        return false;
    HIMC imc = ImmGetContext(hwnd);
    if (!imc)
        return false;
    // A negative length is the input method's error code: no string.
    const long length = EditWinGeometry::compositionLength(ImmGetCompositionStringW(imc, GCS_RESULTSTR, nullptr, 0));
    // The reported length is in bytes, so 8 bytes make 4 UTF-16 units.
    std::u16string text(static_cast<size_t>(length) / sizeof(wchar_t), u'\0');
    if (!text.empty())
        ImmGetCompositionStringW(imc, GCS_RESULTSTR, &text[0], static_cast<DWORD>(text.size() * sizeof(wchar_t)));
    ImmReleaseContext(hwnd, imc);
    return data->imeResult(EditWinInput::editorBytes(text));
}

LRESULT EditWin::command(UINT code, WPARAM wParam, LPARAM lParam) {
    (void)code, (void)lParam;
    // Only the low byte of the layer's answer is passed back.
    return static_cast<LRESULT>(data->command(LOWORD(wParam)) & 0xFF);
}

void EditWin::paint(HDC dc) {
    // Plain text of every visible line; the full layer drawing replaces it.
    RECT r{};
    GetClientRect(hwnd, &r);
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    if (geo.pageCount <= 0)
        return;
    HGDIOBJ old = SelectObject(dc, textFont ? static_cast<HGDIOBJ>(textFont) : GetStockObject(SYSTEM_FIXED_FONT));
    SetBkMode(dc, TRANSPARENT);
    const int first = std::max(0, geo.hitPage(0, scrollTop));
    // hitPage knows no last page, so a view reaching below the document is cut to the pages that
    // exist.
    const int last = std::min(geo.pageCount - 1, geo.hitPage(r.bottom, scrollTop));
    for (int page = first; page <= last; ++page) {
        const std::vector<bool> occupied = data->occupiedSlots(page);
        for (int slot = 0; slot < static_cast<int>(occupied.size()); ++slot) {
            if (!occupied[static_cast<size_t>(slot)])
                continue;
            const std::string text = data->slotText(page, slot);
            const int y = geo.lineTop(page + 1, slot) - scrollTop + textOffset();
            // A line partly inside the client area is still drawn; only those wholly above or
            // below are skipped.
            if (y + geo.lineHeight() < 0 || y > r.bottom)
                continue;
            const int x = geo.gutterWidth() - scrollLeft;
            // The slot's bytes are Shift_JIS, which the A call reads by the charset of the
            // selected font.
            TextOutA(dc, x, y, text.data(), static_cast<int>(text.size()));
        }
    }
    // The context gets its old font back, so updateFont can later delete textFont.
    SelectObject(dc, old);
}

LRESULT EditWin::windowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE:
        updateScrollBars();
        return 0;
    case WM_SETFOCUS:
        setFocus();
        return 0;
    case WM_KILLFOCUS:
        onFocusLost();
        return 0;
    case WM_KEYDOWN:
        data->keyDown(static_cast<unsigned>(wParam));
        return 0;
    case WM_KEYUP:
        data->keyUp(static_cast<unsigned>(wParam));
        return 0;
    case WM_CHAR:
        // A double-byte character arrives at the layer as two calls, lead byte first.
        for (char byte : EditWinInput::editorBytes(static_cast<char16_t>(wParam)))
            data->inputChar(static_cast<unsigned char>(byte));
        return 0;
    case WM_IME_COMPOSITION:
        // When the layer refuses the string, or there is no result yet, the message goes on to the
        // base handler.
        if (onImeComposition(lParam))
            return 0;
        break;
    case WM_VSCROLL:
        onVScroll(LOWORD(wParam));
        return 0;
    case WM_HSCROLL:
        onHScroll(LOWORD(wParam));
        return 0;
    case WM_MOUSEWHEEL: {
        const int keys = GET_KEYSTATE_WPARAM(wParam);
        const int lines = EditWinGeometry::wheelLines(GET_WHEEL_DELTA_WPARAM(wParam), (keys & MK_SHIFT) != 0,
                                                      (keys & (MK_CONTROL | MK_MBUTTON)) != 0);
        // Turning the wheel away from the user gives positive lines and so a smaller offset; a
        // delta of -120 without keys moves one line down.
        scrollVertically(scrollTop - lines * geo.lineHeight());
        return 0;
    }
    case WM_LBUTTONDOWN: {
        // With the capture, moves and the release still arrive when the pointer leaves the window.
        SetCapture(hwnd);
        // Positions are signed: a drag may leave the window to the left or above.
        const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
        // With Shift the anchor is the present cursor, so the release selects from there to the
        // clicked place.
        if (wParam & MK_SHIFT)
            dragAnchor = data->cursorPlace(false);
        else
            dragAnchor = hitTest(x, y);
        return 0;
    }
    case WM_MOUSEMOVE:
        // The test is for equality: with Shift, Ctrl or another button also down, moves are
        // ignored and the selection is settled on release.
        if (wParam == MK_LBUTTON)
            onMouseDrag(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_LBUTTONUP:
        ReleaseCapture();
        active = true;
        // A plain click ends here too: anchor and release give the same place, which selectBetween
        // turns into a cursor. The anchor is cleared only afterwards, because onMouseDrag does
        // nothing without one.
        onMouseDrag(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        clearDragAnchor();
        return 0;
    }
    // Goes straight to Panel's handler, so Splitter's own windowProc is not run for this window.
    return Panel::windowProc(message, wParam, lParam);
}
