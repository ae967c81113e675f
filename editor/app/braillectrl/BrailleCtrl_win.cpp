/*
 * Runs the braille control's window. The class procedure makes one BrailleCtrl per window and
 * passes messages to it; keys, characters and input-method results change the cell line, either by
 * a direct insert or through the kana reader. After a successful change the window is invalidated
 * and show scrolls, rebuilds the system caret and tells screen readers. Refusals end in a beep
 * instead. The dialog's own BCM messages go to controlMessage.
 */
#include "editor/app/braillectrl/BrailleCtrl.h"

#include "editor/app/braillectrl/BrailleCtrlAcc.h"
#include "editor/braille/BrailleCodes.h"
#include "editor/engine/translation/BrailleAutomaton.h"
#include "editor/model/common/ShiftJisUtil.h"
#include "editor/ui/Program.h"
#include "kbl/base/Buffer.h"

#include <imm.h>
#include <windowsx.h>

#include <string>
#include <vector>

namespace {

bool g_registered = false;
const int kCell = BrailleCellLine::kCellWidth;

// Half-width katakana bytes of a Shift-JIS text become full-width katakana;
// everything else is kept.
std::string fullWidthKana(const char* sjis, unsigned length) {
    std::string text(sjis, length);
    // A one-byte kana grows to two bytes, so the block has twice the input length and 4 to spare:
    // 6 for a single byte.
    KBL::Buffer full(static_cast<unsigned>(text.size()) * 2 + 4);
    unsigned n = halfKanaToKatakana(text.c_str(), &full);
    return std::string(reinterpret_cast<const char*>(full.block), n);
}

} // namespace

// The destroy event goes out while hwnd still names the window. Screen readers may hold the
// accessible object longer than the control lives, so it is disconnected before the control's
// memory goes. The translator belongs to the dialog's side and is only forgotten here.
BrailleCtrl::~BrailleCtrl() {
    if (hwnd)
        NotifyWinEvent(EVENT_OBJECT_DESTROY, hwnd, OBJID_CLIENT, CHILDID_SELF);
    if (acc) {
        acc->disconnect();
        acc = nullptr;
    }
    translator = nullptr;
}

void BrailleCtrl::registerClass() { registerWindowClass(); }

void BrailleCtrl::registerWindowClass() {
    if (g_registered)
        return;
    WNDCLASSA wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = &BrailleCtrl::classWindowProc;
    // Room for the object's pointer at either pointer size.
    wc.cbWndExtra = sizeof(LONG_PTR);
    wc.hInstance = programInstance();
    wc.hIcon = LoadIconA(programInstance(), MAKEINTRESOURCEA(32512));
    wc.hCursor = nullptr;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "BRILLECTRL";
    // A class that already exists counts as registered. After another failure the flag stays false
    // and the next call tries again.
    if (RegisterClassA(&wc) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS)
        g_registered = true;
}

// The object's pointer lives in the window's extra bytes, which Windows starts at zero. Messages
// before WM_CREATE and after WM_DESTROY therefore find no object and get the default handling.
LRESULT CALLBACK BrailleCtrl::classWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    BrailleCtrl* self = reinterpret_cast<BrailleCtrl*>(GetWindowLongPtrA(window, 0));
    if (!self) {
        if (message != WM_CREATE)
            return DefWindowProcA(window, message, wParam, lParam);
        self = new BrailleCtrl;
        SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(self));
        self->hwnd = window;
    }
    if (message == WM_DESTROY) {
        // The slot is emptied before the delete, so that a message arriving during or after it
        // can't reach a dead object.
        SetWindowLongPtrA(window, 0, 0);
        delete self;
        return 0;
    }
    return self->windowProc(message, wParam, lParam);
}

void BrailleCtrl::beep() {
    if (beepOnError)
        MessageBeep(1);
}

// Scrolling comes first because setFocus works out the caret's pixel position from firstVisible.
void BrailleCtrl::show() {
    if (line.scrollToCaret())
        InvalidateRect(hwnd, nullptr, TRUE);
    setFocus();
    NotifyWinEvent(EVENT_OBJECT_SELECTION, hwnd, OBJID_CLIENT, CHILDID_SELF);
}

