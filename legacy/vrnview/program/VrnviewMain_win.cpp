// The braille file viewer: a frame with two MDI children, the braille of a
// file and its reading, each page and line reachable. One thread; the
// LD3 converter is waited for on it.

#include "legacy/vrn/core/ChildProcess.h"
#include "legacy/vrnview/core/ViewerDocument.h"

#include <windows.h>
#include <commdlg.h>
#include <richedit.h>

#include <string>

using namespace legacy;

namespace {

const char kFrameClass[] = "VRNVIEW";
const char kChildClass[] = "VRNVIEW CHILD";
// Control ids in the view dialog. kEnglish also travels as the wParam of the WM_USER message that
// the dialog posts to the frame.
enum { kText = 105, kPage = 101, kLine = 102, kEnglish = 134 };

HINSTANCE instance;
HWND frame, mdiClient;
// An entry is null until the child is created and again after it is destroyed; showFile then
// creates a new one.
HWND views[2];    // the braille child, the kana child
HWND dialogs[2];  // their view dialogs
HMODULE richEdit;
std::string installFolder, workFolder, processId;
// The name the user chose, the path actually loaded, and the copy to be deleted. The first two
// differ for an LD3 file, which is shown through its conversion.
std::string fileName, shownPath, temporaryCopy;
int fileType = 0;
bool brailleFont = false;
bool englishMode = false;
ViewerDocument document;

// Anything but the kana child counts as the braille one, so callers check the handle first where
// that matters.
int viewOf(HWND child) { return child == views[1] ? 1 : 0; }

std::string readRegistry(HKEY key, const char* name) {
    char buffer[261] = {};
    // One byte less than the buffer holds, so a value stored without its terminator still ends in
    // a zero. Values of another type than REG_SZ count as absent.
    DWORD size = 260, type = 0;
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS ||
        type != REG_SZ)
        return std::string();
    buffer[260] = 0;
    return buffer;
}

std::string shortForm(const std::string& path) {
    char buffer[MAX_PATH];
    DWORD n = GetShortPathNameA(path.c_str(), buffer, MAX_PATH);
    // The call returns 0 for a path that does not exist and the needed size when the buffer is too
    // small. In both cases the path is kept as given.
    return n > 0 && n < MAX_PATH ? std::string(buffer, n) : path;
}

// An empty folder stays empty, so a name appended to it is relative to the current directory and
// not to the root.
std::string withSeparator(std::string folder) {
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/')
        folder += '\\';
    return folder;
}

void readFolders() {
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Zarm\\Vorel", 0, KEY_READ, &key) == ERROR_SUCCESS) {
        installFolder = shortForm(readRegistry(key, "instdir"));
        std::string tmp = readRegistry(key, "tmpdir");
        // Without a tmpdir value the work folder stays empty, and prepareFile then works in the
        // current directory.
        workFolder = tmp.empty() ? std::string() : shortForm(withSeparator(tmp) + "Work");
        RegCloseKey(key);
    } else {
        // Without the registry key the converter is looked for in the current directory.
        char current[MAX_PATH];
        GetCurrentDirectoryA(MAX_PATH, current);
        installFolder = current;
    }
}

int CALLBACK fontFound(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    // Returning 0 stops the enumeration; one match is enough to know that the font exists.
    return 0;
}

bool fontInstalled(const char* face) {
    bool found = false;
    HDC dc = GetDC(nullptr);
    EnumFontFamiliesA(dc, face, fontFound, reinterpret_cast<LPARAM>(&found));
    ReleaseDC(nullptr, dc);
    return found;
}

// Deletes the working copy of an LD3 file. Clearing the name makes a second call do nothing, which
// matters because closing by command 119 leads here twice.
void releaseFile() {
    if (!temporaryCopy.empty())
        DeleteFileA(temporaryCopy.c_str());
    temporaryCopy.clear();
}

