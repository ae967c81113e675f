// The batch converter's program: one start converts one input into one
// output on a job thread, with a character status screen and the messages
// by which another program drives it. The window thread owns every
// window and all drawing; the job thread only writes the screen's cells
// and asks the window thread to draw them.

#include "legacy/brfiles/JobSettings.h"
#include "legacy/brfiles/LdConversion.h"
#include "legacy/vrn/core/ConversionJob.h"

#include <windows.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

using namespace legacy;

namespace {

const char kClass[] = "VRN";
const UINT kDrawRow = WM_APP + 1; // wParam: the row to draw, posted by the job thread
// Command ids that the window procedure turns into the go and abort flags.
const int kOk = 100;
const int kEscape = 101;

struct JobMessages {
    UINT start, finish, err, abort, inWait, go;
};

// Shared by both threads. The handles, message numbers and the job pointer are set before the job
// thread starts; the flags carry requests to the job, and the screen carries its output back.
HINSTANCE instance;
HWND mainWindow;
JobMessages messages;
JobSettings settings;
StatusScreen screen;
JobFlags flags;
ConversionJob* job;
// Replaced by the fixed font's real measures as soon as the main window exists.
int charWidth = 8;
int lineHeight = 16;

// Windows gives every program that registers the same string the same number, which is how caller
// and converter agree on the messages. A registration that fails yields 0, so one zero among the
// six makes the whole start fail.
bool registerJobMessages() {
    messages.start = RegisterWindowMessageA("VRN_START");
    messages.finish = RegisterWindowMessageA("VRN_FINISH");
    messages.err = RegisterWindowMessageA("VRN_ERR");
    messages.abort = RegisterWindowMessageA("VRN_ABORT");
    messages.inWait = RegisterWindowMessageA("VRN_IN_WAIT");
    messages.go = RegisterWindowMessageA("VRN_GO");
    return messages.start && messages.finish && messages.err && messages.abort && messages.inWait && messages.go;
}

HWND callerWindow() { return reinterpret_cast<HWND>(static_cast<ULONG_PTR>(settings.callerWindow)); }

// The caller gets the main window's handle in wParam and can send abort and go back to it; the
// handle is null while there is no window. Posting does not wait for the caller.
void postToCaller(UINT message) {
    if (settings.callerWindow)
        PostMessageA(callerWindow(), message, reinterpret_cast<WPARAM>(mainWindow), 0);
}

// One of the four keys is enough. The key is only opened to see that it exists, and no value is
// read.
bool isProductKeyPresent() {
    static const char* const kKeys[] = {"SOFTWARE\\Vorel\\Vorel3", "SOFTWARE\\Vorel\\Vorel4",
                                        "SOFTWARE\\Vorel\\Vorel5", "SOFTWARE\\Vorel\\Vorel6"};
    for (const char* key : kKeys) {
        HKEY h;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, KEY_QUERY_VALUE, &h) == ERROR_SUCCESS) {
            RegCloseKey(h);
            return true;
        }
    }
    return false;
}

// The dialog may run on the job thread or the window thread, so the answer goes into the shared
// flags: OK sets go, Cancel sets abort. Other commands leave the dialog open.
INT_PTR CALLBACK endDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        SetFocus(dialog);
        // FALSE tells Windows to leave the focus where SetFocus has just put it.
        return FALSE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            flags.setGo();
            EndDialog(dialog, IDOK);
        } else if (LOWORD(wParam) == IDCANCEL) {
            flags.setAbort();
            EndDialog(dialog, IDCANCEL);
        }
        return TRUE;
    }
    return FALSE;
}

class WindowHost : public JobHost {
public:
    void postToCaller(CallerMessage m) override {
        // Indexed by CallerMessage, so the order here must be that enum's order. The array is
        // built at each call because the numbers are known only after registration. The "::" in
        // the call picks the free function; without it the method would be looked up.
        const UINT ids[] = {messages.start, messages.finish, messages.err, messages.inWait};
        ::postToCaller(ids[m]);
    }
    void showFailure(const std::string& dialog) override {
        // The job thread's dialogs have no owner: the main window belongs
        // to the other thread.
        HWND owner = GetCurrentThreadId() == GetWindowThreadProcessId(mainWindow, nullptr) ? mainWindow : nullptr;
        // Returns only when the dialog has been closed, so the calling thread stands still until
        // the user answers.
        DialogBoxParamA(instance, dialog.c_str(), owner, endDialogProc, 0);
    }
};