// Takes the focus and builds the system caret anew. When the focus really moves, SetFocus sends
// WM_SETFOCUS, which enters this method again; the nested call finds the focus already here and
// goes no deeper.
void BrailleCtrl::setFocus() {
    SetFocus(hwnd);
    // Caret 15 with the view at 5 stands at 10 * 18 = 180 pixels.
    int x = static_cast<int>(line.caret - line.firstVisible) * kCell;
    // CreateCaret replaces the old caret, together with its count of HideCaret calls, by a hidden
    // one. The caret is a bar one cell wide in the last two rows of a 24-pixel cell.
    CreateCaret(hwnd, nullptr, kCell, 2);
    SetCaretPos(x, 22);
    if (HIMC context = ImmGetContext(hwnd)) {
        COMPOSITIONFORM form{};
        form.dwStyle = CFS_POINT;
        form.ptCurrentPos.x = x;
        form.ptCurrentPos.y = 2;
        ImmSetCompositionWindow(context, &form);
        LOGFONTA font{};
        if (GetObjectA(GetStockObject(SYSTEM_FIXED_FONT), sizeof font, &font))
            ImmSetCompositionFontA(context, &font);
        // With imeOff set, an input method the user opened is closed again each time the caret is
        // rebuilt.
        if (imeOff && ImmGetOpenStatus(context))
            ImmSetOpenStatus(context, FALSE);
        ImmReleaseContext(hwnd, context);
    }
    ShowCaret(hwnd);
}

// Lets the kana reader work on copies of the cells and the caret, then writes them back. It
// doesn't look at editable, so callers check that first.
void BrailleCtrl::typeCharacters(const char* sjis, unsigned length) {
    KBL::TString<char> cells(line.cells.data(), static_cast<unsigned>(line.cells.size()));
    unsigned caret = line.caret;
    BrailleKanaReader reader;
    bool accepted = reader.typeIntoBraille(readingMode, cells, caret, sjis, length);
    // The copies are taken back even when the reader answers false; that answer only adds the
    // beep.
    line.cells.assign(cells.data() ? cells.data() : "", cells.length());
    // The caret is held to the text's end, since insert and deleteBefore use it as an index
    // without checking it.
    line.caret = caret <= line.cells.size() ? caret : static_cast<unsigned>(line.cells.size());
    if (!accepted)
        beep();
    InvalidateRect(hwnd, nullptr, TRUE);
    show();
}

// Takes one byte at a time. Backspace and space act in both input modes, while other characters
// reach the reader only with six-key input off.
void BrailleCtrl::onChar(unsigned char c) {
    // This test comes first because a second byte can look like a character of its own: 0x83 0x41
    // is one katakana letter, though 0x41 alone is "A".
    if (pendingLeadByte) {
        // The second byte of a double-byte character: the pair is one
        // character for the reader.
        char pair[2] = {static_cast<char>(pendingLeadByte), static_cast<char>(c)};
        pendingLeadByte = 0;
        if (!sixKeyOn) {
            if (line.editable)
                typeCharacters(pair, 2);
            else
                beep();
        }
        return;
    }
    if (c == 8) {
        // HideCaret calls add up. On success show creates a fresh caret; on refusal the old one
        // stays, so ShowCaret must balance the hide.
        HideCaret(hwnd);
        if (line.deleteBefore()) {
            InvalidateRect(hwnd, nullptr, TRUE);
            show();
        } else {
            ShowCaret(hwnd);
            beep();
        }
        return;
    }
    // The space bar is no chord key's job: it types an empty cell directly, without the kana
    // reader.
    if (c == 0x20) {
        HideCaret(hwnd);
        if (line.insert(' ')) {
            InvalidateRect(hwnd, nullptr, TRUE);
            show();
        } else {
            ShowCaret(hwnd);
            beep();
        }
        return;
    }
    if (c < 0x21) {
        beep();
        return;
    }
    // Tested before sixKeyOn, so that with six keys on a double-byte character is swallowed as a
    // pair too.
    if (IsDBCSLeadByteEx(932, c)) {
        pendingLeadByte = c;
        return;
    }
    if (sixKeyOn)
        return;
    if (!line.editable) {
        beep();
        return;
    }
    // The single-byte katakana of code page 932; 0xB1 becomes the two-byte letter before it is
    // read.
    if (c >= 0xA1 && c <= 0xDF) {
        char half = static_cast<char>(c);
        std::string full = fullWidthKana(&half, 1);
        typeCharacters(full.data(), static_cast<unsigned>(full.size()));
    } else {
        char one = static_cast<char>(c);
        typeCharacters(&one, 1);
    }
}