// The path shown for a file: an LD3 file through its LD2 conversion by
// the converter program; empty when it cannot be shown.
std::string prepareFile(const std::string& name) {
    // Set even when the file is then refused; showFile passes it on to load, which picks the
    // reader and label by it.
    fileType = viewerTypeForName(name);
    if (!fileType)
        return std::string();
    if (fileType != ViewLd)
        return name;
    std::string work = withSeparator(workFolder);
    // The process id keeps two running viewers from using the same copy. Process 1234 works with
    // \"$ld1234.ld\" and expects \"$ld1234.ble\".
    std::string copy = work + "$ld" + processId + ".ld";
    // FALSE lets the copy replace one left by an earlier run with the same process id.
    if (!CopyFileA(name.c_str(), copy.c_str(), FALSE))
        return std::string();
    // The converter takes the whole rest of its command line as the path.
    int code = runChildWithTail(withSeparator(installFolder) + "ldcnv32.exe", copy);
    if (code != 0) {
        // The copy is not yet noted in temporaryCopy, so releaseFile would not find it; it has to
        // be deleted here.
        DeleteFileA(copy.c_str());
        return std::string();
    }
    temporaryCopy = copy;
    // The path where the converter's result is expected. If nothing was written there, load fails
    // and the views are left alone.
    return work + "$ld" + processId + ".ble";
}

void fillView(int v) {
    HWND text = GetDlgItem(dialogs[v], kText);
    // A negative height asks for the height of the characters themselves, without the font's
    // internal leading.
    HFONT font = CreateFontA(v == 0 ? -21 : -16, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0,
                             FIXED_PITCH, v == 0 && brailleFont ? "Vorel Braille Font" : "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e");
    SendMessageA(text, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    // The braille text already fits the font chosen: load wrote plain cells when the braille font
    // exists and two-byte characters when it does not.
    SetWindowTextA(text, (v == 0 ? document.brailleText() : document.kanaText()).c_str());
    SendMessageA(text, EM_SETSEL, 0, 0);
    // A rich edit control reports no caret movement unless this mask asks for it; without it the
    // page and line fields would stay still.
    SendMessageA(text, EM_SETEVENTMASK, 0, ENM_SELCHANGE);
}

void showPosition(int v);

void placeControls(HWND dialog) {
    RECT r;
    GetClientRect(dialog, &r);
    HWND text = GetDlgItem(dialog, kText);
    RECT t;
    GetWindowRect(text, &t);
    // GetWindowRect gives screen coordinates, while MoveWindow needs them relative to the dialog.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&t), 2);
    // The text keeps its top edge and fills the rest with a small margin. With the top at 30 and a
    // client height of 300 it becomes 268 high; a dialog too small for it gives 0, not a negative
    // height.
    MoveWindow(text, 1, t.top, r.right - 2, r.bottom - t.top - 2 > 0 ? r.bottom - t.top - 2 : 0, TRUE);
}

// Goes from caret to line index and from there to page and line. The index is used because the
// tables' offsets are bytes, which the control need not count alike. It depends on the control
// showing one row for each line of the file.
void showPosition(int v) {
    HWND text = GetDlgItem(dialogs[v], kText);
    CHARRANGE range;
    SendMessageA(text, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
    LRESULT index = SendMessageA(text, EM_EXLINEFROMCHAR, 0, range.cpMin);
    int page = 1, line = 1;
    document.tables().positionOfLine(static_cast<size_t>(index), &page, &line);
    SetDlgItemInt(dialogs[v], kPage, static_cast<UINT>(page), FALSE);
    SetDlgItemInt(dialogs[v], kLine, static_cast<UINT>(line), FALSE);
}

INT_PTR CALLBACK viewDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_SIZE:
        placeControls(dialog);
        return TRUE;
    case WM_NOTIFY: {
        const NMHDR* h = reinterpret_cast<const NMHDR*>(lParam);
        // Comes on each caret or selection change in the text, whether by the user or by follow.
        if (h->idFrom == kText && h->code == EN_SELCHANGE)
            showPosition(dialog == dialogs[1] ? 1 : 0);
        return TRUE;
    }
    case WM_COMMAND:
        // Posted, not called, so the button finishes its own message before the file is read
        // again.
        if (LOWORD(wParam) == kEnglish)
            PostMessageA(frame, WM_USER, kEnglish, 0);
        return TRUE;
    }
    return FALSE;
}