WindowHost host;

// Draws the whole screen, run by run, from cells that count from 1: with a width of 8, a run at
// column 3 starts at pixel 16. The background is left alone, so it must have been erased before.
void paintScreen(HDC dc) {
    HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FIXED_FONT));
    SetBkMode(dc, TRANSPARENT);
    for (int row = 1; row <= StatusScreen::kRows; ++row) {
        for (const auto& run : screen.runs(row)) {
            COLORREF colour = run.colour == StatusScreen::kText ? RGB(255, 255, 255) : run.colour;
            SetTextColor(dc, colour);
            TextOutA(dc, (run.column - 1) * charWidth, (row - 1) * lineHeight, run.text.data(),
                     static_cast<int>(run.text.size()));
        }
    }
    // The old font goes back in before the device context is given up.
    SelectObject(dc, old);
}

// Draws nothing itself but marks the row for the next WM_PAINT: row 17 at a height of 16 covers
// pixels 256 to 272. TRUE has the background erased, as transparent text would otherwise lie over
// the old.
void drawRow(int row) {
    RECT r = {0, (row - 1) * lineHeight, StatusScreen::kColumns * charWidth, row * lineHeight};
    InvalidateRect(mainWindow, &r, TRUE);
}

DWORD WINAPI jobThread(LPVOID) {
    job->run();
    // A window can be destroyed only by the thread that created it, so the job thread just posts
    // that it is done.
    PostMessageA(mainWindow, WM_USER, 0, 0);
    return 0;
}

LRESULT CALLBACK converterWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Registered numbers are not constants and cannot be case labels. The second condition keeps
    // an unregistered 0 from matching WM_NULL.
    if (message == messages.abort && messages.abort) {
        flags.setAbort();
        return 0;
    }
    if (message == messages.go && messages.go) {
        flags.setGo();
        return 0;
    }
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        paintScreen(dc);
        EndPaint(window, &ps);
        return 0;
    }
    case kDrawRow:
        drawRow(static_cast<int>(wParam));
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == kOk)
            flags.setGo();
        else if (LOWORD(wParam) == kEscape)
            flags.setAbort();
        return 0;
    // The end of the job: destroying the window brings WM_DESTROY, which posts the quit message
    // that ends the loop in WinMain.
    case WM_USER:
        if (settings.endMessages)
            MessageBoxA(window, "\x95\xcf\x8a\xb7\x8f\x49\x97\xb9", "Vrn", MB_OK);
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Creates the window at a default size first, because the font can be measured only with its
// device context, and then sizes it to the character grid.
bool createMainWindow(int show) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = converterWindowProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconA(instance, "VOREL");
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszMenuName = "VRNMENU";
    wc.lpszClassName = kClass;
    if (!RegisterClassA(&wc))
        return false;
    screen.clear();
    mainWindow = CreateWindowA(kClass, "VOREL", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance,
                               nullptr);
    if (!mainWindow)
        return false;
    HDC dc = GetDC(mainWindow);
    HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FIXED_FONT));
    TEXTMETRICA tm;
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(mainWindow, dc);
    charWidth = tm.tmAveCharWidth;
    lineHeight = tm.tmHeight + tm.tmExternalLeading;
    // Room for the grid and 40 pixels below it. AdjustWindowRect then adds the frame, and its TRUE
    // the menu bar.
    RECT r = {0, 0, StatusScreen::kColumns * charWidth, StatusScreen::kRows * lineHeight + 40};
    AdjustWindowRect(&r, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, TRUE);
    RECT at;
    GetWindowRect(mainWindow, &at);
    int left = at.left, top = at.top;
    // Keeps the window on a screen of 640 by 480. With 18 rows of 16 pixels the text is 288 high,
    // so a top beyond 92 is set to 92; with 64 columns of 8 a left edge beyond 88 is set to 88.
    if (top + StatusScreen::kRows * lineHeight + 100 > 480)
        top = 380 - StatusScreen::kRows * lineHeight;
    if (left + StatusScreen::kColumns * charWidth + 40 > 640)
        left = 600 - StatusScreen::kColumns * charWidth;
    // A large font can make these positions negative; they are then set to 0 so that the title bar
    // stays in reach.
    SetWindowPos(mainWindow, nullptr, left < 0 ? 0 : left, top < 0 ? 0 : top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER);
    // Drawing is the window thread's: a write from the job thread only
    // posts the row.
    screen.setDrawRequest([](int row) { PostMessageA(mainWindow, kDrawRow, static_cast<WPARAM>(row), 0); });
    // A hidden window still exists and takes messages, so the caller can drive the job through it.
    if (!settings.windowHidden) {
        ShowWindow(mainWindow, show);
        UpdateWindow(mainWindow);
        if (settings.windowMinimised)
            ShowWindow(mainWindow, SW_MINIMIZE);
    }
    return true;
}