void BrailleCtrl::onImeResult() {
    if (!line.editable) {
        beep();
        return;
    }
    HIMC context = ImmGetContext(hwnd);
    if (!context)
        return;
    // Either the reading of the converted text or the text itself, as input types 15 and 14 chose.
    DWORD kind = readingInput ? GCS_RESULTREADSTR : GCS_RESULTSTR;
    // Without a buffer the call answers the size in bytes; zero or a negative error leaves typed
    // empty.
    LONG size = ImmGetCompositionStringA(context, kind, nullptr, 0);
    std::string typed;
    if (size > 0) {
        std::vector<char> bytes(static_cast<size_t>(size) + 1, 0);
        ImmGetCompositionStringA(context, kind, bytes.data(), size);
        std::string raw(bytes.data(), static_cast<size_t>(size));
        if (readingInput) {
            typed = fullWidthKana(raw.data(), static_cast<unsigned>(raw.size()));
        } else {
            KBL::TString<char> kept;
            normalizeSymbolText(raw.c_str(), kept);
            typed.assign(kept.data() ? kept.data() : "", kept.length());
        }
    }
    // Released before typing, because typeCharacters ends in setFocus, which gets the context
    // again.
    ImmReleaseContext(hwnd, context);
    typeCharacters(typed.data(), static_cast<unsigned>(typed.size()));
}

// Draws from firstVisible on, using the client rectangle stored at the last WM_SIZE. Each dot
// position gets a two-pixel mark, and a set dot a filled ellipse over it.
void BrailleCtrl::paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    FillRect(dc, &clientRect, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
    const int columns[2] = {6, 12};
    for (unsigned i = line.firstVisible; i < line.cells.size(); ++i) {
        int left = static_cast<int>(i - line.firstVisible) * kCell;
        // Cells that are cut by the right edge are still drawn, although visibleCells doesn't
        // count them.
        if (left > clientRect.right)
            break;
        unsigned dots = nabccToDots(line.cells[i]);
        for (int dot = 0; dot < 6; ++dot) {
            // Dots 1-3 in the first column as read, in the second mirrored.
            int column = (dot < 3) == frontView ? 0 : 1;
            int x = left + columns[column];
            // Rows lie at 6, 12 and 18. Dot 4 has index 3, so it goes to the top row, at x 12 in
            // front view and x 6 mirrored.
            int y = 6 * (dot % 3 + 1);
            SetPixel(dc, x, y - 1, RGB(0, 0, 0));
            SetPixel(dc, x, y, RGB(0, 0, 0));
            if (dots & (1u << dot))
                Ellipse(dc, x - 2, y - 4, x + 2, y + 4);
        }
    }
    SelectObject(dc, oldBrush);
    RECT r = clientRect;
    // Drawn last so that the border lies over cells reaching the edge.
    DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT);
    EndPaint(hwnd, &ps);
}

LRESULT BrailleCtrl::controlMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case BCM_SETTEXT:
        // A null lParam empties the text whatever the length says.
        line.setText(reinterpret_cast<const char*>(lParam), static_cast<unsigned>(wParam));
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case BCM_GETTEXT:
        return line.getText(reinterpret_cast<char*>(lParam), static_cast<unsigned>(wParam));
    case BCM_GETLENGTH:
        return static_cast<LRESULT>(line.cells.size());
    case BCM_SETMIRROR:
        // Only stored; the picture changes at the next paint, which BCM_REDRAW can request.
        frontView = wParam == 0;
        return 0;
    case BCM_SETINPUTTYPE:
        sixKey.setLayout(static_cast<int>(wParam));
        // Types 14 and 15 turn six-key input off: 14 takes the input method's text, 15 its
        // reading. Other types are key layouts and leave readingInput as it was.
        sixKeyOn = wParam != 14 && wParam != 15;
        if (!sixKeyOn)
            readingInput = wParam == 15;
        // Drops a chord begun under the previous layout.
        sixKey.clear();
        return 0;
    case BCM_SETREADINGMODE:
        readingMode = static_cast<int>(wParam);
        return 0;
    case BCM_SETTRANSLATOR:
        translator = reinterpret_cast<BrailleTranslator*>(lParam);
        return 0;
    case BCM_SETVALUECASE:
        // Sets the letter case of the accessible description; values besides 0 and 1 change
        // nothing.
        if (wParam == 0 || wParam == 1)
            upperCaseValue = wParam == 1;
        return 0;
    case BCM_REDRAW:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case BCM_SETIMEOFF:
        imeOff = wParam != 0;
        return 0;
    case BCM_SETBEEP:
        beepOnError = wParam != 0;
        return 0;
    case BCM_SETEDITABLE:
        line.editable = wParam != 0;
        return 0;
    case BCM_SETCARET:
        HideCaret(hwnd);
        // A position past the end is refused, so 11 in a text of 10 cells leaves the caret alone
        // and beeps.
        if (line.setCaret(static_cast<unsigned>(wParam))) {
            show();
        } else {
            ShowCaret(hwnd);
            beep();
        }
        return 0;
    }
    return 0;
}