LRESULT CALLBACK childProc(HWND child, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        HWND dialog = CreateDialogParamA(instance, "DIAG_VIEW", child, viewDialogProc, 0);
        // The dialog handle is kept with the window itself, because views and dialogs are filled
        // only after the creating call has returned.
        SetWindowLongPtrA(child, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(dialog));
        break;
    }
    case WM_SIZE: {
        HWND dialog = reinterpret_cast<HWND>(GetWindowLongPtrA(child, GWLP_USERDATA));
        // Still null when the dialog could not be created.
        if (dialog)
            MoveWindow(dialog, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        break;
    }
    case WM_MDIACTIVATE:
        // Both the child losing activation and the one gaining it get this message; lParam names
        // the one gaining it, and only that one sets the menu.
        if (reinterpret_cast<HWND>(lParam) == child) {
            HMENU menu = GetMenu(frame);
            bool braille = child == views[0];
            EnableMenuItem(menu, 207, braille ? MF_ENABLED : MF_GRAYED);
            EnableMenuItem(menu, 206, braille ? MF_GRAYED : MF_ENABLED);
        }
        break;
    case WM_DESTROY:
        // Clearing the entry makes the next showFile create the child again instead of setting the
        // title of a window that is gone.
        views[viewOf(child)] = nullptr;
        break;
    }
    // Every case breaks to this call, as the MDI default handling needs to see sizing and
    // activation too.
    return DefMDIChildProcA(child, message, wParam, lParam);
}

HWND createChild(const std::string& title, int width) {
    MDICREATESTRUCTA mc = {};
    mc.szClass = kChildClass;
    mc.szTitle = title.c_str();
    mc.hOwner = instance;
    mc.x = CW_USEDEFAULT;
    mc.y = CW_USEDEFAULT;
    mc.cx = width;
    mc.cy = 16 * 16;
    mc.style = WS_VISIBLE | WS_CHILD | WS_CAPTION | WS_THICKFRAME;
    // The client creates the child before SendMessage returns, so WM_CREATE has run and the dialog
    // handle can be read straight away.
    return reinterpret_cast<HWND>(SendMessageA(mdiClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mc)));
}

void showFile() {
    std::string path = prepareFile(fileName);
    // A file that cannot be shown ends here, before any window is created or retitled.
    if (path.empty() || !document.load(path, fileType, brailleFont, englishMode))
        return;
    shownPath = path;
    // The width follows the file's line length up to 42 cells, and 42 is also used when the header
    // gives none. A line of 32 cells makes 16 × 38 = 608 pixels.
    int chars = document.charsPerLine() > 42 || document.charsPerLine() <= 0 ? 42 : document.charsPerLine();
    int width = 2 * 8 * (chars + 6);
    const std::string titles[2] = {"\x93\x5f\x8e\x9a\x95\x5c\x8e\xa6 " + fileName,
                                   "\x82\xa9\x82\xc8\x95\x5c\x8e\xa6 " + fileName};
    for (int v = 0; v < 2; ++v) {
        // Existing children are reused for the next file, so only a closed one is created again.
        if (!views[v])
            views[v] = createChild(titles[v], width);
        else
            SetWindowTextA(views[v], titles[v].c_str());
        dialogs[v] = reinterpret_cast<HWND>(GetWindowLongPtrA(views[v], GWLP_USERDATA));
        // The English switch changes only the reading, so the braille view does not offer it.
        if (v == 0)
            ShowWindow(GetDlgItem(dialogs[v], kEnglish), SW_HIDE);
        fillView(v);
        showPosition(v);
    }
    SendMessageA(mdiClient, WM_MDITILE, MDITILE_VERTICAL, 0);
}

// Null when no child is active; callers must check before they send anything.
HWND activeText() {
    HWND child = reinterpret_cast<HWND>(SendMessageA(mdiClient, WM_MDIGETACTIVE, 0, 0));
    if (!child || (child != views[0] && child != views[1]))
        return nullptr;
    return GetDlgItem(dialogs[viewOf(child)], kText);
}