std::string programFolder() {
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string p(path, n);
    // Adding 1 keeps the separator, so names can be appended directly. Without any separator npos
    // + 1 wraps to 0 and the folder is empty.
    return p.substr(0, p.find_last_of("\\/") + 1);
}

void drawStatusScreen() {
    screen.putText(1, 1, "VOREL braille batch converter", StatusScreen::kText, true, false);
}

// The heading fills columns 1 to 29, and the figure then starts in column 29, over its last blank.
// The bar's dots take columns 20 to 39. None of these writes asks for a drawing; startJob has the
// whole window painted afterwards.
void drawProgressFrame() {
    screen.putText(1, 17, std::string(18, ' ') + "  \x8d\xec\x8b\xc6\x8f\xf3\x8b\xb5 ", StatusScreen::kText, false,
                   false);
    screen.putText(29, 17, "  0%", StatusScreen::kFigure, false, false);
    screen.putText(20, 18, std::string(20, '.'), StatusScreen::kText, false, false);
}

bool startJob(const std::vector<std::string>& arguments, JobEnvironment& env) {
    drawStatusScreen();
    // Static, because the job thread goes on using it after this function has returned.
    static ConversionJob conversion(&settings, env, &host, &screen, &flags);
    job = &conversion;
    // Runs on the window thread, so a failure dialog shown from here has the main window as its
    // owner.
    if (!job->prepare(arguments).empty())
        return false;
    drawProgressFrame();
    InvalidateRect(mainWindow, nullptr, TRUE);
    // Paints at once, since the window thread handles no messages during the sleep that follows.
    UpdateWindow(mainWindow);
    Sleep(2000);
    HANDLE thread = CreateThread(nullptr, 0x80000, jobThread, nullptr, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (!thread)
        return false;
    // Closing the handle does not end the thread; its end is reported by WM_USER.
    CloseHandle(thread);
    return true;
}

} // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int show) {
    instance = hInstance;
    if (!isProductKeyPresent())
        MessageBoxA(nullptr, "vorel\x82\xaa\x83\x43\x83\x93\x83\x58\x83\x67\x81\x5b\x83\x8b\x82\xb3\x82\xea\x82\xc4"
                             "\x82\xa2\x82\xdc\x82\xb9\x82\xf1",
                    "VRNCONV", MB_OK);
    if (!registerJobMessages())
        return 0;
    std::vector<std::string> arguments = splitCommandLine(commandLineTail(GetCommandLineA()));
    char temp[260];
    DWORD n = GetTempPathA(sizeof temp, temp);
    // When the buffer is too small the call returns the size it needs, so a length above 259 means
    // that no path was stored.
    if (n == 0 || n > 259)
        return 0;
    if (arguments.empty())
        return 0;
    JobEnvironment env;
    env.programFolder = programFolder();
    env.temporaryFolder = temp;
    env.processId = std::to_string(GetCurrentProcessId());
    env.defaultConfigPath = env.programFolder + "vrn.cfg";
    std::time_t now = std::time(nullptr);
    std::tm* t = std::localtime(&now);
    // The C library counts years from 1900 and months from 0, so 100 and 0 become the year 2000
    // and month 1.
    env.today = CalendarDay{t->tm_year + 1900, t->tm_mon + 1, t->tm_mday};
    // Must come before the window is created and before anything is posted, because both read
    // these settings.
    selectConfigFiles(&settings, arguments, env.defaultConfigPath);
    if (!createMainWindow(show)) {
        postToCaller(messages.err);
        return 0;
    }
    // On a failure the caller still gets the start message ahead of the error. Both are posted
    // while the window exists, and destroying it queues the quit message, so the loop below ends
    // by itself.
    if (!startJob(arguments, env)) {
        postToCaller(messages.start);
        postToCaller(messages.err);
        DestroyWindow(mainWindow);
    }
    MSG msg;
    // GetMessageA returns -1 on an error, so the test is for more than 0.
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return static_cast<int>(msg.wParam);
}