LRESULT BrailleCtrl::windowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE:
        GetClientRect(hwnd, &clientRect);
        line.setWidth(clientRect.right - clientRect.left);
        return 0;
    case WM_SETFOCUS:
        setFocus();
        NotifyWinEvent(EVENT_OBJECT_FOCUS, hwnd, OBJID_CLIENT, CHILDID_SELF);
        return 0;
    case WM_KILLFOCUS:
        HideCaret(hwnd);
        DestroyCaret();
        return 0;
    case WM_PAINT:
        paint();
        return 0;
    case WM_GETOBJECT:
        // The client id is negative, so lParam is cut to 32 bits before comparing. One accessible
        // object is made at the first request and reused afterwards.
        if (static_cast<LONG>(lParam) == OBJID_CLIENT || lParam == 0) {
            if (!acc)
                acc = new BrailleCtrlAcc(this);
            return LresultFromObject(IID_IAccessible, wParam, acc);
        }
        return 0;
    case WM_GETDLGCODE:
        // Without these codes the dialog would take the arrow keys to move between its controls.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN:
        if (wParam == VK_LEFT || wParam == VK_RIGHT) {
            HideCaret(hwnd);
            if (wParam == VK_LEFT ? line.caretLeft() : line.caretRight()) {
                show();
            } else {
                ShowCaret(hwnd);
                beep();
            }
        } else if (wParam == VK_DELETE) {
            // Deleting at the caret doesn't move it, so a repaint is enough.
            if (line.deleteAt())
                InvalidateRect(hwnd, nullptr, TRUE);
            else
                beep();
        } else if (sixKeyOn) {
            // Only collects the key; the cell is typed when the chord ends in WM_KEYUP.
            sixKey.keyDown(static_cast<unsigned>(wParam));
        }
        return 0;
    case WM_KEYUP:
        if (sixKeyOn && sixKey.keyUp(static_cast<unsigned>(wParam))) {
            // The dots are read before clear empties the chord. A chord that gives no cell types
            // nothing and makes no sound.
            char cell = dotsToNabcc(sixKey.chordDots);
            sixKey.clear();
            if (cell) {
                HideCaret(hwnd);
                if (line.insert(cell)) {
                    InvalidateRect(hwnd, nullptr, TRUE);
                    show();
                } else {
                    ShowCaret(hwnd);
                    beep();
                }
            }
        }
        return 0;
    case WM_CHAR:
        onChar(static_cast<unsigned char>(wParam));
        return 0;
    case WM_IME_COMPOSITION:
        // The result isn't passed on, since the default handling would send it again as characters
        // and it would be typed twice.
        if (lParam & GCS_RESULTSTR) {
            onImeResult();
            return 0;
        }
        return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_LBUTTONDOWN:
        SetCapture(hwnd);
        return 0;
    case WM_LBUTTONUP:
        ReleaseCapture();
        HideCaret(hwnd);
        // GET_X_LPARAM keeps the sign that clickAt relies on; read as an unsigned word, -40 would
        // be 65496. A click lands within the shown text, so setFocus is called without scrolling.
        line.clickAt(GET_X_LPARAM(lParam));
        setFocus();
        return 0;
    }
    // Holds as long as the BCM numbers stay consecutive from BCM_SETTEXT to BCM_SETCARET.
    if (message >= BCM_SETTEXT && message <= BCM_SETCARET)
        return controlMessage(message, wParam, lParam);
    return DefWindowProcA(hwnd, message, wParam, lParam);
}