// The other view moved to the line of the active one.
void follow(int from) {
    HWND source = GetDlgItem(dialogs[from], kText);
    HWND target = GetDlgItem(dialogs[1 - from], kText);
    CHARRANGE range;
    SendMessageA(source, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
    // Both texts hold the same lines in the same order, so a line index from one control is valid
    // in the other. Character offsets are not, as the kana lines have other lengths.
    LRESULT line = SendMessageA(source, EM_EXLINEFROMCHAR, 0, range.cpMin);
    LRESULT at = SendMessageA(target, EM_LINEINDEX, static_cast<WPARAM>(line), 0);
    SendMessageA(target, EM_SETSEL, static_cast<WPARAM>(at), at);
    SendMessageA(target, EM_SCROLLCARET, 0, 0);
}

void onCommand(int id) {
    // May be null, for instance before a file is opened, so each case that uses it checks it.
    HWND text = activeText();
    switch (id) {
    case 111: {
        char name[MAX_PATH] = {};
        OPENFILENAMEA of = {};
        of.lStructSize = sizeof of;
        of.hwndOwner = frame;
        // Pairs of label and pattern separated by zero bytes. The list must end in two of them,
        // and the literal's own terminator supplies the second.
        of.lpstrFilter = "BES \xcc\xa7\xb2\xd9 {*.bes}\0*.bes\0All \xcc\xa7\xb2\xd9 {*.*}\0*.*\0";
        of.lpstrFile = name;
        of.nMaxFile = MAX_PATH;
        of.lpstrTitle = "VRNVIEW \x93\xfc\x97\xcd\xcc\xa7\xb2\xd9\x91\x49\x91\xf0";
        of.lpstrDefExt = "bes";
        of.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
        if (GetOpenFileNameA(&of)) {
            // The old copy must go before showFile, which may create a new one under the very same
            // name; released afterwards, the new one would be deleted.
            releaseFile();
            fileName = name;
            showFile();
        }
        break;
    }
    case 122:
        englishMode = !englishMode;
        CheckMenuItem(GetMenu(frame), 122, englishMode ? MF_CHECKED : MF_UNCHECKED);
        // Loads shownPath, not fileName, so an LD3 file is not converted a second time. Only the
        // kana view is filled again, because the braille text does not depend on the mode.
        if (!fileName.empty() && document.load(shownPath, fileType, brailleFont, englishMode))
            fillView(1);
        break;
    case 119:
        releaseFile();
        if (richEdit)
            FreeLibrary(richEdit);
        richEdit = nullptr;
        // Leads to WM_DESTROY in frameProc, which posts the quit message that ends the loop in
        // WinMain.
        DestroyWindow(frame);
        break;
    case 123:
        SendMessageA(mdiClient, WM_MDICASCADE, 0, 0);
        break;
    case 124:
        SendMessageA(mdiClient, WM_MDITILE, MDITILE_HORIZONTAL, 0);
        break;
    case 125:
        SendMessageA(mdiClient, WM_MDITILE, MDITILE_VERTICAL, 0);
        break;
    case 116:
        if (text)
            SetFocus(text);
        break;
    case 127:
    case 129:
        if (text) {
            // 127 goes to the start of the text and 129 to its end; equal start and end place the
            // caret without selecting anything.
            LPARAM end = id == 127 ? 0 : GetWindowTextLengthA(text);
            SendMessageA(text, EM_SETSEL, static_cast<WPARAM>(end), end);
            SendMessageA(text, EM_SCROLLCARET, 0, 0);
            SetFocus(text);
        }
        break;
    // With the kana view active, its caret moves to the line that holds the caret in the braille
    // view.
    case 206:
        if (text && text == GetDlgItem(dialogs[1], kText))
            follow(0);
        break;
    // The reverse of 206: the braille view is active and moves to the line of the kana view.
    case 207:
        if (text && text == GetDlgItem(dialogs[0], kText))
            follow(1);
        break;
    }
}

LRESULT CALLBACK frameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        CLIENTCREATESTRUCT cc = {};
        // The second popup of the menu bar is where the MDI client lists its open children.
        cc.hWindowMenu = GetSubMenu(GetMenu(window), 1);
        // Children get ids from 1000 up, which keeps them clear of the command numbers handled in
        // onCommand.
        cc.idFirstChild = 1000;
        mdiClient = CreateWindowExA(WS_EX_CLIENTEDGE, "MDICLIENT", nullptr,
                                    WS_CHILD | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL | WS_VISIBLE, 0, 0, 0, 0,
                                    window, nullptr, instance, &cc);
        return 0;
    }
    case WM_COMMAND:
        onCommand(LOWORD(wParam));
        // Breaks on to DefFrameProcA, which has to see the command as well to activate a child
        // picked from the window list.
        break;
    case WM_USER:
        // Posted by WinMain for the file named on the command line.
        if (wParam == 111)
            showFile();
        else if (wParam == kEnglish)
            onCommand(122);
        return 0;
    case WM_DESTROY:
        // Covers closing the window directly, where command 119 has not released the copy.
        releaseFile();
        PostQuitMessage(0);
        return 0;
    }
    // Besides the usual defaults this keeps the MDI client as large as the frame's client area,
    // which is why it was created with size 0.
    return DefFrameProcA(window, mdiClient, message, wParam, lParam);
}

std::string commandLineFile() {
    std::string line = GetCommandLineA();
    // After the program's own name.
    size_t i = 0;
    // A quoted program name ends at its closing quote, or at the end of the line when there is
    // none; an unquoted one ends at the first space.
    if (!line.empty() && line[0] == '"')
        i = line.find('"', 1) == std::string::npos ? line.size() : line.find('"', 1) + 1;
    else
        while (i < line.size() && line[i] != ' ')
            ++i;
    while (i < line.size() && line[i] == ' ')
        ++i;
    // An unquoted file name runs to the end of the line, spaces included.
    std::string name = line.substr(i);
    if (!name.empty() && name[0] == '"') {
        size_t close = name.find('"', 1);
        // For \"C:\\a b.bes\" in quotes only the part between them is taken. Without a closing
        // quote everything after the first one is.
        name = name.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    }
    return name;
}

} // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int show) {
    instance = hInstance;
    processId = std::to_string(GetCurrentProcessId());
    readFolders();
    fileName = commandLineFile();
    // Loading the library registers the rich edit window class, so it has to happen before a view
    // dialog is created.
    richEdit = LoadLibraryA("riched32.dll");
    WNDCLASSA wc = {};
    wc.lpfnWndProc = frameProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconA(instance, "VOREL");
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
    wc.lpszMenuName = "BRWVIEWMENU";
    wc.lpszClassName = kFrameClass;
    if (!RegisterClassA(&wc))
        return 0;
    WNDCLASSA cc = {};
    cc.lpfnWndProc = childProc;
    cc.hInstance = instance;
    cc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    cc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    cc.lpszClassName = kChildClass;
    if (!RegisterClassA(&cc))
        return 0;
    frame = CreateWindowA(kFrameClass, "VRNVIEW", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 640, 400, nullptr,
                          nullptr, instance, nullptr);
    if (!frame)
        return 0;
    RECT r = {0, 0, 640, 400};
    // CreateWindowA takes the outer size. This works out how large the window must be, with its
    // borders, caption and menu, for a client area of 640 by 400.
    AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, TRUE);
    SetWindowPos(frame, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER);
    // Must be known before a file is loaded, since load chooses the form of the braille text by
    // it.
    brailleFont = fontInstalled("Vorel Braille Font");
    ShowWindow(frame, show);
    UpdateWindow(frame);
    // Posted so that the frame is shown first and the file, with a possible wait for the
    // converter, follows from the loop.
    if (!fileName.empty())
        PostMessageA(frame, WM_USER, 111, 0);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        // The MDI keys such as Ctrl+F6 come first, then the dialogs' keys such as Tab. A message
        // handled by either must not be dispatched again.
        if (TranslateMDISysAccel(mdiClient, &msg))
            continue;
        if ((dialogs[0] && IsDialogMessageA(dialogs[0], &msg)) || (dialogs[1] && IsDialogMessageA(dialogs[1], &msg)))
            continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return static_cast<int>(msg.wParam);
}
